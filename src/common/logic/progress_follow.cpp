#include "progress_follow.h"

#include "backups.h"
#include "follow_store.h"
#include "lock_file.h"
#include "problem_list.h"
#include "records.h"
#include "word_list.h"
#include "word_matching.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace kuru {

namespace {

const QString kScoresPrefix = QStringLiteral("ﾗﾝｸ");

// The files that stand for a set at a place: each learner's log and history (and their backups),
// and the game's high-score table.
struct PlacedFile {
    enum Kind { Log, History, Scores } kind;
    QString user;
    int generation = 0; // 0 the file itself, else its copy in "backup"
};

QString placedName(const PlacedFile& file, int place)
{
    const QString number = QString::number(place);
    QString name = file.kind == PlacedFile::Scores
        ? kScoresPrefix + number + QStringLiteral(".txt")
        : file.user + u' ' + number + (file.kind == PlacedFile::Log ? QStringLiteral(".log") : QStringLiteral(".hst"));
    return file.generation ? Backups::copyName(name, file.generation) : name;
}

// Aside, the place leaves the name: "<user>.log", "<user>.hst", "ﾗﾝｸ.txt", "backup/<user>.log.1".
QString asideName(const PlacedFile& file, const QString& folderName)
{
    QString name = file.kind == PlacedFile::Scores
        ? kScoresPrefix + QStringLiteral(".txt")
        : file.user + (file.kind == PlacedFile::Log ? QStringLiteral(".log") : QStringLiteral(".hst"));
    if (file.generation)
        name = QStringLiteral("backup/") + name + u'.' + QString::number(file.generation);
    return folderName + u'/' + name;
}

// The place of a file name such as "太郎 2.log" or "ﾗﾝｸ2.txt", or -1 for any other file.
int parsePlaced(QString name, bool backup, PlacedFile& file)
{
    file.generation = 0;
    if (backup) {
        const qsizetype dot = name.lastIndexOf(u'.');
        bool number = false;
        file.generation = dot < 0 ? 0 : name.mid(dot + 1).toInt(&number);
        if (!number || file.generation < 1)
            return -1;
        name.truncate(dot);
    }
    QString digits;
    if (!backup && name.startsWith(kScoresPrefix) && name.endsWith(QStringLiteral(".txt"))) {
        file.kind = PlacedFile::Scores;
        digits = name.mid(kScoresPrefix.size(), name.size() - kScoresPrefix.size() - 4);
    } else if (name.endsWith(QStringLiteral(".log")) || name.endsWith(QStringLiteral(".hst"))) {
        file.kind = name.endsWith(QStringLiteral(".log")) ? PlacedFile::Log : PlacedFile::History;
        const QString base = name.left(name.size() - 4);
        const qsizetype space = base.lastIndexOf(u' ');
        if (space <= 0)
            return -1;
        file.user = base.left(space);
        digits = base.mid(space + 1);
    } else {
        return -1;
    }
    bool number = false;
    const int place = digits.toInt(&number);
    // Only the programs' own spelling of the number: "02" or "+2" belongs to no place.
    if (!number || place < 0 || QString::number(place) != digits)
        return -1;
    return place;
}

using PlacedFiles = QHash<int, QList<PlacedFile>>;

PlacedFiles scanPlaces()
{
    PlacedFiles places;
    PlacedFile file;
    for (const QString& name : QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const int place = parsePlaced(name, false, file); place >= 0)
            places[place].append(file);
    const QString backups = Backups::folderName();
    for (const QString& name : QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const int place = parsePlaced(name, true, file); place >= 0)
            places[place].append(file);
    return places;
}

QList<PlacedFile> scanAside(const QString& folderName)
{
    QList<PlacedFile> files;
    PlacedFile file;
    // Any number stands in for the place: the names aside have none.
    const auto take = [&](const QString& name, bool backup) {
        QString placed = name;
        if (backup) {
            const qsizetype dot = placed.lastIndexOf(u'.');
            if (dot < 0)
                return;
            placed.insert(dot - 4, QStringLiteral(" 0"));
        } else {
            placed.insert(placed.size() - 4, placed.startsWith(kScoresPrefix) && placed.endsWith(u".txt") ? "0" : " 0");
        }
        if (parsePlaced(placed, backup, file) >= 0)
            files.append(file);
    };
    for (const QString& name : QDir(folderName).entryList(QDir::Files | QDir::Hidden | QDir::System))
        take(name, false);
    for (const QString& name : QDir(folderName + QStringLiteral("/backup")).entryList(QDir::Files | QDir::Hidden))
        take(name, true);
    return files;
}

// Every log of the set at a place, for the learners who ever drilled it.
QStringList logsOfPlace(int place)
{
    QStringList logs;
    PlacedFile file;
    for (const QString& name : QDir::current().entryList({ QStringLiteral("* %1.log").arg(place) }, QDir::Files))
        if (parsePlaced(name, false, file) == place && file.kind == PlacedFile::Log)
            logs.append(name);
    return logs;
}

// The locks a follow-up holds: the same lock files as every save of these files.
class Locks {
public:
    // False when another copy holds it; a folder where no lock file can be made goes on without.
    bool take(const QString& file, int waitMs)
    {
        auto lock = std::make_unique<LockFile>(file);
        if (!lock->tryLock(waitMs) && lock->heldByAnother()) {
            m_held = file;
            return false;
        }
        m_locks.push_back(std::move(lock));
        return true;
    }
    QString held() const { return m_held; }

private:
    std::vector<std::unique_ptr<LockFile>> m_locks;
    QString m_held;
};

QString userOfLog(const QString& logName)
{
    PlacedFile file;
    return parsePlaced(logName, false, file) >= 0 ? file.user : logName;
}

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
    return FollowOutcome { false, inUse, message };
}

