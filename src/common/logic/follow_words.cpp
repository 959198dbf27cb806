#include "follow_words.h"

#include "backups.h"
#include "beneath.h"
#include "follow_deferred.h"
#include "follow_journal.h"
#include "follow_locks.h"
#include "follow_messages.h"
#include "follow_store.h"
#include "follow_versions.h"
#include "placed_files.h"
#include "problem_list.h"
#include "progress_log.h"
#include "records.h"
#include "shared_folder.h"
#include "word_list.h"

#include <QHash>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru::follow {

namespace {

QList<qint16> readLevels(const QString& logName, qsizetype most)
{
    RecordReader log;
    log.open(logName);
    QList<qint16> levels;
    while (!log.atEnd() && levels.size() < most)
        levels.append(log.readInt16());
    log.close();
    return levels;
}

} // namespace

bool keptFromOthers(const QString& log)
{
    beneath::Spot spot;
    struct stat st { };
    if (beneath::locate(log, &spot) != 0 || ::fstatat(spot.at(), spot.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        || st.st_uid == ::geteuid())
        return false;
    struct stat folder { };
    const bool sticky = ::fstatat(AT_FDCWD, ".", &folder, 0) == 0 && (folder.st_mode & S_ISVTX);
    return sticky || ::faccessat(spot.at(), spot.name.constData(), R_OK | W_OK, AT_EACCESS) != 0;
}

std::optional<QList<WordRow>> readWords(const QString& setName)
{
    if (!isSafeNamePart(setName))
        return std::nullopt;
    try {
        WordListReader reader;
        reader.open(setName);
        QList<WordRow> words;
        while (!reader.atEnd()) {
            WordRow pair;
            pair.word = reader.readWord();
            pair.meaning = reader.readMeaning();
            words.append(pair);
        }
        reader.close();
        return words;
    } catch (const FileFailure&) {
        // A list that cannot be read has nothing to follow; the window that opens it says why.
        return std::nullopt;
    }
}

QByteArray fileBytes(const QString& name)
{
    QByteArray bytes;
    return beneath::readFile(name, kLargestReadFile, &bytes) == 0 ? bytes : QByteArray();
}

// Which place of its name in 問題.txt `place` is (1 for the first): a name listed twice has a
// record of its words for each place, so that an edit followed at one is still followed at the other.
int occurrenceAt(int place, const QString& setName)
{
    const QStringList sets = readProblemList().sets;
    if (sets.value(place) != setName)
        return 1;
    return int(sets.mid(0, place).count(setName)) + 1;
}

QString recordAt(int place, const QString& setName)
{
    return listRecordName(setName, occurrenceAt(place, setName));
}

FollowOutcome followWords(int place, const QString& setName, const QList<WordRow>& before, const QList<WordRow>& now,
    const QStringList* othersHold)
{
    const int occurrence = occurrenceAt(place, setName);
    const int kept = newestVersion(setName, occurrence);
    const int current = std::max(kept, 1);
    const bool edited = before != now;
    const int target = edited ? current + 1 : current;
    // A log that waits at this place for a copy drilling with it belongs to another set.
    int unlisted = 0;
    QStringList logs = logsOfPlace(place, &unlisted);
    if (unlisted) {
        // A folder that could not be listed would pass for one without logs, and the record would move on
        // without them.
        FollowOutcome outcome = wordsNotFollowed(setName, {}, failureNumber(unlisted));
        outcome.error = unlisted;
        return outcome;
    }
    for (const Deferred& waiting : readDeferred())
        logs.removeOne(waiting.path);
    QHash<QString, std::optional<int>> recorded;
    QStringList behind;
    for (const QString& log : logs) {
        recorded.insert(log, readLogVersion(log));
        if (recorded[log].value_or(current) != target)
            behind.append(log);
    }
    if (!edited && behind.isEmpty())
        return {};
    Locks locks;
    QStringList held = othersHold ? *othersHold : locks.takeWhatIsFree(behind);
    for (const QString& log : behind)
        if (!held.contains(log) && keptFromOthers(log))
            held.append(log);
    QList<NewContent> contents;
    // Versions are kept only from the first edit that leaves a log behind; until then the record
    // alone is the version every log is at, as it always was.
    const bool versions
        = kept > 0 || std::any_of(behind.begin(), behind.end(), [&](const QString& log) { return held.contains(log); });
    if (versions && edited) {
        if (kept == 0)
            contents.append({ versionRecordName(setName, occurrence, 1), listRecordBytes(before) });
        contents.append({ versionRecordName(setName, occurrence, target), listRecordBytes(now) });
    }
    const QList<int> matches = matchWords(before, now);
    QStringList replaced;
    int oldest = target;
    try {
        for (const QString& log : behind) {
            const int at = recorded.value(log).value_or(current);
            if (held.contains(log)) {
                // Its copy writes it against the words it loaded, or only its owner may: it follows
                // from them later, at an opening by either.
                if (!recorded.value(log))
                    contents.append({ logVersionName(log), logVersionBytes(at) });
                oldest = std::min(oldest, at);
                continue;
            }
            const QList<qint16> levels = readLevels(log, kWordListCapacity);
            // A version no longer kept leaves only the position, as before versions were kept.
            QList<qint16> moved = followThroughVersions(levels, setName, occurrence, at, current).value_or(levels);
            if (edited)
                moved = followLevels(moved.mid(0, before.size()), matches);
            const QByteArray bytes = progressLogBytes(moved);
            if (bytes != fileBytes(log)) {
                contents.append({ log, bytes });
                replaced.append(log);
            }
            if (recorded.value(log))
                contents.append({ logVersionName(log), logVersionBytes(target) });
        }
    } catch (const FileFailure& failure) {
        return wordsNotFollowed(setName, logs, failure.number);
    }
    if (edited)
        contents.append({ recordAt(place, setName), listRecordBytes(now) });
    const int error = carryOut({}, contents, [&] {
        // The backups keep each log as it was before its words moved. The first makes the folder.
        if (!replaced.isEmpty())
            Backups::keep(replaced.first());
        inParallel(int(replaced.size()) - 1, [&](int i) { Backups::keep(replaced[i + 1]); });
    });
    if (error) {
        FollowOutcome outcome = wordsNotFollowed(setName, logs, failureNumber(error));
        outcome.error = error;
        return outcome;
    }
    // Versions that no log is at any more are of no use (the newest stays, as the numbers go on):
    // gone, or at worst left for the next time.
    for (int version : versionsBelow(setName, occurrence, oldest))
        (void)beneath::removeFile(versionRecordName(setName, occurrence, version));
    return {};
}

} // namespace kuru::follow
