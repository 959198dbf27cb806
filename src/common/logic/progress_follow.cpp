#include "progress_follow.h"

#include "beneath.h"
#include "follow_deferred.h"
#include "follow_journal.h"
#include "follow_locks.h"
#include "follow_messages.h"
#include "follow_store.h"
#include "follow_versions.h"
#include "follow_words.h"
#include "lock_file.h"
#include "placed_files.h"
#include "problem_list.h"
#include "records.h"
#include "word_list.h"
#include "word_matching.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace kuru {

namespace {

using follow::byPosition;
using follow::failed;
using follow::fileBytes;
using follow::FollowLock;
using follow::followWords;
using follow::Locks;
using follow::occurrenceAt;
using follow::orByPlace;
using follow::readWords;
using follow::recordAt;
using follow::setsInUse;
using follow::setsNotFollowed;
using follow::wordsNotFollowed;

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
        const std::optional<QList<WordPair>> record = follow::readListRecord(left);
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

// A follow-up of 問題.txt made ready: what moves now and the locks of the files it moves (a
// high-score table being saved is waited for), and what waits for a copy drilling with it: that
// learner's files of the set, which follow when the copy has closed; no other learner waits.
struct SetsStep {
    Locks locks;
    QList<follow::Move> moves;
    QList<follow::Deferred> deferred; // every file that waits after this step, earlier ones too
    QStringList movedSets;
};

std::optional<FollowOutcome> prepareSets(
    SetsStep& step, const QStringList& before, const QStringList& after, QHash<QString, QString> renamed)
{
    // What the editor said it renamed stands; what was renamed by hand is found by its words.
    const QHash<QString, QString> byHand = renamedByHand(before, after);
    for (auto it = byHand.begin(); it != byHand.end(); ++it)
        if (!renamed.contains(it.key()) && !QStringList(renamed.values()).contains(it.value()))
            renamed.insert(it.key(), it.value());
    // Files still waiting from an earlier step belong to another set than their place's.
    QList<follow::Deferred> earlier = follow::readDeferred();
    QSet<QString> waitingAlready;
    for (follow::Deferred& file : earlier) {
        waitingAlready.insert(file.path);
        file.setName = renamed.value(file.setName, file.setName);
    }
    const follow::SetsPlan plan = follow::planSets(before, after, renamed, waitingAlready);
    if (plan.error) {
        FollowOutcome outcome = setsNotFollowed(after, follow::failureNumber(plan.error));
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
    for (const follow::Move& move : plan.moves)
        if (!move.source.startsWith(follow::folder() + u'/') && follow::keptFromOthers(move.source))
            held.append(move.source);
    step.moves = plan.moves;
    const QList<follow::Move> waiting = follow::holdBack(&step.moves, held);
    QStringList named = before;
    for (QString& name : named)
        name = renamed.value(name, name);
    step.deferred = earlier + follow::deferredOf(waiting, named);
    step.movedSets = plan.movedSets;
    return std::nullopt;
}

QList<follow::NewContent> contentsOf(const SetsStep& step, const QStringList& after)
{
    QList<follow::NewContent> contents { { follow::setsRecordName(), follow::setsRecordBytes(after) } };
    if (!step.deferred.isEmpty() || beneath::exists(follow::deferredRecordName()))
        contents.append({ follow::deferredRecordName(), follow::deferredBytes(step.deferred) });
    return contents;
}

FollowOutcome followSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed)
{
    SetsStep step;
    if (auto refused = prepareSets(step, before, after, renamed))
        return *refused;
    const int error = follow::carryOut(step.moves, contentsOf(step, after), {});
    if (error) {
        if (step.moves.isEmpty())
            return {};
        FollowOutcome outcome = setsNotFollowed(step.movedSets, follow::failureNumber(error));
        outcome.error = error;
        return outcome;
    }
    return {};
}

// The files that waited for a copy drilling with them go to their sets' places in `sets` once that
// copy has let them go; the rest wait on.
FollowOutcome followDeferred(const QStringList& sets)
{
    const QList<follow::Deferred> deferred = follow::readDeferred();
    if (deferred.isEmpty())
        return {};
    QList<follow::Move> moves = follow::movesOfDeferred(deferred, sets);
    QStringList logs;
    for (const follow::Move& move : moves)
        if (move.source.endsWith(QStringLiteral(".log")) && !move.source.contains(u'/'))
            logs.append(move.source);
    Locks locks;
    const QList<follow::Move> waiting = follow::holdBack(&moves, locks.takeWhatIsFree(logs));
    QList<follow::Deferred> remaining;
    for (const follow::Deferred& file : deferred)
        for (const follow::Move& move : waiting)
            if (move.source == file.path && !remaining.contains(file))
                remaining.append(file);
    if (moves.isEmpty() && remaining == deferred)
        return {};
    const int error
        = follow::carryOut(moves, { { follow::deferredRecordName(), follow::deferredBytes(remaining) } }, {});
    if (!error)
        return {};
    FollowOutcome outcome = setsNotFollowed(sets, follow::failureNumber(error));
    outcome.error = error;
    return outcome;
}

// The start of every follow-up: the folder, the lock, and an interrupted follow-up finished.
std::optional<FollowOutcome> begin(FollowLock& lock, bool opening)
{
    if (lock.inTheWay)
        return byPosition();
    if (!lock.usable)
        return FollowOutcome {};
    if (lock.busy)
        return failed(
            QStringLiteral(
                "ほかのクルミナさんが学習の記録を問題に合わせている途中です。少したってからもう一度開いてください。"),
            true);
    if (!lock.held)
        return byPosition();
    if (const int error = follow::recover()) {
        FollowOutcome stopped
            = failed(QStringLiteral("前に途中で止まった学習の記録の移動を終えられませんでした。"
                                    "ディスクの空きや書き込みの許可を確かめてから、もう一度開いてください。(%1)")
                         .arg(follow::failureNumber(error)));
        stopped.error = error;
        // A journal this account may not complete (another account's, a full disk) leaves the files by
        // place at an opening; the editor's save is refused rather than made without its follow-up.
        return opening ? orByPlace(stopped) : stopped;
    }
    return std::nullopt;
}

} // namespace

