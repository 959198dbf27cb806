#include "follow_sets.h"

#include "beneath.h"
#include "follow_deferred.h"
#include "follow_journal.h"
#include "follow_messages.h"
#include "follow_store.h"
#include "follow_words.h"
#include "lock_file.h"
#include "placed_files.h"
#include "set_files.h"

#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru::follow {

namespace {

// A set that left 問題.txt while a set of another name arrived with the very words of its record is
// the same set renamed by hand: its files stay with it. The set arriving at the same place is asked
// first, then any other that arrived; only a set whose words are gone is put aside.
QHash<QString, QString> renamedByHand(const QStringList& before, const QStringList& after)
{
    QHash<QString, QString> renamed;
    QStringList arrived;
    for (const QString& name : after)
        if (!before.contains(name) && !arrived.contains(name))
            arrived.append(name);
    for (qsizetype i = 0; i < before.size() && !arrived.isEmpty(); ++i) {
        const QString& left = before[i];
        if (after.contains(left) || renamed.contains(left))
            continue;
        const std::optional<QList<WordRow>> record = readListRecord(left);
        if (!record)
            continue;
        QStringList candidates = arrived;
        const QString samePlace = after.value(i);
        if (arrived.contains(samePlace))
            candidates.move(candidates.indexOf(samePlace), 0);
        for (const QString& name : candidates) {
            if (readWords(name) == record) {
                renamed.insert(left, name);
                arrived.removeOne(name);
                break;
            }
        }
    }
    return renamed;
}

// Why an editor's save found no follow-up to make: 0 where this account can never keep one in this
// folder (something else where "follow" should be, a folder that refuses a new "follow" or one that
// refuses this account), else the errno of the fault that kept it from one this time.
int followUpFault()
{
    const auto forGood = [](int error) {
        return error == EACCES || error == EPERM || error == EROFS || error == ELOOP || error == ENOTDIR;
    };
    struct stat st { };
    int error = beneath::status(folder(), &st);
    if (error == ENOENT)
        error = makeFolders(folder());
    else if (error == 0 && !S_ISDIR(st.st_mode))
        return 0;
    else if (error == 0) {
        const beneath::Descriptor opened(beneath::openFile(folder(), O_RDONLY | O_DIRECTORY));
        error = opened.get() < 0 ? errno : ::faccessat(opened.get(), ".", W_OK, AT_EACCESS) != 0 ? errno : 0;
    }
    if (error == 0)
        return EIO; // a folder this account may write, yet no lock: the disk failed it
    return forGood(error) ? 0 : error;
}

} // namespace

std::optional<FollowOutcome> prepareSets(
    SetsStep& step, const QStringList& before, const QStringList& after, QHash<QString, QString> renamed)
{
    // What the editor said it renamed stands; what was renamed by hand is found by its words.
    const QHash<QString, QString> byHand = renamedByHand(before, after);
    for (auto it = byHand.begin(); it != byHand.end(); ++it)
        if (!renamed.contains(it.key()) && !QStringList(renamed.values()).contains(it.value()))
            renamed.insert(it.key(), it.value());
    // Files still waiting from an earlier step belong to another set than their place's.
    QList<Deferred> earlier = readDeferred();
    QSet<QString> waitingAlready;
    for (Deferred& file : earlier) {
        waitingAlready.insert(file.path);
        file.setName = renamed.value(file.setName, file.setName);
    }
    const SetsPlan plan = planSets(before, after, renamed, waitingAlready);
    if (plan.error) {
        FollowOutcome outcome = setsNotFollowed(after, failureNumber(plan.error));
        outcome.error = plan.error;
        return outcome;
    }
    QStringList logs;
    for (const QString& file : plan.lockFiles) {
        // Only a lock that stands can be held by another copy.
        if (!beneath::exists(LockFile::lockFileName(file)))
            continue;
        // A high-score table is held only for the moment of a save; a log for a whole drill.
        if (!file.startsWith(scoresPrefix()))
            logs.append(file);
        else if (!step.locks.take(file, LockFile::SaveWaitMs))
            return setsInUse(file);
    }
    QStringList held = step.locks.takeWhatIsFree(logs);
    // Another account's files this one may not move wait for their learner, as held ones do.
    for (const Move& move : plan.moves)
        if (!move.source.startsWith(folder() + u'/') && keptFromOthers(move.source))
            held.append(move.source);
    step.moves = plan.moves;
    const QList<Move> waiting = holdBack(&step.moves, held);
    QStringList named = before;
    for (QString& name : named)
        name = renamed.value(name, name);
    step.deferred = earlier + deferredOf(waiting, named);
    step.movedSets = plan.movedSets;
    return std::nullopt;
}

