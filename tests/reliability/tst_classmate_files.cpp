// What a classmate can put in a class's shared folder, owned by another account: links at every
// level of "follow", journals that name paths which are not ours, records that make no sense,
// named pipes, a huge record, planted locks and leftovers. The learner's own copy then opens a set
// (a reordered 問題.txt, an edited word list), keeps a backup or starts up, in a child process that
// must end within a bound. After every row no file outside the working folder has changed, no
// learner's file is lost, and what the row says of the learner's files holds.
#include "backups.h"
#include "child_process.h"
#include "follow_store.h"
#include "leftover_files.h"
#include "lock_file.h"
#include "placed_files.h"
#include "progress_follow.h"
#include "records.h"
#include "shared_folder.h"
#include "skip.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kuru;

namespace {

using Files = QMap<QString, QByteArray>;

constexpr uid_t kNobody = 65534;

// The folder of somebody outside the class folder: a private file and a folder of files.
struct Outside {
    QTemporaryDir dir;
    QString secret() const { return dir.filePath(QStringLiteral("secret")); }
    QString folder() const { return dir.filePath(QStringLiteral("private")); }
};

// Every regular file under a folder, by its path from there, links not followed.
Files filesUnder(const QString& root, bool withFollow)
{
    Files files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        if (!withFollow && path.startsWith(QStringLiteral("follow/")))
            continue;
        QFile file(it.filePath());
        // A named pipe is listed as a file by some versions: never opened here.
        struct stat st { };
        if (::lstat(QFile::encodeName(it.filePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.insert(path, test::readBytes(it.filePath()));
    }
    return files;
}

QByteArray levels(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

const QString kList1 = QStringLiteral("Unit1.csv");
const QString kLog0 = QStringLiteral("太郎 0.log");

// The learner's folder: two sets, logs, a history and high scores at both places, and the records
// of the order and of Unit1's words as the last opening left them.
void seedLearnerFolder()
{
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\n"));
    test::writeShiftJis(kList1, QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\n"));
    test::writeShiftJis(QStringLiteral("Unit2.csv"), QStringLiteral("head,頭\r\nsun,日\r\nmoon,月\r\n"));
    test::writeBytes(kLog0, levels({ 2, 1, 5 }));
    test::writeBytes(QStringLiteral("太郎 1.log"), levels({ 2, 3, 4 }));
    test::writeBytes(QStringLiteral("花子 0.log"), levels({ 2, 5, 5 }));
    test::writeBytes(QStringLiteral("太郎 0.hst"), "\"2026/01/02 03:04:05\",60,2,1,0,0,1\r\n");
    test::writeBytes(QStringLiteral("ﾗﾝｸ1.txt"), "\"a\",50\r\n\"b\",40\r\n\"c\",30\r\n\"d\",20\r\n\"e\",10\r\n");
    QVERIFY(QDir().mkpath(QStringLiteral("follow/lists")));
    test::writeBytes(QStringLiteral("follow/sets.txt"), "Unit1\r\nUnit2\r\n");
    test::writeBytes(
        QStringLiteral("follow/lists/Unit1.txt"), QStringLiteral("head\t頭\r\ndog\t犬\r\ncat\t猫\r\n").toUtf8());
}

// Each planted path becomes the classmate's: the account that made it owns it.
void asClassmate(const QString& path)
{
    QVERIFY2(::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0, qPrintable(path));
}

void plantFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    test::writeBytes(path, bytes);
    asClassmate(path);
}

void plantLink(const QString& target, const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile::remove(path);
    QDir(path).removeRecursively();
    QVERIFY(QFile::link(target, path));
    asClassmate(path);
}

void plantPipe(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    asClassmate(path);
}

// A journal of three fields a line, as ours are written, naming what the row wants.
QByteArray journal(const QString& source, const QString& temp, const QString& target)
{
    return follow::encodeRecords({ { source, temp, target } });
}

// What the learner's copy does after the classmate's turn.
enum class Action {
    Reorder, // 問題.txt now lists Unit2 before Unit1; a set is opened
    RemoveSet, // 問題.txt now lists Unit1 only; a set is opened
    EditWords, // Unit1's list has a word inserted; Unit1 is opened
    SameOrder, // 問題.txt as the record says; a set is opened
    Backup, // a save keeps a backup of 太郎 0.log
    StartUp, // the start-up clean-up
};

// What becomes of the learner's files (follow/ aside).
enum class Expect {
    Unchanged, // every file at its name with its bytes
    Reordered, // the files of the two places swapped, every byte kept
    Kept, // no content lost, wherever it went
};

struct Row {
    const char* name;
    std::function<void(const Outside&)> plant;
    Action action;
    Expect expect;
    std::function<void(const QString& outcome)> check; // more to look at, after the common checks
};

Files reorderedFrom(const Files& before)
{
    Files after;
    for (auto it = before.begin(); it != before.end(); ++it) {
        QString name = it.key();
        if (name.endsWith(u" 0.log") || name.endsWith(u" 0.hst"))
            name.replace(name.size() - 5, 1, u'1');
        else if (name.endsWith(u" 1.log") || name.endsWith(u" 1.hst"))
            name.replace(name.size() - 5, 1, u'0');
        else if (name == u"ﾗﾝｸ1.txt")
            name = QStringLiteral("ﾗﾝｸ0.txt");
        after.insert(name, it.value());
    }
    return after;
}

void expectVoidJournal(const QString&)
{
    QVERIFY2(QFileInfo(QStringLiteral("follow/void")).isDir() || QFileInfo(QStringLiteral("follow/void")).isSymLink(),
        "the journal is kept aside for a person to look at");
    QVERIFY(!QFileInfo::exists(QStringLiteral("follow/pending")));
}

void expectNotice(const QString& outcome)
{
    QVERIFY2(outcome.startsWith(QStringLiteral("notice:")), qPrintable(outcome));
}

std::vector<Row> rows()
{
    std::vector<Row> table;
    const auto journalRow = [&](const char* name, const QString& target, Expect expect) {
        table.push_back({ name,
            [target](const Outside& outside) {
                const QString aim = QString(target).replace(QStringLiteral("<outside>"), outside.secret());
                plantFile(QStringLiteral("follow/pending/0"), "the classmate's file\r\n");
                plantFile(QStringLiteral("follow/pending/forward.txt"),
                    journal(kLog0, QStringLiteral("follow/pending/0"), aim));
                asClassmate(QStringLiteral("follow/pending"));
            },
            Action::Reorder, expect, expectVoidJournal });
    };
    journalRow("a journal naming an absolute path", QStringLiteral("<outside>"), Expect::Reordered);
    journalRow("a journal naming a path with ..", QStringLiteral("../secret"), Expect::Reordered);
    journalRow("a journal naming a file that is not ours", QStringLiteral(".bashrc"), Expect::Reordered);
    journalRow("a journal naming the login list", QStringLiteral("ログイン.txt"), Expect::Reordered);
    journalRow("a journal naming a folder path", QStringLiteral("follow/lists/x/y/z.txt"), Expect::Reordered);
    table.push_back({ "a journal whose temporary file is a path of ours",
        [](const Outside&) {
            plantFile(
                QStringLiteral("follow/pending/plan.txt"), journal(QString(), kLog0, QStringLiteral("太郎 9.log")));
        },
        Action::Reorder, Expect::Reordered, expectVoidJournal });
    table.push_back({ "a journal of LF line ends",
        [](const Outside&) {
            plantFile(QStringLiteral("follow/pending/plan.txt"),
                journal(kLog0, QStringLiteral("follow/pending/0"), QStringLiteral("太郎 7.log")).replace("\r\n", "\n"));
        },
        Action::Reorder, Expect::Reordered, expectVoidJournal });

    // Links at every level of "follow", each to somebody's folder outside.
    table.push_back({ "follow/pending as a link to a private folder",
        [](const Outside& outside) { plantLink(outside.folder(), QStringLiteral("follow/pending")); }, Action::Reorder,
        Expect::Reordered, {} });
    table.push_back({ "follow as a link to a private folder",
        [](const Outside& outside) {
            QDir(QStringLiteral("follow")).removeRecursively();
            plantLink(outside.folder(), QStringLiteral("follow"));
        },
        Action::Reorder, Expect::Unchanged, expectNotice });
    table.push_back({ "follow/lists as a link to a private folder",
        [](const Outside& outside) { plantLink(outside.folder(), QStringLiteral("follow/lists")); }, Action::EditWords,
        Expect::Unchanged, {} });
    table.push_back({ "follow/aside as a link to a private folder",
        [](const Outside& outside) { plantLink(outside.folder(), QStringLiteral("follow/aside")); }, Action::RemoveSet,
        Expect::Kept, {} });
    table.push_back({ "follow/leftover as a link to a private folder",
        [](const Outside& outside) {
            plantLink(outside.folder(), QStringLiteral("follow/leftover"));
            // Files at a place beyond the old order go to the leftovers.
            test::writeBytes(QStringLiteral("太郎 2.log"), levels({ 1, 1, 1 }));
            test::writeShiftJis(QStringLiteral("Unit3.csv"), QStringLiteral("head,頭\r\n"));
            test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\nUnit3\r\n"));
        },
        Action::SameOrder, Expect::Kept, {} });
    table.push_back({ "the follow-up's lock as a link",
        [](const Outside& outside) { plantLink(outside.secret(), QStringLiteral("follow/sets.txt.lock")); },
        Action::Reorder, Expect::Unchanged, expectNotice });
    table.push_back({ "the follow-up's lock as a folder",
        [](const Outside&) {
            QVERIFY(QDir().mkpath(QStringLiteral("follow/sets.txt.lock")));
            asClassmate(QStringLiteral("follow/sets.txt.lock"));
        },
        Action::Reorder, Expect::Unchanged, expectNotice });
    table.push_back({ "the follow-up's lock as a named pipe",
        [](const Outside&) { plantPipe(QStringLiteral("follow/sets.txt.lock")); }, Action::Reorder, Expect::Unchanged,
        expectNotice });
    table.push_back({ "a list record as a link to a private file",
        [](const Outside& outside) { plantLink(outside.secret(), QStringLiteral("follow/lists/Unit1.txt")); },
        Action::EditWords, Expect::Unchanged, {} });

    // Records that make no sense are no records: nothing moves for them.
    const auto recordRow = [&](const char* name, const QString& path, const QByteArray& bytes) {
        table.push_back({ name, [path, bytes](const Outside&) { plantFile(path, bytes); }, Action::SameOrder,
            Expect::Unchanged, {} });
    };
    const QString sets = QStringLiteral("follow/sets.txt");
    recordRow("an empty sets record", sets, QByteArray());
    recordRow("a sets record of LF line ends", sets, "Unit2\nUnit1\n");
    recordRow("a sets record of one blank line", sets, "\r\n");
    recordRow("a sets record cut short", sets, "Unit2\r\nUni");
    const QString list = QStringLiteral("follow/lists/Unit1.txt");
    recordRow("an empty list record", list, QByteArray());
    recordRow("a list record of LF line ends", list, QStringLiteral("head\t頭\ncat\t猫\ndog\t犬\n").toUtf8());
    recordRow("a list record of one field a line", list, "head\r\ncat\r\ndog\r\n");
    table.push_back({ "a sets record of 400 MB",
        [](const Outside&) {
            QFile huge(QStringLiteral("follow/sets.txt"));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(400) << 20));
            huge.close();
            asClassmate(huge.fileName());
        },
        Action::SameOrder, Expect::Unchanged, {} });

    // Named pipes where the programs read.
    for (const char* path :
        { "follow/sets.txt", "follow/lists/Unit1.txt", "follow/pending/plan.txt", "follow/pending/forward.txt",
            "follow/deferred.txt", "follow/logs/太郎 0.log.txt", "follow/versions/Unit1/1.txt" })
        table.push_back({ path, [path](const Outside&) { plantPipe(QString::fromUtf8(path)); },
            QByteArray(path).startsWith("follow/lists") || QByteArray(path).startsWith("follow/logs")
                    || QByteArray(path).startsWith("follow/versions")
                ? Action::EditWords
                : Action::SameOrder,
            Expect::Kept, {} });
    // The follow-up's newer folders as links to a private folder: nothing is written there.
    for (const char* path : { "follow/logs", "follow/versions" })
        table.push_back(
            { path, [path](const Outside& outside) { plantLink(outside.folder(), QString::fromUtf8(path)); },
                Action::EditWords, Expect::Kept, {} });
    // A record of waiting files that names what is not a file of ours at a place: no record at all.
    table.push_back({ "a record of waiting files naming the problem list",
        [](const Outside&) {
            plantFile(QStringLiteral("follow/deferred.txt"), follow::encodeRecords({ { "問題.txt", "Unit1" } }));
        },
        Action::Reorder, Expect::Reordered, {} });

    // The learner's own files swapped for another account's links.
    table.push_back({ "a log as a link to a private file, backed up",
        [](const Outside& outside) { plantLink(outside.secret(), kLog0); }, Action::Backup, Expect::Kept,
        [](const QString& outcome) {
            QCOMPARE(outcome, QStringLiteral("not kept"));
            QVERIFY(!QFileInfo::exists(Backups::copyName(kLog0, 1)));
        } });

    // A lock that names somebody else's live process, made to look old: taken over as stale.
    table.push_back({ "a planted lock naming a live process of another account",
        [](const Outside&) {
            plantFile(QStringLiteral("follow/sets.txt.lock"),
                "1\ninit\n" + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n"
                    + QSysInfo::bootUniqueId() + "\n65534\n1\n");
            const struct timespec old[2] = { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
            QCOMPARE(::utimensat(AT_FDCWD, "follow/sets.txt.lock", old, AT_SYMLINK_NOFOLLOW), 0);
        },
        Action::Reorder, Expect::Reordered, {} });

    // Debris of a crash in follow/, a minute old: gone at the next start.
    table.push_back({ "a temporary file left in follow/lists",
        [](const Outside&) {
            test::writeBytes(QStringLiteral("follow/lists/.Unit1.txt.abc123.tmp"), "half");
            const struct timespec old[2] = { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
            QCOMPARE(::utimensat(AT_FDCWD, "follow/lists/.Unit1.txt.abc123.tmp", old, 0), 0);
        },
        Action::StartUp, Expect::Unchanged,
        [](const QString&) { QVERIFY(!QFileInfo::exists(QStringLiteral("follow/lists/.Unit1.txt.abc123.tmp"))); } });
    return table;
}

// The child: the learner's copy does the row's action and says how it went.
QString act(Action action)
{
    const auto said = [](const FollowOutcome& outcome) {
        if (!outcome.ok)
            return QStringLiteral("refused: ") + outcome.message;
        return outcome.notice.isEmpty() ? QStringLiteral("ok") : QStringLiteral("notice: ") + outcome.notice;
    };
    switch (action) {
    case Action::Reorder:
        return said(followProblemList({ QStringLiteral("Unit2"), QStringLiteral("Unit1") }));
    case Action::RemoveSet:
        return said(followProblemList({ QStringLiteral("Unit1") }));
    case Action::SameOrder: {
        const FollowOutcome sets = followProblemList({ QStringLiteral("Unit1"), QStringLiteral("Unit2") });
        return sets.ok ? said(followWordList(0, QStringLiteral("Unit1"))) : said(sets);
    }
    case Action::EditWords:
        return said(followWordList(0, QStringLiteral("Unit1")));
    case Action::Backup:
        return Backups::keep(kLog0) ? QStringLiteral("kept") : QStringLiteral("not kept");
    case Action::StartUp:
        return QStringLiteral("removed %1").arg(LeftoverFiles::removeIn(QStringLiteral(".")));
    }
    return {};
}

void applyBefore(Action action)
{
    switch (action) {
    case Action::Reorder:
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit2\r\nUnit1\r\n"));
        break;
    case Action::RemoveSet:
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
        break;
    case Action::EditWords:
        test::writeShiftJis(kList1, QStringLiteral("head,頭\r\nant,蟻\r\ndog,犬\r\ncat,猫\r\n"));
        break;
    default:
        break;
    }
}

QString describe(const Files& files)
{
    QStringList names;
    for (auto it = files.begin(); it != files.end(); ++it)
        names << QStringLiteral("%1 (%2 bytes)").arg(it.key()).arg(it.value().size());
    return names.join(QStringLiteral(", "));
}

QList<QByteArray> contents(const Files& files)
{
    QList<QByteArray> all = files.values();
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

class TestClassmateFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }
    void aClassmatesFilesNeverReachOutsideNorLoseAFile_data();
    void aClassmatesFilesNeverReachOutsideNorLoseAFile();
    void setNamesNeverShareAFileName_data();
    void setNamesNeverShareAFileName();
    void journalsNameOnlyFilesOfOurs_data();
    void journalsNameOnlyFilesOfOurs();
    void plantedLocksAgeLikeAnotherMachines_data();
    void plantedLocksAgeLikeAnotherMachines();
};

void TestClassmateFiles::aClassmatesFilesNeverReachOutsideNorLoseAFile_data()
{
    QTest::addColumn<int>("index");
    const std::vector<Row> table = rows();
    for (size_t i = 0; i < table.size(); ++i)
        QTest::newRow(table[i].name) << int(i);
}

void TestClassmateFiles::aClassmatesFilesNeverReachOutsideNorLoseAFile()
{
    QFETCH(int, index);
    const Row row = rows()[size_t(index)];
    test::FreshWorkDir dir;
    test::writeBytes(QStringLiteral("probe"), "");
    if (::lchown("probe", kNobody, kNobody) != 0)
        KURU_SKIP("another account's files need lchown, which only root may do here");
    QFile::remove(QStringLiteral("probe"));
    Outside outside;
    test::writeBytes(outside.secret(), "the learner's private file\n");
    QVERIFY(::chmod(QFile::encodeName(outside.secret()).constData(), 0600) == 0);
    QVERIFY(QDir().mkpath(outside.folder()));
    test::writeBytes(outside.folder() + QStringLiteral("/diary.txt"), "a private diary\n");
    const Files outsideBefore = filesUnder(outside.dir.path(), true);

    seedLearnerFolder();
    if (QTest::currentTestFailed())
        return;
    // A folder the classmate made, writable by everyone, as a class share is.
    QVERIFY(::chmod("follow", 0777) == 0);
    asClassmate(QStringLiteral("follow"));
    applyBefore(row.action);
    row.plant(outside);
    if (QTest::currentTestFailed())
        return;
    const Files learnerBefore = filesUnder(QStringLiteral("."), false);
    test::ChildProcess::Options options;
    options.workingDirectory = dir.path();
    options.keepErrors = true;
    test::ChildProcess child({ QStringLiteral("--act"), QString::number(int(row.action)) }, options);
    QVERIFY2(child.started(), qPrintable(child.errorString()));
    // Every step is bounded: a child still busy after this long hangs on something the classmate made.
    const int status = child.waitForExit(20000);
    const QString outcome = QString::fromUtf8(child.output()).trimmed();
    QVERIFY2(status == 0,
        qPrintable(QStringLiteral("the learner's copy ended with %1 (-1: it hung and was killed): %2 %3")
                       .arg(status)
                       .arg(outcome, QString::fromLocal8Bit(child.errors().right(1000)))));

    QCOMPARE(filesUnder(outside.dir.path(), true), outsideBefore);
    const Files learnerAfter = filesUnder(QStringLiteral("."), false);
    switch (row.expect) {
    case Expect::Unchanged:
        QVERIFY2(learnerAfter == learnerBefore,
            qPrintable(QStringLiteral("after: %1; before: %2 (%3)")
                           .arg(describe(learnerAfter), describe(learnerBefore), outcome)));
        break;
    case Expect::Reordered:
        QVERIFY2(learnerAfter == reorderedFrom(learnerBefore),
            qPrintable(QStringLiteral("after: %1; before: %2 (%3)")
                           .arg(describe(learnerAfter), describe(learnerBefore), outcome)));
        break;
    case Expect::Kept: {
        // Anything may have been put aside inside follow/, but nothing is lost.
        QList<QByteArray> all = contents(filesUnder(QStringLiteral("."), true));
        for (const QByteArray& content : contents(learnerBefore))
            QVERIFY2(all.removeOne(content),
                qPrintable(
                    QStringLiteral("a learner's file of %1 bytes is gone (%2)").arg(content.size()).arg(outcome)));
        break;
    }
    }
    if (row.check)
        row.check(outcome);
}

void TestClassmateFiles::setNamesNeverShareAFileName_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::newRow("an escape and what it escapes") << QStringLiteral("a%2Fb") << QStringLiteral("a/b");
    QTest::newRow("a percent sign and its escape") << QStringLiteral("100%") << QStringLiteral("100%25");
    QTest::newRow("dots and their escape") << QStringLiteral("..") << QStringLiteral("%2E%2E");
    QTest::newRow("a backslash and a slash") << QStringLiteral("a\\b") << QStringLiteral("a/b");
}

void TestClassmateFiles::setNamesNeverShareAFileName()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    const QString a = follow::fileNameFor(one);
    const QString b = follow::fileNameFor(other);
    QVERIFY2(a != b, qPrintable(a));
    for (const QString& name : { a, b }) {
        QVERIFY2(isPlainFileName(name), qPrintable(name));
        QVERIFY2(name != u"." && name != u"..", qPrintable(name));
    }
    QVERIFY(follow::asideFolderName(one) != follow::asideFolderName(other));
}

// What a journal may name: the files a follow-up moves or writes, and nothing else.
void TestClassmateFiles::journalsNameOnlyFilesOfOurs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ours");
    const std::vector<std::pair<const char*, bool>> paths = { { "太郎 0.log", true }, { "太郎 0.hst", true },
        { "ﾗﾝｸ3.txt", true }, { "backup/太郎 0.log.2", true }, { "follow/sets.txt", true },
        { "follow/lists/Unit1.txt", true }, { "follow/lists/Unit1%%2.txt", true },
        { "follow/versions/Unit1/3.txt", true }, { "follow/logs/太郎 0.log.txt", true },
        { "follow/aside/Unit1/太郎.log", true }, { "follow/aside/Unit1/太郎.log.version", true },
        { "follow/aside/Unit1/backup/太郎.log.1", true }, { "follow/leftover/太郎 4.log", true },
        { "/home/taro/.bashrc", false }, { "../secret", false }, { "follow/../../secret", false }, { ".bashrc", false },
        // The editor's save of 問題.txt moves and makes word lists in the journal of the files that follow.
        { "問題.txt", true }, { "Unit1.csv", true }, { ".csv", false }, { "follow/Unit1.csv", false },
        { "../Unit1.csv", false }, { "ログイン.txt", false }, { "follow/pending/0", false },
        { "follow/lists/a/b.txt", false }, { "follow/logs/太郎 0.hst.txt", false }, { "follow/logs/x.txt", false },
        { "follow/versions/Unit1/x.txt", false }, { "follow/versions/Unit1/0.txt", false }, { "follow", false },
        { "backup/太郎 0.log", false }, { "follow//sets.txt", false }, { "", false } };
    for (const auto& [path, ours] : paths)
        QTest::newRow(path) << QString::fromUtf8(path) << ours;
}