FollowOutcome wordsInUse(const QString& logName, const QString& setName)
{
    return failed(
        QStringLiteral("%1さんは、ほかのクルミナさんでこの問題「%2」を学習中です。\n"
                       "問題の単語が変わったので、この問題の学習の記録をすべて新しい単語の並びに合わせますが、"
                       "学習中の記録は書きかえられないため、何も変えていません。あちらを終了してから選んでください。\n"
                       "（あちらが強制終了していたときは、%3秒ほどたってからもう一度選んでください。）")
            .arg(userOfLog(logName), setName)
            .arg(LockFile::StaleMs / 1000),
        true);
}

FollowOutcome setsInUse(const QString& fileName)
{
    PlacedFile file;
    parsePlaced(fileName, false, file);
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
    QFile file(fileSystemName(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One follow-up at a time in a folder, whichever copy runs it; waits as a save waits.
struct FollowLock {
    // The folder is made first: without it no lock file could be made and the wait would be in vain.
    const bool usable = follow::ensureFolder();
    LockFile lock { follow::setsRecordName() };
    bool held = usable && (lock.tryLock(LockFile::SaveWaitMs) || !lock.heldByAnother());
};

// Moves the logs of the set at `place` from the words `before` to the words `now`, with the
// record. `locked` when the caller holds every log's lock already.
FollowOutcome followWords(
    int place, const QString& setName, const QList<WordPair>& before, const QList<WordPair>& now, Locks* locked)
{
    const QStringList logs = logsOfPlace(place);
    Locks ownLocks;
    if (!locked) {
        for (const QString& log : logs)
            if (!ownLocks.take(log, 0))
                return wordsInUse(log, setName);
    }
    const QList<int> matches = matchWords(before, now);
    QList<follow::NewContent> contents;
    try {
        for (const QString& log : logs) {
            const QByteArray old = fileBytes(log);
            const QByteArray moved = levelBytes(followLevels(readLevels(log, before.size()), matches));
            if (moved != old)
                contents.append({ log, moved });
        }
    } catch (const FileFailure& failure) {
        return wordsNotFollowed(setName, logs, failure.number);
    }
    contents.append({ follow::listRecordName(setName), follow::listRecordBytes(now) });
    QStringList replaced;
    for (const follow::NewContent& content : contents)
        replaced.append(content.target);
    replaced.removeLast();
    const int error = follow::carryOut({}, contents, [&] {
        // The backups keep each log as it was before its words moved.
        for (const QString& log : replaced)
            Backups::keep(log);
    });
    if (error)
        return wordsNotFollowed(setName, logs, follow::failureNumber(error));
    return {};
}

struct SetsPlan {
    QList<follow::Move> moves;
    QStringList lockFiles; // the logs and high-score tables that move or are moved onto
    QStringList movedSets; // for the message
};

SetsPlan planSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed)
{
    SetsPlan plan;
    const PlacedFiles places = scanPlaces();
    QHash<QString, QList<int>> waiting;
    for (int i = 0; i < before.size(); ++i)
        waiting[renamed.value(before[i], before[i])].append(i);
    QList<int> newPlaceOf(before.size(), -1);
    QList<int> oldPlaceOf(after.size(), -1);
    for (int j = 0; j < after.size(); ++j) {
        QList<int>& same = waiting[after[j]];
        if (!same.isEmpty()) {
            oldPlaceOf[j] = same.takeFirst();
            newPlaceOf[oldPlaceOf[j]] = j;
        }
    }
    QSet<QString> locks;
    const auto lockable = [&](const PlacedFile& file, const QString& name) {
        if (file.generation == 0 && file.kind != PlacedFile::History)
            locks.insert(name);
    };
    const auto move = [&](const QString& from, const QString& to, const PlacedFile& file, const QString& setName) {
        plan.moves.append({ from, to });
        lockable(file, from);
        lockable(file, to);
        if (!plan.movedSets.contains(setName))
            plan.movedSets.append(setName);
    };

    QSet<QString> asideUsed;
    for (int i = 0; i < before.size(); ++i) {
        const int j = newPlaceOf[i];
        if (j == i)
            continue;
        if (j >= 0) {
            for (const PlacedFile& file : places.value(i))
                move(placedName(file, i), placedName(file, j), file, after[j]);
            continue;
        }
        if (places.value(i).isEmpty())
            continue;
        // Taken out: kept aside under its name; a second set of that name aside gets a number.
        QString folderName = follow::asideFolderName(before[i]);
        for (int n = 2; asideUsed.contains(folderName) || !scanAside(folderName).isEmpty(); ++n)
            folderName = follow::asideFolderName(before[i]) + QStringLiteral(" (%1)").arg(n);
        asideUsed.insert(folderName);
        for (const PlacedFile& file : places.value(i))
            move(placedName(file, i), asideName(file, folderName), file, before[i]);
    }
    QSet<QString> restored;
    for (int j = 0; j < after.size(); ++j) {
        if (oldPlaceOf[j] == j)
            continue;
        // Files at a place beyond the old list belong to no set that we know of: they are put
        // where nobody reads them rather than handed to the set that arrives there.
        if (j >= before.size()) {
            for (const PlacedFile& file : places.value(j)) {
                const QString name = placedName(file, j);
                QString target = follow::leftoverFolderName() + u'/' + name;
                for (int n = 2; QFile::exists(fileSystemName(target)); ++n)
                    target = follow::leftoverFolderName() + u'/' + name + u'.' + QString::number(n);
                move(name, target, file, after[j]);
            }
        }
        if (oldPlaceOf[j] >= 0 || restored.contains(after[j]))
            continue;
        restored.insert(after[j]);
        const QString folderName = follow::asideFolderName(after[j]);
        for (const PlacedFile& file : scanAside(folderName))
            move(asideName(file, folderName), placedName(file, j), file, after[j]);
    }
    // A set renamed in the editor keeps the record of its words.
    for (auto it = renamed.begin(); it != renamed.end(); ++it)
        if (it.key() != it.value() && before.contains(it.key())
            && QFile::exists(fileSystemName(follow::listRecordName(it.key()))))
            plan.moves.append({ follow::listRecordName(it.key()), follow::listRecordName(it.value()) });
    plan.lockFiles = QStringList(locks.begin(), locks.end());
    plan.lockFiles.sort();
    return plan;
}

std::optional<FollowOutcome> lockSets(Locks& locks, const SetsPlan& plan)
{
    for (const QString& file : plan.lockFiles) {
        // A high-score table is held only for the moment of a save; a log for a whole drill.
        const int waitMs = file.startsWith(kScoresPrefix) ? LockFile::SaveWaitMs : 0;
        if (!locks.take(file, waitMs))
            return setsInUse(file);
    }
    return std::nullopt;
}

FollowOutcome followSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed)
{
    const SetsPlan plan = planSets(before, after, renamed);
    Locks locks;
    if (auto refused = lockSets(locks, plan))
        return *refused;
    const int error
        = follow::carryOut(plan.moves, { { follow::setsRecordName(), follow::setsRecordBytes(after) } }, {});
    if (error)
        return plan.moves.isEmpty() ? FollowOutcome {} : setsNotFollowed(plan.movedSets, follow::failureNumber(error));
    return {};
}

// The start of every follow-up: the folder, the lock, and an interrupted follow-up finished.
std::optional<FollowOutcome> begin(FollowLock& lock)
{
    if (!lock.usable)
        return FollowOutcome {};
    if (!lock.held)
        return failed(
            QStringLiteral(
                "ほかのクルミナさんが学習の記録を問題に合わせている途中です。少したってからもう一度開いてください。"),
            true);
    if (const int error = follow::recover())
        return failed(QStringLiteral("前に途中で止まった学習の記録の移動を終えられませんでした。"
                                     "ディスクの空きや書き込みの許可を確かめてから、もう一度開いてください。(%1)")
                          .arg(follow::failureNumber(error)));
    return std::nullopt;
}

} // namespace

