// The ends that come from outside, tried on real processes: SIGTERM, SIGHUP and SIGINT close every
// window as its close box would (also while a dialog waits), the program ends with status 0 and
// every file holds what the learner did; and kill -9 in the middle of a drill costs no more than
// the answers of the last second, thanks to the saves between opening and closing.
//
// The same executable is the child: "--drill-child" runs the real drill window with the real
// toolkit and takes one-letter commands on stdin (y/n answer, b achievement box, r range dialog,
// z reset question), reporting "ready", "a <log bytes in hex>" after each answer, "dialog <title>"
// when a modal window shows and "d <log bytes in hex>" whenever the log on disk changes.
// "--game-child scores|game" opens the game's high-score window (with a score that asks for a
// name) or its game window; "--game-child entry" opens the high-score window with the name
// prompt answered "花子" at once.
#include "backups.h"
#include "child_process.h"
#include "drill_app.h"
#include "drill_data.h"
#include "game_form.h"
#include "jump_app.h"
#include "main_form.h"
#include "qt_toolkit.h"
#include "records.h"
#include "score_form.h"
#include "scripted_toolkit.h"
#include "termination.h"
#include "test_files.h"
#include "window_driving.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace kuru;

namespace {

const QString kLog = QStringLiteral("Taro 0.log");
constexpr int kWords = 200;

QByteArray startLevels()
{
    QByteArray bytes;
    for (int i = 0; i < kWords; ++i)
        bytes += QByteArray::number(2 + i % 3) + "\r\n";
    return bytes;
}

void writeDrillFiles()
{
    QString words;
    for (int i = 0; i < kWords; ++i)
        words += QStringLiteral("w%1,意味%1\r\n").arg(i);
    test::writeShiftJis(QStringLiteral("Unit1.csv"), words);
    test::writeBytes(kLog, startLevels());
}

QByteArray scoresBefore()
{
    return test::shiftJis(
        QStringLiteral("\"一郎\",500\r\n\"二郎\",400\r\n\"三郎\",300\r\n\"四郎\",200\r\n\"五郎\",100\r\n"));
}

int drillChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QtToolkit toolkit;
    drill::DrillApp drill(toolkit);
    drill.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    Termination termination(drill.program);
    test::DialogReporter reporter;
    app.installEventFilter(&reporter);

    drill.Module1.UserName = QStringLiteral("Taro");
    drill.Module1.SetName = QStringLiteral("Unit1");
    drill.Module1.SetIndex = 0;
    drill.Module1.TimeOption = 0;

    auto levelBytes = [&drill] {
        QByteArray bytes;
        for (int i = 0; i <= drill.Module1.LastIndex; ++i)
            bytes += QByteArray::number(drill.drillData->Levels[i]) + "\r\n";
        return bytes;
    };
    QByteArray onDisk = test::readBytes(kLog);
    QFileSystemWatcher watcher({ QDir::currentPath() });
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &app, [&onDisk] {
        QFile log(kLog);
        if (!log.open(QIODevice::ReadOnly))
            return;
        const QByteArray now = log.readAll();
        if (now != onDisk) {
            onDisk = now;
            test::sayToParent("d " + now.toHex());
        }
    });

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
        char command = 0;
        if (::read(STDIN_FILENO, &command, 1) != 1) {
            commands.setEnabled(false);
            return;
        }
        drill::メインフォーム* form = drill.drill.get();
        if (!form)
            return;
        switch (command) {
        case 'y':
        case 'n':
            form->Command1->click();
            (command == 'y' ? form->Command2 : form->Command3)->click();
            test::sayToParent("a " + levelBytes().toHex());
            break;
        case 'b':
            form->menuparso->trigger();
            break;
        case 'r':
            form->menurange->trigger();
            break;
        case 'z':
            form->menusyokika->trigger();
            break;
        default:
            break;
        }
    });

    QTimer::singleShot(0, &app, [&] {
        drill.program.handle([&] { drill.drill.show(); });
        test::sayToParent(drill.drill.get() ? "ready" : "refused");
    });
    return app.exec();
}

