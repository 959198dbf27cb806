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

namespace {

// followWords in its steps: the logs of the place, those not at the newest version yet, the ones
// another copy holds, and what every other one becomes, written in one journal.
class WordsStep {
public:
    WordsStep(int place, const QString& setName, const QList<WordRow>& before, const QList<WordRow>& now)
        : m_place(place)
        , m_setName(setName)
        , m_before(before)
        , m_now(now)
        , m_occurrence(occurrenceAt(place, setName))
        , m_kept(newestVersion(setName, m_occurrence))
        , m_current(std::max(m_kept, 1))
        , m_edited(before != now)
        , m_target(m_edited ? m_current + 1 : m_current)
    {
    }

    FollowOutcome run(const QStringList* othersHold)
    {
        if (const int unlisted = findLogs()) {
            // A folder that could not be listed would pass for one without logs, and the record would
            // move on without them.
            FollowOutcome outcome = wordsNotFollowed(m_setName, {}, failureNumber(unlisted));
            outcome.error = unlisted;
            return outcome;
        }
        if (!m_edited && m_behind.isEmpty())
            return {};
        Locks locks;
        m_held = othersHold ? *othersHold : locks.takeWhatIsFree(m_behind);
        for (const QString& log : m_behind)
            if (!m_held.contains(log) && keptFromOthers(log))
                m_held.append(log);
        keepVersions();
        try {
            for (const QString& log : m_behind)
                followLog(log);
        } catch (const FileFailure& failure) {
            return wordsNotFollowed(m_setName, m_logs, failure.number);
        }
        if (m_edited)
            m_contents.append({ recordAt(m_place, m_setName), listRecordBytes(m_now) });
        if (const int error = carryOut({}, m_contents, [this] { keepBackups(); })) {
            FollowOutcome outcome = wordsNotFollowed(m_setName, m_logs, failureNumber(error));
            outcome.error = error;
            return outcome;
        }
        // Versions that no log is at any more are of no use (the newest stays, as the numbers go on):
        // gone, or at worst left for the next time.
        for (int version : versionsBelow(m_setName, m_occurrence, m_oldest))
            (void)beneath::removeFile(versionRecordName(m_setName, m_occurrence, version));
        return {};
    }

private:
    // The logs of the place (a log that waits here for a copy drilling with it belongs to another
    // set) and those not at the version this step brings them to; 0 or the errno of the listing.
    int findLogs()
    {
        int unlisted = 0;
        m_logs = logsOfPlace(m_place, &unlisted);
        if (unlisted)
            return unlisted;
        for (const Deferred& waiting : readDeferred())
            m_logs.removeOne(waiting.path);
        for (const QString& log : m_logs) {
            m_recorded.insert(log, readLogVersion(log));
            if (m_recorded[log].value_or(m_current) != m_target)
                m_behind.append(log);
        }
        return 0;
    }

    // Versions are kept only from the first edit that leaves a log behind; until then the record
    // alone is the version every log is at, as it always was.
    void keepVersions()
    {
        const bool versions = m_kept > 0 || std::any_of(m_behind.begin(), m_behind.end(), [this](const QString& log) {
            return m_held.contains(log);
        });
        if (!versions || !m_edited)
            return;
        if (m_kept == 0)
            m_contents.append({ versionRecordName(m_setName, m_occurrence, 1), listRecordBytes(m_before) });
        m_contents.append({ versionRecordName(m_setName, m_occurrence, m_target), listRecordBytes(m_now) });
    }

    void followLog(const QString& log)
    {
        const int at = m_recorded.value(log).value_or(m_current);
        if (m_held.contains(log)) {
            // Its copy writes it against the words it loaded, or only its owner may: it follows from
            // them later, at an opening by either.
            if (!m_recorded.value(log))
                m_contents.append({ logVersionName(log), logVersionBytes(at) });
            m_oldest = std::min(m_oldest, at);
            return;
        }
        const QList<qint16> levels = readLevels(log, kWordListCapacity);
        // A version no longer kept leaves only the position, as before versions were kept.
        QList<qint16> moved = followThroughVersions(levels, m_setName, m_occurrence, at, m_current).value_or(levels);
        if (m_edited) {
            if (m_matches.isEmpty())
                m_matches = matchWords(m_before, m_now);
            moved = followLevels(moved.mid(0, m_before.size()), m_matches);
        }
        const QByteArray bytes = progressLogBytes(moved);
        if (bytes != fileBytes(log)) {
            m_contents.append({ log, bytes });
            m_replaced.append(log);
        }
        if (m_recorded.value(log))
            m_contents.append({ logVersionName(log), logVersionBytes(m_target) });
    }

    // The backups keep each log as it was before its words moved. The first makes the folder.
    void keepBackups()
    {
        if (!m_replaced.isEmpty())
            Backups::keep(m_replaced.first());
        inParallel(int(m_replaced.size()) - 1, [this](int i) { Backups::keep(m_replaced[i + 1]); });
    }

    const int m_place;
    const QString& m_setName;
    const QList<WordRow>& m_before;
    const QList<WordRow>& m_now;
    const int m_occurrence;
    const int m_kept;
    const int m_current;
    const bool m_edited;
    const int m_target;
    QStringList m_logs;
    QHash<QString, std::optional<int>> m_recorded;
    QStringList m_behind;
    QStringList m_held;
    QList<NewContent> m_contents;
    QList<int> m_matches;
    QStringList m_replaced;
    int m_oldest = m_target;
};

} // namespace

FollowOutcome followWords(int place, const QString& setName, const QList<WordRow>& before, const QList<WordRow>& now,
    const QStringList* othersHold)
{
    return WordsStep(place, setName, before, now).run(othersHold);
}

} // namespace kuru::follow