FollowOutcome followWordList(int place, const QString& setName)
{
    const std::optional<QList<WordPair>> now = readWords(setName);
    if (!now || place < 0)
        return {};
    FollowLock lock;
    if (auto stop = begin(lock, true))
        return *stop;
    int unreadable = 0;
    const std::optional<QList<WordPair>> before
        = follow::readListRecord(setName, &unreadable, occurrenceAt(place, setName));
    if (unreadable)
        return wordsNotFollowed(setName, follow::logsOfPlace(place), unreadable);
    if (!before) {
        // Nothing to match against: the position stays the key until the next edit.
        follow::writeFile(recordAt(place, setName), follow::listRecordBytes(*now));
        return {};
    }
    // Unchanged words may still leave a log behind that was held at an earlier edit.
    if (*before == *now && follow::newestVersion(setName, occurrenceAt(place, setName)) == 0)
        return {};
    return orByPlace(followWords(place, setName, *before, *now));
}

FollowOutcome followProblemList(const QStringList& setNames)
{
    // A list without a set explains no move: it would put every file of the folder aside.
    if (setNames.isEmpty())
        return {};
    FollowLock lock;
    if (auto stop = begin(lock, true))
        return *stop;
    int unreadable = 0;
    const std::optional<QStringList> before = follow::readSetsRecord(&unreadable);
    if (unreadable)
        return setsNotFollowed(setNames, unreadable);
    if (!before) {
        follow::writeFile(follow::setsRecordName(), follow::setsRecordBytes(setNames));
        return {};
    }
    if (const FollowOutcome waited = followDeferred(*before); !waited.ok)
        return orByPlace(waited);
    if (*before == setNames)
        return {};
    return orByPlace(followSets(*before, setNames, {}));
}

