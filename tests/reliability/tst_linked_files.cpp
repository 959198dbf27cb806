// A working folder that other people can write to: a file the programs write may have been made a
// link to somebody's own file outside it, or a link to nowhere. Such files are refused with a
// message naming them and the outside stays as it was; a learner's own link keeps working. And a
// named pipe where a word list should be never holds a real program: it answers at once, and
// SIGTERM still ends it in order.
#include "backups.h"
#include "child_process.h"
#include "drill_app.h"
#include "fake_drill_view.h"
#include "game_form.h"
#include "game_settings.h"
#include "high_scores.h"
#include "jump_app.h"
#include "main_form.h"
#include "qt_toolkit.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "shared_folder.h"
#include "skip.h"
#include "study_history.h"
#include "termination.h"
#include "test_files.h"
#include "user_names.h"
#include "window_driving.h"
#include "word_deck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace kuru;

namespace {

enum class FileKind { ProgressLog, History, UserList, HighScores, Backup };
enum class LinkKind { OtherAccount, Dangling, Own };

constexpr uid_t kNobody = 65534;
const QString kLog = QStringLiteral("太郎 0.log");
const QString kHistory = QStringLiteral("太郎 0.hst");
const QString kUsers = QStringLiteral("ログイン.txt");
const QString kScores = QStringLiteral("ﾗﾝｸ0.txt");
const QString kBackupCopy = QStringLiteral("backup/太郎 0.log.1");
const QByteArray kOldHistoryLine = "\"2025/12/01 10:00:00\",5,10,5,0,0,4,0,0,0\r\n";
// The log's three words at level 2; its first line, the heading, is no word.
const QByteArray kNewHistoryLine = "\"2026/01/02 03:04:05\",0,0,0,0,0,3,0,0,0\r\n";

// The file each kind writes, and what its outside file holds before: content the program can
// read, in a form (LF, unquoted) that its own writing would change, so a write through shows.
QString fileOf(FileKind kind)
{
    switch (kind) {
    case FileKind::ProgressLog:
        return kLog;
    case FileKind::History:
        return kHistory;
    case FileKind::UserList:
        return kUsers;
    case FileKind::HighScores:
        return kScores;
    case FileKind::Backup:
        return kBackupCopy;
    }
    return {};
}

QByteArray outsideContent(FileKind kind)
{
    switch (kind) {
    case FileKind::ProgressLog:
        return "2\n1\n3\n4\n";
    case FileKind::History:
        return kOldHistoryLine;
    case FileKind::UserList:
        return test::shiftJis(QStringLiteral("\"太郎\"\n"));
    case FileKind::HighScores:
        return "\"a\",50\n\"b\",40\n\"c\",30\n\"d\",20\n\"e\",10\n";
    case FileKind::Backup:
        return "a file of somebody's\n";
    }
    return {};
}

class QuietScoreView : public jump::HighScoreView {
public:
    void showRow(int, const QString&, const QString&) override { }
    void markRow(int) override { }
};

// Opens and closes the drill window's deck for 太郎 and Unit1: the progress log and history written.
QString drillOpenAndClose(test::ScriptedToolkit& toolkit)
{
    drill::DrillData data;
    drill::DrillSettings settings;
    settings.SetName = QStringLiteral("Unit1");
    settings.UserName = QStringLiteral("太郎");
    settings.SetIndex = 0;
    test::FakeDrillView view;
    drill::QuestionCycle cycle(data, settings, toolkit, view);
    drill::WordDeck deck(data, settings, toolkit, view);
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
    if (!session.load())
        return QStringLiteral("refused: ") + toolkit.dialogLog.join(u'/');
    session.unload();
    return QStringLiteral("closed: ") + toolkit.dialogLog.join(u'/') + QStringLiteral(" history: ")
        + data.HistoryTrouble;
}

// Does what the programs do with a file of this kind and says how it went.
QString writeFileOfKind(FileKind kind)
{
    test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
    switch (kind) {
    case FileKind::ProgressLog:
    case FileKind::History:
        return drillOpenAndClose(toolkit);
    case FileKind::UserList: {
        drill::UserListChanges changes;
        changes.added << QStringLiteral("花子");
        const int failed = test::failureOf([&] { drill::saveUserListChanges(changes); });
        return failed == 0 ? QStringLiteral("saved") : refusedFileText(kUsers, failed);
    }
    case FileKind::HighScores: {
        jump::HighScoreTable table;
        jump::GameSettings settings;
        QuietScoreView view;
        try {
            table.Open(toolkit, settings, view);
        } catch (const ProgramEnded&) {
            return toolkit.dialogLog.join(u'/') + QStringLiteral("/ended");
        }
        table.Save(toolkit, settings);
        return toolkit.dialogLog.join(u'/');
    }
    case FileKind::Backup:
        return Backups::keep(kLog) ? QStringLiteral("kept") : QStringLiteral("not kept");
    }
    return {};
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestLinkedFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        FileFaults::reset();
        drill::HistoryClock::set([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    }
    void cleanup() { drill::HistoryClock::set({}); }

    void linkedFilesAreNotWrittenThrough_data();
    void linkedFilesAreNotWrittenThrough();
    void aLinkChainIsJudgedLinkByLink();
    void aHugeHistoryCostsOnlyItsRecord();
    void specialWordListNeverHoldsTheProgram_data();
    void specialWordListNeverHoldsTheProgram();
};

void TestLinkedFiles::linkedFilesAreNotWrittenThrough_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<LinkKind>("link");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QByteArray>("outsideAfter"); // empty: as it was

    const QString error = QStringLiteral("エラー|");
    const QString refusedLog = refusedFileText(kLog, failure::PathFileAccess);
    const QString refusedHistory = QStringLiteral("学習の記録「%1」に書き込めませんでした。").arg(kHistory)
        + refusedFileText(kHistory, failure::PathFileAccess);
    const QString closed = QStringLiteral("closed:  history: ");

    for (const auto& [link, name] : { std::pair { LinkKind::OtherAccount, "another account's link" },
             std::pair { LinkKind::Dangling, "dangling link" } }) {
        QTest::addRow("progress log, %s", name)
            << FileKind::ProgressLog << link << QStringLiteral("refused: ") + error + refusedLog << QByteArray();
        QTest::addRow("history, %s", name)
            << FileKind::History << link << QStringLiteral("closed:  history: ") + refusedHistory << QByteArray();
        QTest::addRow("user list, %s", name)
            << FileKind::UserList << link << refusedFileText(kUsers, failure::PathFileAccess) << QByteArray();
        QTest::addRow("backup copy, %s", name)
            << FileKind::Backup << link << QStringLiteral("not kept") << QByteArray();
    }
    // Another account's link, or one to nowhere, is not even read: the game names it and ends, as
    // for a named pipe.
    for (const LinkKind link : { LinkKind::OtherAccount, LinkKind::Dangling })
        QTest::addRow("high scores, %s", link == LinkKind::Dangling ? "dangling link" : "another account's link")
            << FileKind::HighScores << link
            << error + refusedFileText(kScores, failure::PathFileAccess) + QStringLiteral("/ended") << QByteArray();

    // The learner's own link is followed: the file it leads to is written as before.
    QTest::addRow("progress log, own link")
        << FileKind::ProgressLog << LinkKind::Own << closed << QByteArray("2\r\n1\r\n3\r\n4\r\n");
    QTest::addRow("history, own link") << FileKind::History << LinkKind::Own << closed
                                       << kOldHistoryLine + kNewHistoryLine;
    QTest::addRow("user list, own link") << FileKind::UserList << LinkKind::Own << QStringLiteral("saved")
                                         << test::shiftJis(QStringLiteral("\"太郎\"\r\n\"花子\"\r\n"));
    QTest::addRow("high scores, own link")
        << FileKind::HighScores << LinkKind::Own << QString()
        << QByteArray("\"a\",50\r\n\"b\",40\r\n\"c\",30\r\n\"d\",20\r\n\"e\",10\r\n");
    // A backup generation is moved by rename, never written into: the link moves to ".2".
    QTest::addRow("backup copy, own link")
        << FileKind::Backup << LinkKind::Own << QStringLiteral("kept") << QByteArray();
}

void TestLinkedFiles::linkedFilesAreNotWrittenThrough()
{
    QFETCH(FileKind, kind);
    QFETCH(LinkKind, link);
    QFETCH(QString, outcome);
    QFETCH(QByteArray, outsideAfter);

    // Somebody's folder outside the working folder, with one file of theirs in it.
    QTemporaryDir outer;
    const QString outside = outer.path() + QStringLiteral("/outside");
    const QString work = outer.path() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(outside) && QDir().mkpath(work + QStringLiteral("/backup")));
    const QString secret = outside + QStringLiteral("/secret");
    const QString nowhere = outside + QStringLiteral("/new");
    const QByteArray before = outsideContent(kind);
    test::writeBytes(secret, before);

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    test::writeBytes(
        QStringLiteral("Unit1.csv"), test::shiftJis(QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\nfox,狐\r\n")));
    if (kind != FileKind::ProgressLog)
        test::writeBytes(kLog, "2\r\n2\r\n2\r\n2\r\n");

    const QString name = fileOf(kind);
    QVERIFY(QFile::link(link == LinkKind::Dangling ? nowhere : secret, name));
    if (link == LinkKind::OtherAccount && ::lchown(QFile::encodeName(name).constData(), kNobody, kNobody) != 0)
        KURU_SKIP("a link of another account needs lchown, which only root may do here");
    struct stat st { };
    QCOMPARE(::lstat(QFile::encodeName(name).constData(), &st), 0);
    QCOMPARE(st.st_uid == ::geteuid(), link != LinkKind::OtherAccount);

    QCOMPARE(writeFileOfKind(kind), outcome);

    QCOMPARE(test::readBytes(secret), outsideAfter.isEmpty() ? before : outsideAfter);
    // Nothing made outside: no file at the dangling link's end, no temporary file beside the target.
    QCOMPARE(entriesOf(outside), QStringList { QStringLiteral("secret") });
    if (link != LinkKind::Own)
        QVERIFY2(QFileInfo(name).isSymLink(), "the refused link itself stays for its owner to see");
}

// Every link on the way counts: our own link to another account's link is refused, and a chain
// of our own links to an existing file is followed.
void TestLinkedFiles::aLinkChainIsJudgedLinkByLink()
{
    test::FreshWorkDir dir;
    test::writeBytes(QStringLiteral("real"), "x\r\n");
    QVERIFY(QFile::link(QStringLiteral("real"), QStringLiteral("theirs")));
    QVERIFY(QFile::link(QStringLiteral("theirs"), QStringLiteral("mine")));
    QVERIFY(QFile::link(QStringLiteral("mine"), QStringLiteral("mine again")));
    QCOMPARE(linkRefusal("mine again"), 0);
    QCOMPARE(linkRefusal("missing"), 0);
    if (::lchown("theirs", kNobody, kNobody) != 0)
        KURU_SKIP("a link of another account needs lchown, which only root may do here");
    QCOMPARE(linkRefusal("mine again"), ELOOP);
    RecordWriter writer;
    QCOMPARE(test::failureOf([&] { writer.create(QStringLiteral("mine again")); }), failure::PathFileAccess);
    QCOMPARE(test::readBytes(QStringLiteral("real")), QByteArray("x\r\n"));
}

// Before, a one-line history of a gigabyte was read whole at the drill's close: out of memory, an
// abort, and the set's lock left behind. Now only the history's record is given up, with its name.
void TestLinkedFiles::aHugeHistoryCostsOnlyItsRecord()
{
    test::FreshWorkDir dir;
    test::writeBytes(QStringLiteral("Unit1.csv"), test::shiftJis(QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\n")));
    test::writeBytes(kLog, "2\r\n2\r\n2\r\n");
    {
        QFile huge(kHistory);
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
    }
    test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
    QCOMPARE(drillOpenAndClose(toolkit),
        QStringLiteral("closed:  history: 学習の記録「%1」に書き込めませんでした。").arg(kHistory)
            + refusedFileText(kHistory, failure::TooLarge));
    QCOMPARE(QFileInfo(kHistory).size(), qint64(1) << 30);
    QCOMPARE(test::readBytes(kLog), QByteArray("2\r\n2\r\n2\r\n"));
    // No lock file left behind, no temporary file.
    QStringList entries = entriesOf(dir.path());
    entries.sort();
    QStringList expected { QStringLiteral("Unit1.csv"), QStringLiteral("backup"), kLog, kHistory };
    expected.sort();
    QCOMPARE(entries, expected);
}

// --- A real program over a named pipe --------------------------------------------------------

namespace {

// The drill or the game, as its main() builds it, opening its window on the set "Unit1".
int programChild(int argc, char** argv, const QByteArray& which)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QtToolkit toolkit;
    test::DialogReporter reporter;
    app.installEventFilter(&reporter);
    auto run = [&](auto& program, auto& settings, auto& window) {
        program.program.onNaturalEnd = [] { QCoreApplication::quit(); };
        Termination termination(program.program);
        settings.SetName = QStringLiteral("Unit1");
        settings.SetIndex = 0;
        QTimer::singleShot(0, &app, [&] {
            test::sayToParent("opening");
            program.program.handle([&] { window.show(); });
        });
        return app.exec();
    };
    if (which == "drill") {
        drill::DrillApp drill(toolkit);
        drill.Module1.UserName = QStringLiteral("Taro");
        return run(drill, drill.Module1, drill.drill);
    }
    jump::JumpApp game(toolkit);
    return run(game, game.Module1, game.game);
}

} // namespace

void TestLinkedFiles::specialWordListNeverHoldsTheProgram_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("drill") << QByteArray("drill");
    QTest::newRow("game") << QByteArray("game");
}

// Before, both programs blocked in open() on the pipe until somebody wrote to it, and SIGTERM
// waited with them. Now the pipe is refused with a message at once, and SIGTERM ends the program.
void TestLinkedFiles::specialWordListNeverHoldsTheProgram()
{
    QFETCH(QByteArray, program);
    test::FreshWorkDir dir;
    QCOMPARE(::mkfifo("Unit1.csv", 0666), 0);
    test::ChildProcess::Options options;
    options.workingDirectory = dir.path();
    options.offscreen = true;
    test::ChildProcess child({ QStringLiteral("--program-child"), QString::fromLatin1(program) }, options);
    QVERIFY2(child.started(), qPrintable(child.errorString()));
    const int opening = child.waitForLine("opening", 20000);
    QVERIFY2(opening >= 0, "the program did not start");
    const int dialog = child.waitForLine("dialog エラー", 10000);
    QVERIFY2(dialog >= 0, "no message about the pipe: the program is stuck in the word list's open");
    QVERIFY2(child.timeOfLine(dialog) - child.timeOfLine(opening) < 5000,
        qPrintable(
            QStringLiteral("the message came after %1 ms").arg(child.timeOfLine(dialog) - child.timeOfLine(opening))));
    QVERIFY(child.signal(SIGTERM));
    QCOMPARE(child.waitForExit(20000), 0); // -1: it did not end in time, or crashed
    struct stat st { };
    QCOMPARE(::lstat("Unit1.csv", &st), 0);
    QVERIFY2(S_ISFIFO(st.st_mode), "the pipe was replaced");
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--program-child") == 0)
        return programChild(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    TestLinkedFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linked_files.moc"
