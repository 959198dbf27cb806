// Files that outlive a crash: a child process saves a progress log, the user list or a
// high-score file over and over through the programs' own save code and is killed with SIGKILL
// at random moments; every file afterwards holds exactly one complete version.
//
// The same executable is the child: started with "--save-loop <kind>", it saves two versions of
// one file in turn for ever, writing one byte to stdout after each completed save. Started with
// "--follow-loop <kind>", it edits a word list or 問題.txt back and forth and has every learner's
// files follow each edit: a kill leaves each file old or new, and the next opening finishes the
// follow-up so that every file and the record agree again.
//
// Started with "--stop-before-rename <file>", it saves the progress log once and stops just before the rename
// onto <file>, its temporary file written and locked, until it is killed.
//
// The temporary files such kills leave are what each program's start removes, and only those.
#include "backups.h"
#include "child_process.h"
#include "fake_drill_view.h"
#include "follow_journal.h"
#include "follow_store.h"
#include "game_settings.h"
#include "high_scores.h"
#include "leftover_files.h"
#include "progress_follow.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "system_calls.h"
#include "test_files.h"
#include "user_names.h"
#include "word_deck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

using namespace kuru;

namespace {

const QStringList kKinds = { QStringLiteral("log"), QStringLiteral("users"), QStringLiteral("scores") };

// The drill window's deck and its unload, as the drill program keeps them.
struct DeckRig {
    DeckRig()
    {
        settings.UserName = QStringLiteral("太郎");
        settings.SetName = QStringLiteral("中学英単語1");
        settings.SetIndex = 2;
    }
    drill::DrillData data;
    drill::DrillSettings settings;
    test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
    test::FakeDrillView view;
    drill::QuestionCycle cycle { data, settings, toolkit, view };
    drill::WordDeck deck { data, settings, toolkit, view };
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
};

struct Saver {
    explicit Saver(const QString& fileKind)
        : kind(fileKind)
    {
    }

    QString kind;
    std::unique_ptr<DeckRig> deck = std::make_unique<DeckRig>();
    jump::HighScoreTable table;
    jump::GameSettings game;

    QString fileName() const
    {
        if (kind == u"log")
            return deck->deck.progressLogName();
        if (kind == u"users")
            return QString::fromUtf8(drill::kUserListFile);
        return jump::highScoreFileName(game.SetIndex);
    }

    // Two versions of different lengths, so a file mixed from both cannot pass for either.
    void save(int version)
    {
        if (kind == u"log") {
            // One opening per save, as the drill window has.
            deck = std::make_unique<DeckRig>();
            DeckRig& rig = *deck;
            rig.data.DeckLoaded = true;
            rig.settings.LastIndex = version == 0 ? 300 : 500;
            for (int i = 0; i <= rig.settings.LastIndex; ++i)
                rig.data.Levels[i] = qint16((i + version) % 5 + 1);
            rig.session.startSaving(rig.deck.progressLogName(), rig.settings.LastIndex);
            rig.session.unload();
        } else if (kind == u"users") {
            QStringList names;
            for (int i = 0; i < (version == 0 ? 40 : 70); ++i)
                names << (version == 0 ? QStringLiteral("利用者%1") : QStringLiteral("ユーザー %1, さん")).arg(i);
            drill::writeUserList(names);
        } else {
            for (int r = 0; r < jump::HighScoreTable::TableRows; ++r) {
                table.Names[r]
                    = version == 0 ? QStringLiteral("一郎%1").arg(r) : QStringLiteral("ハイスコア名人 %1 号").arg(r);
                table.Scores[r] = version == 0 ? 900 - 200 * r : 123456 - 1000 * r;
            }
            test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
            table.Save(toolkit, game);
        }
    }
};

[[noreturn]] void saveLoop(const QString& kind)
{
    Saver saver(kind);
    for (int version = 1;; version ^= 1) {
        saver.save(version);
        test::tellParent();
    }
}

// The rename onto this name waits for the kill instead of happening.
QByteArray g_stopBefore;

[[noreturn]] void stopBeforeRename(const QString& file)
{
    g_stopBefore = QFile::encodeName(QFileInfo(file).fileName());
    static SystemCalls calls = libcSystemCalls();
    // The rename names the file in its folder.
    calls.renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
        if (g_stopBefore == to) {
            test::tellParent();
            for (;;)
                ::pause();
        }
        return libcSystemCalls().renameat(fromFolder, from, toFolder, to);
    };
    useSystemCalls(&calls);
    Saver saver(QStringLiteral("log"));
    saver.save(1);
    std::_Exit(3); // the rename never came
}