FollowOutcome saveWordList(int place, const QString& setName, const std::function<void()>& writeList)
{
    FollowLock lock;
    std::optional<FollowOutcome> stop = begin(lock, false);
    // A folder where nothing of ours can be kept still saves the list, as before.
    if (stop && !stop->ok)
        return *stop;
    const bool following = !stop;
    const QString listName = wordListFileName(setName);
    const std::optional<QList<WordPair>> present = readWords(setName);
    int unreadable = 0;
    std::optional<QList<WordPair>> before = following && place >= 0
        ? follow::readListRecord(setName, &unreadable, occurrenceAt(place, setName))
        : std::nullopt;
    if (unreadable)
        return wordsNotFollowed(setName, follow::logsOfPlace(place), unreadable);
    // A hand edit not followed yet comes first, so the logs match the list being replaced.
    if (following && present && before && *before != *present) {
        const FollowOutcome handEdit = followWords(place, setName, *before, *present);
        if (!handEdit.ok)
            return handEdit;
    }
    before = present;
    // The logs no copy holds are kept from being opened until they follow the new list; the ones
    // a drilling copy holds follow when they are next opened. The save never waits for a learner.
    Locks locks;
    const QStringList othersHold = locks.takeWhatIsFree(follow::logsOfPlace(place));
    const bool existed = beneath::exists(listName);
    const QByteArray oldList = fileBytes(listName);
    try {
        writeList();
    } catch (const FileFailure& failure) {
        return failed(
            QStringLiteral("問題ファイル「%1」を保存できませんでした。(%2)").arg(listName).arg(failure.number));
    }
    if (!following || place < 0)
        return stop.value_or(FollowOutcome {});
    const std::optional<QList<WordPair>> now = readWords(setName);
    FollowOutcome outcome;
    if (now && before)
        outcome = followWords(place, setName, *before, *now, &othersHold);
    else if (now)
        follow::writeFile(recordAt(place, setName), follow::listRecordBytes(*now));
    if (!outcome.ok) {
        // The list goes back, so the logs and the list still agree.
        if (existed)
            follow::writeFile(listName, oldList);
        else
            (void)beneath::removeFile(listName);
    }
    return outcome;
}

FollowOutcome saveProblemList(
    const QStringList& newNames, const QHash<QString, QString>& renamed, const std::function<void()>& writeList)
{
    FollowLock lock;
    std::optional<FollowOutcome> stop = begin(lock, false);
    if (stop && !stop->ok)
        return *stop;
    const bool following = !stop;
    const ProblemList present = readProblemList();
    const bool existed = beneath::exists(QString::fromUtf8(kProblemListFile));
    const QByteArray oldList = fileBytes(QString::fromUtf8(kProblemListFile));
    QStringList before = present.sets;
    if (following) {
        int unreadable = 0;
        const std::optional<QStringList> record = follow::readSetsRecord(&unreadable);
        if (unreadable)
            return setsNotFollowed(present.sets, unreadable);
        if (record) {
            if (const FollowOutcome waited = followDeferred(*record); !waited.ok)
                return waited;
        }
        if (record && present.trouble.isEmpty() && *record != present.sets) {
            const FollowOutcome handEdit = followSets(*record, present.sets, {});
            if (!handEdit.ok)
                return handEdit;
        } else if (record && !present.trouble.isEmpty()) {
            before = *record;
        }
    }
    SetsStep step;
    if (following) {
        if (auto refused = prepareSets(step, before, newNames, renamed))
            return *refused;
    }
    try {
        writeList();
    } catch (const FileFailure& failure) {
        return failed(QStringLiteral("「問題.txt」を保存できませんでした。(%1)").arg(failure.number));
    }
    if (!following)
        return stop.value_or(FollowOutcome {});
    const int error = follow::carryOut(step.moves, contentsOf(step, newNames), {});
    if (!error || step.moves.isEmpty())
        return {};
    if (existed)
        follow::writeFile(QString::fromUtf8(kProblemListFile), oldList);
    else
        (void)beneath::removeFile(QString::fromUtf8(kProblemListFile));
    return setsNotFollowed(step.movedSets, follow::failureNumber(error));
}

} // namespace kuru