FollowOutcome followWordList(int place, const QString& setName)
{
    const std::optional<QList<WordPair>> now = readWords(setName);
    if (!now || place < 0)
        return {};
    FollowLock lock;
    if (auto stop = begin(lock))
        return *stop;
    const std::optional<QList<WordPair>> before = follow::readListRecord(setName);
    if (!before) {
        // Nothing to match against: the position stays the key until the next edit.
        follow::writeFile(follow::listRecordName(setName), follow::listRecordBytes(*now));
        return {};
    }
    if (*before == *now)
        return {};
    return followWords(place, setName, *before, *now, nullptr);
}

FollowOutcome followProblemList(const QStringList& setNames)
{
    FollowLock lock;
    if (auto stop = begin(lock))
        return *stop;
    const std::optional<QStringList> before = follow::readSetsRecord();
    if (!before) {
        follow::writeFile(follow::setsRecordName(), follow::setsRecordBytes(setNames));
        return {};
    }
    if (*before == setNames)
        return {};
    return followSets(*before, setNames, {});
}

FollowOutcome saveWordList(int place, const QString& setName, const std::function<void()>& writeList)
{
    FollowLock lock;
    std::optional<FollowOutcome> stop = begin(lock);
    // A folder where nothing of ours can be kept still saves the list, as before.
    if (stop && !stop->ok)
        return *stop;
    const bool following = !stop;
    const QString listName = wordListFileName(setName);
    const std::optional<QList<WordPair>> present = readWords(setName);
    std::optional<QList<WordPair>> before = following ? follow::readListRecord(setName) : std::nullopt;
    // A hand edit not followed yet comes first, so the logs match the list being replaced.
    if (following && present && before && *before != *present) {
        const FollowOutcome handEdit = followWords(place, setName, *before, *present, nullptr);
        if (!handEdit.ok)
            return handEdit;
    }
    before = present;
    Locks locks;
    const QStringList logs = logsOfPlace(place);
    for (const QString& log : logs)
        if (!locks.take(log, 0))
            return wordsInUse(log, setName);
    const bool existed = QFile::exists(fileSystemName(listName));
    const QByteArray oldList = fileBytes(listName);
    try {
        writeList();
    } catch (const FileFailure& failure) {
        return failed(
            QStringLiteral("問題ファイル「%1」を保存できませんでした。(%2)").arg(listName).arg(failure.number));
    }
    if (!following || place < 0)
        return {};
    const std::optional<QList<WordPair>> now = readWords(setName);
    FollowOutcome outcome;
    if (now && before)
        outcome = followWords(place, setName, *before, *now, &locks);
    else if (now)
        follow::writeFile(follow::listRecordName(setName), follow::listRecordBytes(*now));
    if (!outcome.ok) {
        // The list goes back, so the logs and the list still agree.
        if (existed)
            follow::writeFile(listName, oldList);
        else
            QFile::remove(fileSystemName(listName));
    }
    return outcome;
}

