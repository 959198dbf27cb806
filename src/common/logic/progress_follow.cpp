#include "progress_follow.h"

#include "backups.h"
#include "beneath.h"
#include "follow_journal.h"
#include "follow_store.h"
#include "follow_versions.h"
#include "lock_file.h"
#include "placed_files.h"
#include "problem_list.h"
#include "records.h"
#include "shared_folder.h"
#include "word_list.h"
#include "word_matching.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace kuru {

namespace {

using follow::PlacedFile;

// The locks a follow-up holds: the same lock files as every save of these files. A class's worth
// of them is taken and given back on a few threads, as each lock file is made and synced.
class Locks {
public:
    Locks() = default;
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;
    ~Locks()
    {
        follow::inParallel(int(m_locks.size()), [this](int i) { m_locks[size_t(i)].reset(); });
    }

    // False when another copy holds one of them (held() names it); a folder where no lock file can
    // be made goes on without.
    bool take(const QStringList& files, int waitMs)
    {
        const size_t first = m_locks.size();
        m_locks.resize(first + size_t(files.size()));
        std::vector<char> refused(size_t(files.size()), 0);
        follow::inParallel(int(files.size()), [&](int i) {
            auto lock = std::make_unique<LockFile>(files[i]);
            if (!lock->tryLock(waitMs) && lock->heldByAnother())
                refused[size_t(i)] = 1;
            m_locks[first + size_t(i)] = std::move(lock);
        });
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (refused[size_t(i)]) {
                m_held = files[i];
                return false;
            }
        }
        return true;
    }
    bool take(const QString& file, int waitMs) { return take(QStringList { file }, waitMs); }
    QString held() const { return m_held; }
    // Takes every lock that no other copy holds, without waiting; returns the files another holds.
    QStringList takeWhatIsFree(const QStringList& files)
    {
        const size_t first = m_locks.size();
        m_locks.resize(first + size_t(files.size()));
        std::vector<char> refused(size_t(files.size()), 0);
        follow::inParallel(int(files.size()), [&](int i) {
            auto lock = std::make_unique<LockFile>(files[i]);
            if (!lock->tryLock(0) && lock->heldByAnother())
                refused[size_t(i)] = 1;
            m_locks[first + size_t(i)] = std::move(lock);
        });
        QStringList held;
        for (qsizetype i = 0; i < files.size(); ++i)
            if (refused[size_t(i)])
                held.append(files[i]);
        return held;
    }

private:
    std::vector<std::unique_ptr<LockFile>> m_locks;
    QString m_held;
};

QString listOfNames(const QStringList& names)
{
    constexpr int shown = 5;
    QString text = names.mid(0, shown).join(QStringLiteral("」「"));
    text = u'「' + text + u'」';
    if (names.size() > shown)
        text += QStringLiteral("ほか%1件").arg(names.size() - shown);
    return text;
}

FollowOutcome failed(const QString& message, bool inUse = false)
{
    return FollowOutcome { false, inUse, message, QString(), 0 };
}

FollowOutcome setsInUse(const QString& fileName)
{
    PlacedFile file;
    follow::parsePlaced(fileName, false, file);
    const QString who = file.kind == PlacedFile::Scores
        ? QStringLiteral("ほかの飛べ!!クルミナさんがハイスコア「%1」を保存中です。").arg(fileName)
        : QStringLiteral("%1さんが、ほかのクルミナさんで「%2」の問題を学習中です。").arg(file.user, fileName);
    return failed(who
            + QStringLiteral(
                "\n「問題.txt」の問題の並びが変わったので、学習の記録とハイスコアを問題の新しい位置に移しますが、"
                "使用中のファイルは動かせないため、何も変えていません。あちらを終了してから、もう一度開いてください。"),
        true);
}

FollowOutcome wordsNotFollowed(const QString& setName, const QStringList& logs, int number)
{
    return failed(
        QStringLiteral("問題「%1」の単語が変わりましたが、学習の記録%2を新しい単語の並びに合わせられませんでした。"
                       "記録は何も書きかえていません。ディスクの空きや書き込みの許可を確かめてから、"
                       "もう一度選んでください。(%3)")
            .arg(setName, listOfNames(logs))
            .arg(number));
}

FollowOutcome setsNotFollowed(const QStringList& sets, int number)
{
    return failed(QStringLiteral(
        "「問題.txt」の並びが変わりましたが、問題%1の学習の記録とハイスコアを新しい位置に移せませんでした。"
        "ファイルは何も動かしていません。ディスクの空きや書き込みの許可を確かめてから、"
        "もう一度開いてください。(%2)")
                      .arg(listOfNames(sets))
                      .arg(number));
}