void TestClassmateFiles::journalsNameOnlyFilesOfOurs()
{
    QFETCH(QString, path);
    QFETCH(bool, ours);
    QCOMPARE(follow::isJournalPath(path), ours);
}

// Lock files are writable by every account: one that names a live process is believed only when
// that process is of this account and started when the lock says; any other ages like a lock from
// another machine.
void TestClassmateFiles::plantedLocksAgeLikeAnotherMachines_data()
{
    // The process that started this test (this account's), else the machine's first (init). Not this
    // test's own: a lock naming this very process that it does not hold is debris of its own.
    QTest::addColumn<bool>("ownProcess");
    QTest::addColumn<qint64>("account");
    QTest::addColumn<bool>("rightStart");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("taken");
    const qint64 self = qint64(::geteuid());
    const qint64 other = self == kNobody ? 0 : kNobody;
    QTest::newRow("another account's live process, fresh") << false << other << true << false << false;
    QTest::newRow("another account's live process, old") << false << other << true << true << true;
    QTest::newRow("a live process of this account named by another") << true << other << true << true << true;
    QTest::newRow("this account's process, another start, old") << true << self << false << true << true;
    QTest::newRow("this account's process as started, old") << true << self << true << true << false;
}

void TestClassmateFiles::plantedLocksAgeLikeAnotherMachines()
{
    QFETCH(bool, ownProcess);
    QFETCH(qint64, account);
    QFETCH(bool, rightStart);
    QFETCH(bool, old);
    QFETCH(bool, taken);
    test::FreshWorkDir dir;
    const qint64 pid = ownProcess ? qint64(::getppid()) : 1;
    QByteArray stat;
    QCOMPARE(readRegularFile("/proc/" + QByteArray::number(pid) + "/stat", 4096, &stat), 0);
    const QByteArray started = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
    QVERIFY(!started.isEmpty());
    QByteArray program;
    {
        QByteArray target(4096, '\0');
        const ssize_t length
            = ::readlink(("/proc/" + QByteArray::number(pid) + "/exe").constData(), target.data(), 4096);
        if (length > 0)
            program = target.left(length).mid(target.left(length).lastIndexOf('/') + 1);
    }
    const QString lock = QStringLiteral("太郎 0.log.lock");
    test::writeBytes(lock,
        QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
            + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n' + QByteArray::number(account) + '\n'
            + (rightStart ? started : started + "9") + '\n');
    if (old) {
        const struct timespec times[2] = { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), times, 0), 0);
    }
    LockFile file(QStringLiteral("太郎 0.log"), 60000);
    QCOMPARE(file.tryLock(0), taken);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--act") == 0) {
        std::printf("%s\n", act(Action(QByteArray(argv[2]).toInt())).toUtf8().constData());
        return 0;
    }
    TestClassmateFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classmate_files.moc"