FollowOutcome saveProblemList(
    const QStringList& newNames, const QHash<QString, QString>& renamed, const std::function<void()>& writeList)
{
    FollowLock lock;
    std::optional<FollowOutcome> stop = begin(lock);
    if (stop && !stop->ok)
        return *stop;
    const bool following = !stop;
    const ProblemList present = readProblemList();
    const bool existed = QFile::exists(fileSystemName(QString::fromUtf8(kProblemListFile)));
    const QByteArray oldList = fileBytes(QString::fromUtf8(kProblemListFile));
    QStringList before = present.sets;
    if (following) {
        const std::optional<QStringList> record = follow::readSetsRecord();
        if (record && present.trouble.isEmpty() && *record != present.sets) {
            const FollowOutcome handEdit = followSets(*record, present.sets, {});
            if (!handEdit.ok)
                return handEdit;
        } else if (record && !present.trouble.isEmpty()) {
            before = *record;
        }
    }
    Locks locks;
    SetsPlan plan;
    if (following) {
        plan = planSets(before, newNames, renamed);
        if (auto refused = lockSets(locks, plan))
            return *refused;
    }
    try {
        writeList();
    } catch (const FileFailure& failure) {
        return failed(QStringLiteral("「問題.txt」を保存できませんでした。(%1)").arg(failure.number));
    }
    if (!following)
        return {};
    const int error
        = follow::carryOut(plan.moves, { { follow::setsRecordName(), follow::setsRecordBytes(newNames) } }, {});
    if (!error || plan.moves.isEmpty())
        return {};
    if (existed)
        follow::writeFile(QString::fromUtf8(kProblemListFile), oldList);
    else
        QFile::remove(fileSystemName(QString::fromUtf8(kProblemListFile)));
    return setsNotFollowed(plan.movedSets, follow::failureNumber(error));
}

} // namespace kuru