// The real toolkit, with the name prompt answered as a player typing "花子" would.
class NamingToolkit : public QtToolkit {
public:
    QString inputBox(const QString&, const QString&, int) override { return QStringLiteral("花子"); }
};

int gameChild(int argc, char** argv, const QByteArray& what)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    std::unique_ptr<QtToolkit> toolkit
        = what == "entry" ? std::make_unique<NamingToolkit>() : std::make_unique<QtToolkit>();
    jump::JumpApp game(*toolkit);
    game.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    Termination termination(game.program);
    test::DialogReporter reporter;
    app.installEventFilter(&reporter);
    game.Module1.SetName = QStringLiteral("Unit1");
    game.Module1.SetIndex = 0;
    game.Module1.Score = 250;
    QTimer::singleShot(0, &app, [&] {
        game.program.handle([&] {
            if (what == "scores" || what == "entry")
                game.highScores.show();
            else
                game.game.show();
        });
        test::sayToParent("ready");
    });
    return app.exec();
}

using test::ChildProcess;

// A drill or game child on the offscreen platform, in the case's working folder.
ChildProcess::Options childIn(const QString& dir)
{
    ChildProcess::Options options;
    options.workingDirectory = dir;
    options.offscreen = true;
    return options;
}

// The log bytes of an "a <hex>" or "d <hex>" line.
QByteArray hexOf(const ChildProcess& child, int line)
{
    return QByteArray::fromHex(child.lines()[line].mid(2));
}

// The second within which answers reach the disk is the plain build's promise; under the
// sanitizers on a loaded machine a save takes several times as long, so that build checks only
// that the log always holds one whole state the drill went through.
#ifdef KURUMINA_SANITIZED
constexpr bool kTimingBounds = false;
#else
constexpr bool kTimingBounds = true;
#endif

int soakRounds()
{
    return qEnvironmentVariable("KURUMINA_SOAK") == u"full" ? 60 : 6;
}

} // namespace

class TestOrderlyEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalEndsTheDrillInOrder_data();
    void signalEndsTheDrillInOrder();
    void signalEndsTheGameInOrder_data();
    void signalEndsTheGameInOrder();
    void killLosesAtMostTheLastSecond();
    void killKeepsTheEnteredHighScore();
    void fileSizeLimitFailsTheSaveInsteadOfTheProgram();
};

// A kill -9 while the table shows a new entry, before its window closes: the entry is on the disk.
void TestOrderlyEnd::killKeepsTheEnteredHighScore()
{
    test::WorkDir dir;
    test::writeShiftJis(
        QStringLiteral("Unit1.csv"), QStringLiteral("word,意味\r\napple,りんご\r\nbook,本\r\ncat,ねこ\r\n"));
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), scoresBefore());
    ChildProcess child({ QStringLiteral("--game-child"), QStringLiteral("entry") }, childIn(dir.path()));
    QVERIFY2(child.waitForLine("ready") >= 0, "the window did not open");
    QVERIFY(child.kill());
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")),
        test::shiftJis(
            QStringLiteral("\"一郎\",500\r\n\"二郎\",400\r\n\"三郎\",300\r\n\"花子\",250\r\n\"四郎\",200\r\n")));
}

void TestOrderlyEnd::fileSizeLimitFailsTheSaveInsteadOfTheProgram()
{
    test::FreshWorkDir dir;
    ChildProcess::Options options;
    options.keepErrors = true;
    ChildProcess child({ QStringLiteral("--size-limit-child") }, options);
    QCOMPARE(child.waitForExit(20000), 0);
    QCOMPARE(child.output(), QByteArray("failure 71\n"));
    QVERIFY(!test::fileExists(QStringLiteral("big.txt")));
}

