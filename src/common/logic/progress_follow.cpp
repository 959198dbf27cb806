#include "progress_follow.h"

#include "follow_messages.h"
#include "follow_sets.h"
#include "follow_store.h"
#include "follow_versions.h"
#include "follow_words.h"
#include "placed_files.h"
#include "problem_list.h"

#include <optional>

namespace kuru {

using follow::orByPlace;

FollowOutcome followWordList(int place, const QString& setName)
{
    const std::optional<QList<WordRow>> now = follow::readWords(setName);
    if (!now || place < 0)
        return {};
    follow::FollowLock lock;
    if (auto stop = follow::beginFollowUp(lock, true))
        return *stop;
    int unreadable = 0;
    const std::optional<QList<WordRow>> before
        = follow::readListRecord(setName, &unreadable, follow::occurrenceAt(place, setName));
    if (unreadable)
        return follow::wordsNotFollowed(setName, follow::logsOfPlace(place), unreadable);
    if (!before) {
        // Nothing to match against: the position stays the key until the next edit.
        follow::writeFile(follow::recordAt(place, setName), follow::listRecordBytes(*now));
        return {};
    }
    // Unchanged words may still leave a log behind that was held at an earlier edit.
    if (*before == *now && follow::newestVersion(setName, follow::occurrenceAt(place, setName)) == 0)
        return {};
    return orByPlace(follow::followWords(place, setName, *before, *now));
}

namespace {

// The files brought from the order of the last record (and the files that waited) to `setNames`.
FollowOutcome followToList(const QStringList& setNames)
{
    int unreadable = 0;
    const std::optional<QStringList> before = follow::readSetsRecord(&unreadable);
    if (unreadable)
        return follow::setsNotFollowed(setNames, unreadable);
    if (!before) {
        follow::writeFile(follow::setsRecordName(), follow::setsRecordBytes(setNames));
        return {};
    }
    if (const FollowOutcome waited = follow::followDeferred(*before); !waited.ok)
        return orByPlace(waited);
    if (*before == setNames)
        return {};
    return orByPlace(follow::followSets(*before, setNames, {}));
}

} // namespace

FollowOutcome followProblemList(const QStringList& setNames)
{
    // A list without a set explains no move: it would put every file of the folder aside.
    if (setNames.isEmpty())
        return {};
    follow::FollowLock lock;
    if (auto stop = follow::beginFollowUp(lock, true))
        return *stop;
    // Read before the lock was held, the caller's list may be older than the one the files follow
    // by now: followed back to it, a set renamed meanwhile would be put aside.
    const ProblemList present = readProblemList();
    const bool changed = present.trouble.isEmpty() && !present.sets.isEmpty() && present.sets != setNames;
    FollowOutcome outcome = followToList(changed ? present.sets : setNames);
    outcome.listChanged = changed;
    return outcome;
}

} // namespace kuru