std::optional<QList<WordPair>> readWords(const QString& setName)
{
    if (!isSafeNamePart(setName))
        return std::nullopt;
    try {
        WordListReader reader;
        reader.open(setName);
        QList<WordPair> words;
        while (!reader.atEnd()) {
            WordPair pair;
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

QByteArray levelBytes(const QList<qint16>& levels)
{
    QByteArray bytes;
    bytes.reserve(levels.size() * 3);
    for (qint16 level : levels)
        bytes += QByteArray::number(level) + "\r\n";
    return bytes;
}

QByteArray fileBytes(const QString& name)
{
    QByteArray bytes;
    return beneath::readFile(name, kLargestReadFile, &bytes) == 0 ? bytes : QByteArray();
}

// One follow-up at a time in a folder, whichever copy runs it; waits as a save waits. Without its
// lock there is no follow-up at all: two copies moving the same files at once would lose them.
struct FollowLock {
    // Something other than a folder of ours where "follow" should be (a link, a file).
    const bool inTheWay = beneath::exists(follow::folder()) && !beneath::isFolder(follow::folder());
    // The folder is made first: without it no lock file could be made and the wait would be in vain.
    const bool usable = !inTheWay && follow::ensureFolder();
    LockFile lock { follow::setsRecordName() };
    const bool held = usable && lock.tryLock(LockFile::SaveWaitMs);
    const bool busy = usable && !held && lock.heldByAnother();
};

std::atomic<bool> g_noticeGiven { false };

// Once a run: the files stay by place, as before any follow-up existed.
FollowOutcome byPosition()
{
    FollowOutcome outcome;
    if (!g_noticeGiven.exchange(true))
        outcome.notice = QStringLiteral(
            "「%"
            "1」のフォルダーかロックファイルの場所に、クルミナさんが作ったものでないもの（リンク、名前付きパイプなど）"
            "があるか、書きこめないため、問題の並びや単語が変わっても学習の記録とハイスコアを動かさずに、"
            "これまでどおり問題の位置で開きます。")
                             .arg(follow::folder());
    return outcome;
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
    return follow::listRecordName(setName, occurrenceAt(place, setName));
}

// Brings every log of the set at `place` to the list's newest words: from `before` (the record, the
// version a log without a version of its own is at) to `now` when the list changed, and from an
// older version kept for a log that a drilling copy held at an earlier edit. A log held now stays
// at its version and follows at a later opening; no copy waits for another. `othersHold`, when
// given, names the logs another copy holds while the caller holds the locks of all the rest.
FollowOutcome followWords(int place, const QString& setName, const QList<WordPair>& before, const QList<WordPair>& now,
    const QStringList* othersHold = nullptr)
{
    const int occurrence = occurrenceAt(place, setName);
    const int kept = follow::newestVersion(setName, occurrence);
    const int current = std::max(kept, 1);
    const bool edited = before != now;
    const int target = edited ? current + 1 : current;
    const QStringList logs = follow::logsOfPlace(place);
    QHash<QString, std::optional<int>> recorded;
    QStringList behind;
    for (const QString& log : logs) {
        recorded.insert(log, follow::readLogVersion(log));
        if (recorded[log].value_or(current) != target)
            behind.append(log);
    }
    if (!edited && behind.isEmpty())
        return {};
    Locks locks;
    const QStringList held = othersHold ? *othersHold : locks.takeWhatIsFree(behind);
    QList<follow::NewContent> contents;
    // Versions are kept only from the first edit that leaves a log behind; until then the record
    // alone is the version every log is at, as it always was.
    const bool versions
        = kept > 0 || std::any_of(behind.begin(), behind.end(), [&](const QString& log) { return held.contains(log); });
    if (versions && edited) {
        if (kept == 0)
            contents.append({ follow::versionRecordName(setName, occurrence, 1), follow::listRecordBytes(before) });
        contents.append({ follow::versionRecordName(setName, occurrence, target), follow::listRecordBytes(now) });
    }
    const QList<int> matches = matchWords(before, now);
    QStringList replaced;
    int oldest = target;
    try {
        for (const QString& log : behind) {
            const int at = recorded.value(log).value_or(current);
            if (held.contains(log)) {
                // Its copy writes it against the words it loaded: it follows from them later.
                if (!recorded.value(log))
                    contents.append({ follow::logVersionName(log), follow::logVersionBytes(at) });
                oldest = std::min(oldest, at);
                continue;
            }
            const QList<qint16> levels = readLevels(log, kWordListCapacity);
            // A version no longer kept leaves only the position, as before versions were kept.
            QList<qint16> moved
                = follow::followThroughVersions(levels, setName, occurrence, at, current).value_or(levels);
            if (edited)
                moved = followLevels(moved.mid(0, before.size()), matches);
            const QByteArray bytes = levelBytes(moved);
            if (bytes != fileBytes(log)) {
                contents.append({ log, bytes });
                replaced.append(log);
            }
            if (recorded.value(log))
                contents.append({ follow::logVersionName(log), follow::logVersionBytes(target) });
        }
    } catch (const FileFailure& failure) {
        return wordsNotFollowed(setName, logs, failure.number);
    }
    if (edited)
        contents.append({ recordAt(place, setName), follow::listRecordBytes(now) });
    const int error = follow::carryOut({}, contents, [&] {
        // The backups keep each log as it was before its words moved. The first makes the folder.
        if (!replaced.isEmpty())
            Backups::keep(replaced.first());
        follow::inParallel(int(replaced.size()) - 1, [&](int i) { Backups::keep(replaced[i + 1]); });
    });
    if (error) {
        FollowOutcome outcome = wordsNotFollowed(setName, logs, follow::failureNumber(error));
        outcome.error = error;
        return outcome;
    }
    // Versions that no log is at any more are of no use (the newest stays, as the numbers go on):
    // gone, or at worst left for the next time.
    for (int version : follow::versionsBelow(setName, occurrence, oldest))
        (void)beneath::removeFile(follow::versionRecordName(setName, occurrence, version));
    return {};
}

std::optional<FollowOutcome> lockSets(Locks& locks, const follow::SetsPlan& plan)
{
    for (const QString& file : plan.lockFiles) {
        // A whole class's files may move: only a lock that stands can be held by another copy (a
        // drill holds its log's from its opening to its close), so only those are taken.
        if (!beneath::exists(LockFile::lockFileName(file)))
            continue;
        // A high-score table is held only for the moment of a save; a log for a whole drill.
        const int waitMs = file.startsWith(follow::scoresPrefix()) ? LockFile::SaveWaitMs : 0;
        if (!locks.take(file, waitMs))
            return setsInUse(file);
    }
    return std::nullopt;
}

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

FollowOutcome followSets(const QStringList& before, const QStringList& after, QHash<QString, QString> renamed)
{
    // What the editor said it renamed stands; what was renamed by hand is found by its words.
    const QHash<QString, QString> byHand = renamedByHand(before, after);
    for (auto it = byHand.begin(); it != byHand.end(); ++it)
        if (!renamed.contains(it.key()) && !QStringList(renamed.values()).contains(it.value()))
            renamed.insert(it.key(), it.value());
    const follow::SetsPlan plan = follow::planSets(before, after, renamed);
    Locks locks;
    if (auto refused = lockSets(locks, plan))
        return *refused;
    const int error
        = follow::carryOut(plan.moves, { { follow::setsRecordName(), follow::setsRecordBytes(after) } }, {});
    if (error) {
        if (plan.moves.isEmpty())
            return {};
        FollowOutcome outcome = setsNotFollowed(plan.movedSets, follow::failureNumber(error));
        outcome.error = error;
        return outcome;
    }
    return {};
}

// An opening whose follow-up could not be written (a full disk, a folder or a file that refuses this
// account) goes on as before follow-ups existed, files by place, and says so once: a set is never
// refused for want of space in follow/. Other faults (the device's) keep their refusal and number.
FollowOutcome orByPlace(const FollowOutcome& outcome)
{
    switch (outcome.error) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
        return byPosition();
    default:
        return outcome;
    }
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
        if (record && present.trouble.isEmpty() && *record != present.sets) {
            const FollowOutcome handEdit = followSets(*record, present.sets, {});
            if (!handEdit.ok)
                return handEdit;
        } else if (record && !present.trouble.isEmpty()) {
            before = *record;
        }
    }
    Locks locks;
    follow::SetsPlan plan;
    if (following) {
        plan = follow::planSets(before, newNames, renamed);
        if (auto refused = lockSets(locks, plan))
            return *refused;
    }
    try {
        writeList();
    } catch (const FileFailure& failure) {
        return failed(QStringLiteral("「問題.txt」を保存できませんでした。(%1)").arg(failure.number));
    }
    if (!following)
        return stop.value_or(FollowOutcome {});
    const int error
        = follow::carryOut(plan.moves, { { follow::setsRecordName(), follow::setsRecordBytes(newNames) } }, {});
    if (!error || plan.moves.isEmpty())
        return {};
    if (existed)
        follow::writeFile(QString::fromUtf8(kProblemListFile), oldList);
    else
        (void)beneath::removeFile(QString::fromUtf8(kProblemListFile));
    return setsNotFollowed(plan.movedSets, follow::failureNumber(error));
}

} // namespace kuru