// Files in the folder whose names start with a dot, as ls -A shows them.
QStringList hiddenIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return !name.startsWith(u'.'); });
    return names;
}

// Sets the file's time as if it was last written that long ago.
bool makeOld(const QString& path, int seconds = 2 * LeftoverFiles::MinimumAgeSeconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}

// ---- the follow-ups ----

using Files = QMap<QString, QByteArray>;

const QString kSet = QStringLiteral("単語");
const QStringList kLearners = { QStringLiteral("太郎"), QStringLiteral("花子"), QStringLiteral("次郎") };

QByteArray levelBytes(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

// The two versions of the word list: the second has a word inserted and two words swapped, so
// following it moves every level after the heading.
QString wordList(int version)
{
    QString text = QStringLiteral("head,見出し\r\n");
    if (version == 1)
        text += QStringLiteral("new,新しい\r\n");
    for (int i = 1; i <= 40; ++i) {
        const int word = version == 1 && i <= 2 ? 3 - i : i;
        text += QStringLiteral("w%1,意味%1\r\n").arg(word);
    }
    return text;
}

// What the folder holds in each version, besides the record.
Files wordFiles(int version)
{
    Files files;
    for (int u = 0; u < kLearners.size(); ++u) {
        QList<int> levels { 1 };
        if (version == 1)
            levels.append(2);
        for (int i = 1; i <= 40; ++i) {
            const int word = version == 1 && i <= 2 ? 3 - i : i;
            levels.append((word + u) % 5 + 1);
        }
        files.insert(kLearners[u] + QStringLiteral(" 0.log"), levelBytes(levels));
    }
    return files;
}

const QList<QStringList> kOrders = { { "A", "B", "C" }, { "C", "A", "B" } };

Files setFiles(int version)
{
    Files files;
    const QStringList& order = kOrders[version];
    for (int place = 0; place < order.size(); ++place) {
        const QByteArray set = order[place].toUtf8();
        for (const QString& user : kLearners) {
            files.insert(QStringLiteral("%1 %2.log").arg(user).arg(place), "log of " + set + ' ' + user.toUtf8());
            files.insert(QStringLiteral("%1 %2.hst").arg(user).arg(place), "history of " + set + ' ' + user.toUtf8());
        }
        files.insert(QStringLiteral("ﾗﾝｸ%1.txt").arg(place), "scores of " + set);
    }
    return files;
}

// One edit and its follow-up, as the set selection meets it.
bool followVersion(const QString& kind, int version)
{
    FollowOutcome outcome;
    if (kind == u"words") {
        test::writeShiftJis(kSet + QStringLiteral(".csv"), wordList(version));
        outcome = followWordList(0, kSet);
    } else {
        outcome = followProblemList(kOrders[version]);
    }
    if (!outcome.ok)
        std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
    return outcome.ok;
}

void setUpVersion0(const QString& kind)
{
    const Files files = kind == u"words" ? wordFiles(0) : setFiles(0);
    for (auto it = files.begin(); it != files.end(); ++it)
        test::writeBytes(it.key(), it.value());
    if (kind == u"words")
        test::writeShiftJis(kSet + QStringLiteral(".csv"), wordList(0));
    followVersion(kind, 0); // makes the record
}

// The learners' files and the record, by path; the backups are the save tests' business.
Files followedFiles()
{
    Files files;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(2);
        // A killed copy's lock files stay until the next copy finds them stale.
        if (!path.startsWith(u"backup/") && !path.endsWith(u".csv") && !path.endsWith(u".lock")
            && !path.endsWith(u".rmlock"))
            files.insert(path, test::readBytes(path));
    }
    return files;
}