QList<NewContent> contentsOf(const SetsStep& step, const QStringList& after)
{
    QList<NewContent> contents { { setsRecordName(), setsRecordBytes(after) } };
    if (!step.deferred.isEmpty() || beneath::exists(deferredRecordName()))
        contents.append({ deferredRecordName(), deferredBytes(step.deferred) });
    return contents;
}

FollowOutcome followSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed)
{
    SetsStep step;
    if (auto refused = prepareSets(step, before, after, renamed))
        return *refused;
    const int error = carryOut(step.moves, contentsOf(step, after), {});
    if (error) {
        if (step.moves.isEmpty())
            return {};
        FollowOutcome outcome = setsNotFollowed(step.movedSets, failureNumber(error));
        outcome.error = error;
        return outcome;
    }
    return {};
}

FollowOutcome followDeferred(const QStringList& sets)
{
    const QList<Deferred> deferred = readDeferred();
    if (deferred.isEmpty())
        return {};
    QList<Move> moves = movesOfDeferred(deferred, sets);
    QStringList logs;
    for (const Move& move : moves)
        if (move.source.endsWith(QStringLiteral(".log")) && !move.source.contains(u'/'))
            logs.append(move.source);
    Locks locks;
    const QList<Move> waiting = holdBack(&moves, locks.takeWhatIsFree(logs));
    QList<Deferred> remaining;
    for (const Deferred& file : deferred)
        for (const Move& move : waiting)
            if (move.source == file.path && !remaining.contains(file))
                remaining.append(file);
    if (moves.isEmpty() && remaining == deferred)
        return {};
    const int error = carryOut(moves, { { deferredRecordName(), deferredBytes(remaining) } }, {});
    if (!error)
        return {};
    FollowOutcome outcome = setsNotFollowed(sets, failureNumber(error));
    outcome.error = error;
    return outcome;
}

std::optional<FollowOutcome> beginFollowUp(FollowLock& lock, bool opening)
{
    if (lock.busy)
        return failed(
            QStringLiteral(
                "ほかのクルミナさんが学習の記録を問題に合わせている途中です。少したってからもう一度開いてください。"),
            true);
    if (!lock.held) {
        // An opening goes on by place. An editor's save does so only where this account can never
        // keep a follow-up; after a fault it is refused, or the files would stay behind the list.
        if (const int fault = opening ? 0 : followUpFault())
            return failed(QStringLiteral("学習の記録を問題に合わせる準備ができなかったため、保存しませんでした。"
                                         "ディスクの空きや書き込みの許可を確かめてから、もう一度保存してください。(%1)")
                              .arg(failureNumber(fault)));
        return lock.inTheWay || lock.usable ? byPosition() : FollowOutcome {};
    }
    if (const int error = recover()) {
        FollowOutcome stopped
            = failed(QStringLiteral("前に途中で止まった学習の記録の移動を終えられませんでした。"
                                    "ディスクの空きや書き込みの許可を確かめてから、もう一度開いてください。(%1)")
                         .arg(failureNumber(error)));
        stopped.error = error;
        // A journal this account may not complete (another account's, a full disk) leaves the files by
        // place at an opening; the editor's save is refused rather than made without its follow-up.
        return opening ? orByPlace(stopped) : stopped;
    }
    return std::nullopt;
}

} // namespace kuru::follow
