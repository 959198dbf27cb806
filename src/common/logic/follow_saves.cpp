#include "progress_follow.h"

#include "beneath.h"
#include "follow_messages.h"
#include "follow_sets.h"
#include "follow_store.h"
#include "follow_words.h"
#include "lock_file.h"
#include "placed_files.h"
#include "problem_list.h"
#include "records.h"
#include "set_files.h"

#include <QSet>

#include <optional>

namespace kuru {

namespace {

using follow::Move;
using follow::NewContent;

FollowOutcome listNotSaved(int number)
{
    return follow::failed(QStringLiteral("「問題.txt」を保存できませんでした。(%1)").arg(number));
}

// The word lists a change of 問題.txt moves (each renamed set's list that exists goes to its new name)
// and makes (an added set that has none after the moves gets its own), or why it may not: 52 for a
// name that would leave the folder, 70 for a new name whose file is there and stays.
struct WordListFiles {
    QList<Move> moves;
    QList<NewContent> made;
    int refusal = 0;
};

WordListFiles wordListFilesOf(const ProblemListChange& change, bool inOneStep)
{
    WordListFiles files;
    QSet<QString> leaving;
    QSet<QString> arriving;
    bool present = false;
    for (auto it = change.renamed.cbegin(); it != change.renamed.cend(); ++it) {
        if (it.key() == it.value())
            continue;
        if (!isSafeNamePart(it.key()) || !isSafeNamePart(it.value()))
            return { {}, {}, failure::BadFileName };
        const Move move { wordListFileName(it.key()), wordListFileName(it.value()) };
        if (const int error = beneath::presence(move.source, &present))
            return { {}, {}, follow::failureNumber(error) };
        if (!present)
            continue;
        files.moves.append(move);
        leaving.insert(move.source);
        arriving.insert(move.target);
    }
    // Only a journal moves every source out of the way before any target is taken: renamed one by
    // one, two sets that swap names would overwrite a list.
    for (const Move& move : files.moves) {
        if (const int error = beneath::presence(move.target, &present))
            return { {}, {}, follow::failureNumber(error) };
        if (present && !(inOneStep && leaving.contains(move.target)))
            return { {}, {}, failure::PermissionDenied };
    }
    for (const auto& [set, bytes] : change.newWordLists) {
        const QString file = wordListFileName(set);
        if (!isSafeNamePart(set))
            return { {}, {}, failure::BadFileName };
        if (const int error = beneath::presence(file, &present))
            return { {}, {}, follow::failureNumber(error) };
        const bool thereAfter = arriving.contains(file) || (present && !leaving.contains(file));
        if (change.names.contains(set) && !thereAfter)
            files.made.append({ file, bytes });
    }
    return files;
}

// Where no follow-up can be kept (a folder that refuses "follow"), the files change one by one as
// they always did: the renames, then each file replaced whole; a failure takes back what was done.
int replaceOneByOne(const QList<Move>& moves, const QList<NewContent>& contents)
{
    QList<Move> moved;
    QList<QPair<QString, std::optional<QByteArray>>> replaced;
    const auto undo = [&] {
        for (auto it = replaced.crbegin(); it != replaced.crend(); ++it)
            (void)(it->second ? follow::writeFile(it->first, *it->second) : beneath::removeFile(it->first));
        for (auto it = moved.crbegin(); it != moved.crend(); ++it)
            (void)beneath::renameFile(it->target, it->source);
    };
    for (const Move& move : moves) {
        if (const int error = beneath::renameFile(move.source, move.target)) {
            undo();
            return error;
        }
        moved.append(move);
    }
    for (const NewContent& content : contents) {
        std::optional<QByteArray> old;
        if (beneath::exists(content.target))
            old = follow::fileBytes(content.target);
        if (const int error = follow::writeFile(content.target, content.content)) {
            undo();
            return error;
        }
        replaced.append({ content.target, old });
    }
    return 0;
}

// The sets' order the files are at before the save: a hand edit of 問題.txt not followed yet is
// followed first, so that the step from there is the editor's alone.
std::optional<FollowOutcome> followHandEdit(QStringList* before)
{
    const ProblemList present = readProblemList();
    *before = present.sets;
    int unreadable = 0;
    const std::optional<QStringList> record = follow::readSetsRecord(&unreadable);
    if (unreadable)
        return follow::setsNotFollowed(present.sets, unreadable);
    if (!record)
        return std::nullopt;
    if (const FollowOutcome waited = follow::followDeferred(*record); !waited.ok)
        return waited;
    if (!present.trouble.isEmpty()) {
        *before = *record;
        return std::nullopt;
    }
    if (*record != present.sets) {
        if (const FollowOutcome handEdit = follow::followSets(*record, present.sets, {}); !handEdit.ok)
            return handEdit;
    }
    return std::nullopt;
}

} // namespace

FollowOutcome saveWordList(int place, const QString& setName, const std::function<void()>& writeList)
{
    follow::FollowLock lock;
    std::optional<FollowOutcome> stop = follow::beginFollowUp(lock, false);
    // A folder where nothing of ours can be kept still saves the list, as before.
    if (stop && !stop->ok)
        return *stop;
    const bool following = !stop;
    const QString listName = wordListFileName(setName);
    const std::optional<QList<WordRow>> present = follow::readWords(setName);
    int unreadable = 0;
    std::optional<QList<WordRow>> before = following && place >= 0
        ? follow::readListRecord(setName, &unreadable, follow::occurrenceAt(place, setName))
        : std::nullopt;
    if (unreadable)
        return follow::wordsNotFollowed(setName, follow::logsOfPlace(place), unreadable);
    // A hand edit not followed yet comes first, so the logs match the list being replaced.
    if (following && present && before && *before != *present) {
        const FollowOutcome handEdit = follow::followWords(place, setName, *before, *present);
        if (!handEdit.ok)
            return handEdit;
    }
    before = present;
    // The logs no copy holds are kept from being opened until they follow the new list; the ones
    // a drilling copy holds follow when they are next opened. The save never waits for a learner.
    follow::Locks locks;
    const QStringList othersHold = locks.takeWhatIsFree(follow::logsOfPlace(place));
    const bool existed = beneath::exists(listName);
    const QByteArray oldList = follow::fileBytes(listName);
    try {
        writeList();
    } catch (const FileFailure& failure) {
        return follow::failed(
            QStringLiteral("問題ファイル「%1」を保存できませんでした。(%2)").arg(listName).arg(failure.number));
    }
    if (!following || place < 0)
        return stop.value_or(FollowOutcome {});
    const std::optional<QList<WordRow>> now = follow::readWords(setName);
    FollowOutcome outcome;
    if (now && before)
        outcome = follow::followWords(place, setName, *before, *now, &othersHold);
    else if (now)
        follow::writeFile(follow::recordAt(place, setName), follow::listRecordBytes(*now));
    if (!outcome.ok) {
        // The list goes back, so the logs and the list still agree.
        if (existed)
            follow::writeFile(listName, oldList);
        else
            (void)beneath::removeFile(listName);
    }
    return outcome;
}

FollowOutcome saveProblemList(const ProblemListChange& change)
{
    follow::FollowLock lock;
    std::optional<FollowOutcome> stop = follow::beginFollowUp(lock, false);
    if (stop && !stop->ok)
        return *stop;
    const bool following = !stop;
    QByteArray listBytes;
    try {
        listBytes = problemListBytes(change.names);
    } catch (const FileFailure& failure) {
        return listNotSaved(failure.number);
    }
    const WordListFiles files = wordListFilesOf(change, following);
    if (files.refusal)
        return listNotSaved(files.refusal);
    QList<NewContent> contents = files.made;
    contents.append({ QString::fromUtf8(kProblemListFile), listBytes });
    if (!following) {
        const int error = replaceOneByOne(files.moves, contents);
        return error ? listNotSaved(follow::failureNumber(error)) : *stop;
    }
    QStringList before;
    if (auto refused = followHandEdit(&before))
        return *refused;
    follow::SetsStep step;
    if (auto refused = follow::prepareSets(step, before, change.names, change.renamed))
        return *refused;
    // The lists, 問題.txt and every learner's files in one journal: a crash leaves all of it as it
    // was or all of it saved, which the next opening completes.
    const int error = follow::carryOut(step.moves + files.moves, contents + follow::contentsOf(step, change.names), {});
    if (!error)
        return {};
    FollowOutcome outcome = step.moves.isEmpty()
        ? listNotSaved(follow::failureNumber(error))
        : follow::setsNotFollowed(step.movedSets, follow::failureNumber(error));
    outcome.error = error;
    return outcome;
}

} // namespace kuru