[[noreturn]] void followLoop(const QString& kind)
{
    for (int version = 1;; version ^= 1) {
        if (!followVersion(kind, version))
            ::_exit(3);
        test::tellParent();
    }
}

int soakKills()
{
    // The full soak is for a developer's run; CI runs a bounded sample of the same test.
    return qEnvironmentVariable("KURUMINA_SOAK") == u"full" ? 300 : 25;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }
    void everyKillLeavesOneWholeVersion_data();
    void everyKillLeavesOneWholeVersion();
    void leftoversOfKillsGoAtTheNextStart();
    void killedFollowUpLeavesOldOrNew_data();
    void killedFollowUpLeavesOldOrNew();
};

void TestCrashSafety::everyKillLeavesOneWholeVersion_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : kKinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestCrashSafety::everyKillLeavesOneWholeVersion()
{
    QFETCH(QString, kind);
    test::WorkDir dir;
    Saver saver(kind);
    const QString name = saver.fileName();

    // The two versions as the save code writes them, and how long one save takes here.
    saver.save(1);
    const QByteArray second = test::readBytes(name);
    QElapsedTimer timer;
    timer.start();
    const int timedSaves = 20;
    for (int i = 0; i < timedSaves; ++i)
        saver.save(0);
    const qint64 saveNs = qMax<qint64>(timer.nsecsElapsed() / timedSaves, 1000);
    const QByteArray first = test::readBytes(name);
    QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
    const QList<QByteArray> versions = { first, second };

    const int kills = soakKills();
    int endedOnSecond = 0;
    QRandomGenerator random(20261212u + quint32(kind.size()));
    // Where the kills land depends on how the two processes are scheduled; on a busy machine the
    // first few dozen can all leave the same version, so the run goes on, up to eight times as
    // long, until both versions have been left behind.
    const auto bothSeen = [&](int made) { return endedOnSecond > 0 && endedOnSecond < made; };
    int k = 0;
    for (; k < kills || (!bothSeen(k) && k < 8 * kills); ++k) {
        test::ChildProcess::Options options;
        options.workingDirectory = dir.path();
        options.keepErrors = true;
        test::ChildProcess child({ QStringLiteral("--save-loop"), kind }, options);
        QVERIFY2(child.started(), qPrintable(child.errorString()));
        // One or two saves done, so either version can stand when the kill comes; the kill then
        // lands anywhere in the next few saves: the wait is spun over a random share of three save
        // times rather than slept, so every phase of a save gets hit.
        const int done = 1 + int(random.bounded(2));
        QVERIFY2(child.waitForBytes(done), "the child stopped saving");
        const qint64 spin = qint64(random.bounded(3.0 * double(saveNs)));
        QElapsedTimer spun;
        spun.start();
        while (spun.nsecsElapsed() < spin) { }
        QVERIFY(child.kill());

        const QByteArray left = test::readBytes(name);
        QVERIFY2(versions.contains(left),
            qPrintable(
                QStringLiteral("kill %1: %2 holds %3 bytes of neither version").arg(k).arg(name).arg(left.size())));
        endedOnSecond += left == second ? 1 : 0;
        for (int generation = 1; generation <= Backups::Generations; ++generation) {
            const QString copy = Backups::copyName(name, generation);
            if (test::fileExists(copy))
                QVERIFY2(versions.contains(test::readBytes(copy)),
                    qPrintable(QStringLiteral("kill %1: %2 is damaged").arg(k).arg(copy)));
        }
    }
    // Both versions were left behind at some kills, so the kills did land while files were replaced.
    QVERIFY2(
        bothSeen(k), qPrintable(QStringLiteral("%1 of %2 kills left the second version").arg(endedOnSecond).arg(k)));
    // A kill between the writing aside and the rename leaves that unfinished file behind under
    // its own name; it shows how many kills came in the middle of a save.
    const int caughtMidSave = int(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size()) - 1;
    qInfo("%s: %d kills survived, %d left the second version, %d left a file written aside", qPrintable(kind), k,
        endedOnSecond, caughtMidSave);
}