void TestOrderlyEnd::signalEndsTheDrillInOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("waiting");
    const QList<std::pair<int, const char*>> signals_
        = { { SIGTERM, "SIGTERM" }, { SIGHUP, "SIGHUP" }, { SIGINT, "SIGINT" } };
    for (const auto& [number, name] : signals_) {
        QTest::addRow("%s, drilling", name) << number << QByteArray();
        QTest::addRow("%s, achievement box up", name) << number << QByteArray("b");
    }
    QTest::addRow("SIGTERM, range dialog up") << int(SIGTERM) << QByteArray("r");
    QTest::addRow("SIGHUP, reset question up") << int(SIGHUP) << QByteArray("z");
}

void TestOrderlyEnd::signalEndsTheDrillInOrder()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, waiting);
    test::WorkDir dir;
    writeDrillFiles();
    ChildProcess child({ QStringLiteral("--drill-child") }, childIn(dir.path()));
    QVERIFY2(child.waitForLine("ready") >= 0, "the drill window did not open");

    child.write("yynyny");
    int last = -1;
    for (int i = 0; i < 6; ++i)
        QVERIFY((last = child.waitForLine("a ")) >= 0);
    const QByteArray answered = hexOf(child, last);
    QVERIFY(answered != startLevels());
    if (!waiting.isEmpty()) {
        child.write(waiting);
        QVERIFY2(child.waitForLine("dialog ") >= 0, "no dialog came up");
    }

    QVERIFY(child.signal(signal));
    QCOMPARE(child.waitForExit(20000), 0); // -1: it crashed or did not end
    // Every answer is in the log, and the backup is the version from before the window opened.
    QCOMPARE(test::readBytes(kLog), answered);
    QCOMPARE(test::readBytes(Backups::copyName(kLog, 1)), startLevels());
    QVERIFY(!test::fileExists(Backups::copyName(kLog, 2)));
    // The orderly end is a close like any other: the history gains its record of this drill.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden),
        QStringList({ QStringLiteral("Taro 0.hst"), kLog, QStringLiteral("Unit1.csv") }));
    QCOMPARE(test::readBytes(QStringLiteral("Taro 0.hst")).count("\r\n"), qsizetype(1));
}

void TestOrderlyEnd::signalEndsTheGameInOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<QByteArray>("scoresAfter");
    // The name is asked when the signal comes: the question is answered as its close box would
    // (no name), and the table closes through its unload, which writes it.
    const QByteArray entered = test::shiftJis(
        QStringLiteral("\"一郎\",500\r\n\"二郎\",400\r\n\"三郎\",300\r\n\"\",250\r\n\"四郎\",200\r\n"));
    QTest::addRow("SIGTERM, name asked") << int(SIGTERM) << QByteArray("scores") << entered;
    QTest::addRow("SIGHUP, name asked") << int(SIGHUP) << QByteArray("scores") << entered;
    QTest::addRow("SIGINT, name asked") << int(SIGINT) << QByteArray("scores") << entered;
    QTest::addRow("SIGTERM, game window") << int(SIGTERM) << QByteArray("game") << scoresBefore();
    QTest::addRow("SIGINT, game window") << int(SIGINT) << QByteArray("game") << scoresBefore();
}

void TestOrderlyEnd::signalEndsTheGameInOrder()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, window);
    QFETCH(QByteArray, scoresAfter);
    test::WorkDir dir;
    test::writeShiftJis(
        QStringLiteral("Unit1.csv"), QStringLiteral("word,意味\r\napple,りんご\r\nbook,本\r\ncat,ねこ\r\n"));
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), scoresBefore());
    ChildProcess child({ QStringLiteral("--game-child"), QString::fromLatin1(window) }, childIn(dir.path()));
    QVERIFY2(child.waitForLine(window == "scores" ? "dialog " : "ready") >= 0, "the window did not open");

    QVERIFY(child.signal(signal));
    QCOMPARE(child.waitForExit(20000), 0); // -1: it crashed or did not end
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), scoresAfter);
}