// Two real kills in the middle of a save leave a temporary file in backup/ (while the newest copy
// was being made) and one beside the log. While its writer lives the file stays, however old; a
// minute after the kill it goes; files of other names, links, folders and young files stay.
void TestCrashSafety::leftoversOfKillsGoAtTheNextStart()
{
    test::WorkDir dir;
    Saver saver(QStringLiteral("log"));
    const QString log = saver.fileName();
    saver.save(0);
    const QByteArray saved = test::readBytes(log);
    QCOMPARE(hiddenIn(dir.path()), QStringList());

    QStringList leftovers;
    for (const QString& target : { Backups::copyName(log, 1), log }) {
        test::ChildProcess::Options options;
        options.workingDirectory = dir.path();
        options.keepErrors = true;
        test::ChildProcess child({ QStringLiteral("--stop-before-rename"), target }, options);
        QVERIFY2(child.started(), qPrintable(child.errorString()));
        QVERIFY2(child.waitForBytes(1), qPrintable(QString::fromLocal8Bit(child.errors())));
        const QString folder = QFileInfo(target).path();
        QStringList written = hiddenIn(folder);
        QCOMPARE(written.size(), 1);
        const QString temporary = folder + u'/' + written.first();
        QVERIFY2(LeftoverFiles::isTemporaryName(written.first()), qPrintable(temporary));
        // The writer lives and holds its lock: even an old-looking file is not touched.
        QVERIFY(makeOld(temporary));
        QCOMPARE(LeftoverFiles::removeIn(dir.path()), 0);
        QVERIFY(test::fileExists(temporary));
        QVERIFY(child.kill());
        QVERIFY(makeOld(temporary, 0)); // as just after the kill
        leftovers << temporary;
    }
    QCOMPARE(test::readBytes(log), saved);

    // Beside them: what the clean-up must leave alone, each with an old time.
    const QStringList others
        = { QStringLiteral(".notes.txt"), QStringLiteral("memo.tmp"), QStringLiteral(".太郎 2.log.ABC.tmp"),
              QStringLiteral(".太郎 2.log.abc.tmp.bak"), QStringLiteral("backup/.太郎 2.log.1.tmp~") };
    for (const QString& name : others) {
        test::writeBytes(name, "keep");
        QVERIFY(makeOld(name));
    }
    QVERIFY(QDir::current().mkdir(QStringLiteral(".ﾗﾝｸ0.txt.q1.tmp"))); // a folder of the pattern
    QVERIFY(QFile::link(log, QStringLiteral(".ﾗﾝｸ0.txt.q2.tmp"))); // a link of the pattern, to the log
    for (const char* name : { ".ﾗﾝｸ0.txt.q1.tmp", ".ﾗﾝｸ0.txt.q2.tmp" }) {
        const timespec old[2] = { { ::time(nullptr) - 600, 0 }, { ::time(nullptr) - 600, 0 } };
        QCOMPARE(::utimensat(AT_FDCWD, name, old, AT_SYMLINK_NOFOLLOW), 0);
    }
    test::writeBytes(QStringLiteral(".ﾗﾝｸ0.txt.q3.tmp"), "being written"); // young: a save may be at it
    QStringList keptHere = { QStringLiteral(".notes.txt"), QStringLiteral(".太郎 2.log.ABC.tmp"),
        QStringLiteral(".太郎 2.log.abc.tmp.bak"), QStringLiteral(".ﾗﾝｸ0.txt.q1.tmp"),
        QStringLiteral(".ﾗﾝｸ0.txt.q2.tmp"), QStringLiteral(".ﾗﾝｸ0.txt.q3.tmp") };
    keptHere.sort();

    // Just after the kills the leftovers are young, as a save's own file would be: they stay.
    QCOMPARE(LeftoverFiles::removeIn(dir.path()), 0);
    for (const QString& leftover : leftovers)
        QVERIFY(makeOld(leftover));
    QCOMPARE(LeftoverFiles::removeIn(dir.path()), leftovers.size());
    for (const QString& leftover : leftovers)
        QVERIFY2(!test::fileExists(leftover), qPrintable(leftover));
    QStringList left = hiddenIn(dir.path());
    left.sort();
    QCOMPARE(left, keptHere);
    QCOMPARE(hiddenIn(Backups::folderName()), QStringList { QStringLiteral(".太郎 2.log.1.tmp~") });
    for (const QString& name : others)
        QCOMPARE(test::readBytes(name), QByteArray("keep"));
    QCOMPARE(test::readBytes(log), saved);
}

void TestCrashSafety::killedFollowUpLeavesOldOrNew_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("word list") << QStringLiteral("words");
    QTest::newRow("問題.txt") << QStringLiteral("sets");
}

void TestCrashSafety::killedFollowUpLeavesOldOrNew()
{
    QFETCH(QString, kind);
    test::WorkDir dir;
    setUpVersion0(kind);
    QElapsedTimer timer;
    timer.start();
    const int timedRuns = 6;
    for (int i = 0; i < timedRuns; ++i)
        QVERIFY(followVersion(kind, (i + 1) % 2));
    const qint64 followNs = qMax<qint64>(timer.nsecsElapsed() / timedRuns, 1000);
    // Both whole states, each with its record, as an uninterrupted follow-up leaves them.
    QList<Files> states;
    for (int version : { 0, 1 }) {
        QVERIFY(followVersion(kind, version));
        states.append(followedFiles());
    }
    QVERIFY(states[0] != states[1]);

    // Fewer kills than the saves get: each run of the child follows a whole folder.
    const int kills = qMax(10, soakKills() / 2);
    int endedOnSecond = 0;
    int finishedAfterKill = 0;
    QRandomGenerator random(20261213u + quint32(kind.size()));
    const auto bothSeen = [&](int made) { return endedOnSecond > 0 && endedOnSecond < made; };
    int k = 0;
    for (; k < kills || (!bothSeen(k) && k < 8 * kills); ++k) {
        test::ChildProcess::Options options;
        options.workingDirectory = dir.path();
        options.keepErrors = true;
        test::ChildProcess child({ QStringLiteral("--follow-loop"), kind }, options);
        QVERIFY2(child.started(), qPrintable(child.errorString()));
        if (!child.waitForBytes(1 + int(random.bounded(2))))
            QFAIL(qPrintable(
                QStringLiteral("kill %1: the child stopped following: ").arg(k) + QString::fromUtf8(child.errors())));
        const qint64 spin = qint64(random.bounded(2.0 * double(followNs)));
        QElapsedTimer spun;
        spun.start();
        while (spun.nsecsElapsed() < spin) { }
        QVERIFY(child.kill());

        // Each file where the programs read it holds one whole version of what belongs there.
        const Files left = followedFiles();
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (it.key().startsWith(u"follow/pending/"))
                continue;
            QVERIFY2(states[0].value(it.key()) == it.value() || states[1].value(it.key()) == it.value(),
                qPrintable(QStringLiteral("kill %1: %2 holds neither version").arg(k).arg(it.key())));
        }
        finishedAfterKill += QDir(follow::pendingFolderName()).exists() ? 1 : 0;
        // The next opening finishes what was begun: then every file and the record agree.
        QCOMPARE(follow::recover(), 0);
        const Files after = followedFiles();
        QVERIFY2(after == states[0] || after == states[1],
            qPrintable(QStringLiteral("kill %1: the folder is a mix of both versions").arg(k)));
        endedOnSecond += after == states[1] ? 1 : 0;
        // A kill while a lock file was being made leaves it without its holder's name, which
        // counts as held until it is StaleMs old: the lock tests' business. Every lock file here
        // is the dead child's, so the next child need not wait that out.
        QDirIterator locks(QStringLiteral("."), { QStringLiteral("*.lock") }, QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (locks.hasNext())
            QFile::remove(locks.next());
    }
    QVERIFY2(
        bothSeen(k), qPrintable(QStringLiteral("%1 of %2 kills left the second version").arg(endedOnSecond).arg(k)));
    qInfo("%s: %d kills, %d left the second version, %d came in the middle of a follow-up", qPrintable(kind), k,
        endedOnSecond, finishedAfterKill);
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--stop-before-rename") == 0)
        stopBeforeRename(QString::fromUtf8(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        saveLoop(QString::fromUtf8(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--follow-loop") == 0) {
        // The lock files name their program, so the child needs an application object.
        QCoreApplication app(argc, argv);
        followLoop(QString::fromUtf8(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