// Rounds of answers with a kill -9 at a random moment: the log on disk is always one whole state
// the drill went through, never older than the answers given a second before the kill; and after
// a burst of answers the disk has them within a second.
void TestOrderlyEnd::killLosesAtMostTheLastSecond()
{
    const int rounds = soakRounds();
    QRandomGenerator random(20261213u);
    qint64 slowestSave = 0;
    int killedBeforeSave = 0;
    for (int round = 0; round < rounds; ++round) {
        test::WorkDir dir;
        writeDrillFiles();
        ChildProcess child({ QStringLiteral("--drill-child") }, childIn(dir.path()));
        QVERIFY2(child.waitForLine("ready") >= 0, "the drill window did not open");

        QList<QByteArray> states = { startLevels() };
        QList<qint64> answeredAt = { 0 };
        auto burst = [&](int answers) {
            QByteArray keys;
            for (int i = 0; i < answers; ++i)
                keys += random.bounded(2) ? 'y' : 'n';
            child.write(keys);
            for (int i = 0; i < answers; ++i) {
                const int line = child.waitForLine("a ");
                if (line < 0)
                    return false;
                states << hexOf(child, line);
                answeredAt << child.timeOfLine(line);
            }
            return true;
        };

        // A first burst, then the disk is watched until it holds the last of its answers.
        QVERIFY(burst(3 + int(random.bounded(4))));
        const qint64 lastAnswer = answeredAt.last();
        int saved = -1;
        while ((saved = child.waitForLine("d ", 5000)) >= 0 && hexOf(child, saved) != states.last()) { }
        QVERIFY2(saved >= 0, "the answers never reached the disk");
        const qint64 lag = child.timeOfLine(saved) - lastAnswer;
        slowestSave = qMax(slowestSave, lag);
        QVERIFY2(!kTimingBounds || lag < 1000,
            qPrintable(QStringLiteral("the disk had the answers only after %1 ms").arg(lag)));

        // A second burst, and the kill anywhere from at once to well after its save.
        QVERIFY(burst(1 + int(random.bounded(6))));
        child.listen(int(random.bounded(1200)));
        const qint64 killedAt = child.elapsed();
        QVERIFY(child.kill());

        // The oldest state the log may hold: the last answer given a second or more before the kill.
        int mustHave = 0;
        for (int i = 0; i < answeredAt.size(); ++i)
            if (kTimingBounds && answeredAt[i] <= killedAt - 1000)
                mustHave = i;
        const QByteArray left = test::readBytes(kLog);
        int found = -1;
        for (int i = states.size() - 1; i >= mustHave && found < 0; --i)
            if (states[i] == left)
                found = i;
        QVERIFY2(found >= 0,
            qPrintable(QStringLiteral("round %1: the log holds %2 bytes, no state from answer %3 on")
                           .arg(round)
                           .arg(left.size())
                           .arg(mustHave)));
        killedBeforeSave += found < states.size() - 1 ? 1 : 0;
    }
    qInfo("%d kills survived; %d came before the last answers were saved; slowest save %lld ms after the answer",
        rounds, killedBeforeSave, slowestSave);
}

// Under a file-size limit of a few bytes, a save past it must come back as a failure to report, not
// end the process through SIGXFSZ's default action.
int sizeLimitChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test::ScriptedToolkit toolkit;
    Program program(toolkit);
    Termination termination(program);
    const rlimit limit { 16, RLIM_INFINITY };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    try {
        RecordWriter writer;
        writer.create(QStringLiteral("big.txt"));
        for (int i = 0; i < 10; ++i)
            writer.writeRecord({ QStringLiteral("more than sixteen bytes") });
        writer.close();
    } catch (const FileFailure& failure) {
        std::printf("failure %d\n", failure.number);
        // The limit goes before the exit, where a leak checker may still write files of its own.
        const rlimit lifted { RLIM_INFINITY, RLIM_INFINITY };
        ::setrlimit(RLIMIT_FSIZE, &lifted);
        return 0;
    }
    return 2;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--size-limit-child") == 0)
        return sizeLimitChild(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--drill-child") == 0)
        return drillChild(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--game-child") == 0)
        return gameChild(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    TestOrderlyEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderly_end.moc"
