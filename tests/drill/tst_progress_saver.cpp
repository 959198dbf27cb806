// The progress log's saves between the drill window's opening and its closing: which changes make
// a save due, that a tick writes exactly the levels of that moment, that the backups still hold the
// versions from before the opening, that a failed save shows nothing and is tried again, and that
// the closing save never meets a save in progress. The timer's tick is called directly.
#include "backups.h"
#include "drill_harness.h"
#include "main_form.h"
#include "question_cycle_rig.h"
#include "records.h"
#include "skip.h"
#include "test_files.h"
#include "word_deck.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kList = QStringLiteral("Unit1.csv");
const QString kLog = QStringLiteral("Taro 2.log");
const QList<int> kLevels = { 2, 3, 3, 4, 5, 1, 2, 3, 3, 1, 1, 5 };

struct Rig : test::QuestionCycleRig {
    Rig() { test::seedTarosSet2(settings, tk, kLevels); }
    QByteArray logNow() const { return test::readBytes(kLog); }
    QByteArray levelsNow() const { return test::levelLog(test::levelsOf(data, settings.LastIndex)); }

    // The window's load and unload: the saves in between start once the deck is loaded and stop
    // before the closing save.
    bool load() { return session.load(); }
    void unload() { session.unload(); }

    WordDeck deck { data, settings, tk, view };
    DrillSession session { data, settings, deck, cycle, tk, view };
    ProgressSaver& saver = session.saver();
};

// Every file of the working folder and its backup folder, by name.
// The working folder's files but the history, whose record carries the clock's time, and the lock the
// open deck holds on its set: both have tests of their own.
QStringList filesAside()
{
    QStringList names = QDir::current().entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& name) { return name.endsWith(u".hst") || name.endsWith(u".lock"); });
    return names;
}

QMap<QString, QByteArray> folderContents()
{
    QMap<QString, QByteArray> files;
    for (const QString& name : filesAside())
        files[name] = test::readBytes(name);
    for (const QString& name : QDir(Backups::folderName()).entryList(QDir::Files | QDir::Hidden))
        files[Backups::folderName() + u'/' + name] = test::readBytes(Backups::folderName() + u'/' + name);
    return files;
}

} // namespace

class TestProgressSaver : public QObject, protected test::DrillCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }
    void tickWritesTheLevelsOfItsMoment();
    void filesEndAsWithoutSavesBetween_data();
    void filesEndAsWithoutSavesBetween();
    void failedSaveShowsNothingAndIsTriedAgain();
    void closingSaveNeverMeetsASaveInProgress();
    void everyLevelChangeIsSaved_data();
    void everyLevelChangeIsSaved();
    void aLogSwappedForAnotherAccountsLinkKeepsTheAnswersApart();
};

void TestProgressSaver::tickWritesTheLevelsOfItsMoment()
{
    test::FreshWorkDir dir;
    Rig rig;
    QVERIFY(rig.load());
    const QByteArray before = rig.logNow();

    // Nothing changed: no save is due, and a tick writes nothing.
    QVERIFY(!rig.saver.noteLevels());
    rig.saver.tick();
    rig.saver.waitIdle();
    QCOMPARE(rig.saver.savesWritten(), 0);
    QCOMPARE(rig.logNow(), before);

    // Three changes before the tick share one save, which holds the last of them.
    rig.data.Levels[3] = 1;
    QVERIFY(rig.saver.noteLevels());
    rig.data.Levels[3] = 2;
    rig.data.Levels[11] = 4;
    rig.saver.tick();
    rig.data.Levels[7] = 5; // after the tick: waits for the next one
    rig.saver.waitIdle();
    QCOMPARE(rig.saver.savesWritten(), 1);
    rig.data.Levels[7] = 3;
    QByteArray expected = test::levelLog({ 2, 3, 3, 2, 5, 1, 2, 3, 3, 1, 1, 4 });
    QCOMPARE(rig.logNow(), expected);
    QCOMPARE(rig.levelsNow(), expected);
    QVERIFY(!rig.saver.noteLevels());

    rig.data.Levels[0] = 1;
    QVERIFY(rig.saver.noteLevels());
    rig.saver.tick();
    rig.saver.waitIdle();
    QCOMPARE(rig.saver.savesWritten(), 2);
    QCOMPARE(rig.logNow(), rig.levelsNow());

    // After the closing save nothing more is saved in between.
    rig.unload();
    const QByteArray closed = rig.logNow();
    rig.data.Levels[1] = 5;
    QVERIFY(!rig.saver.noteLevels());
    rig.saver.tick();
    rig.saver.waitIdle();
    QCOMPARE(rig.logNow(), closed);
    QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
}

void TestProgressSaver::filesEndAsWithoutSavesBetween_data()
{
    QTest::addColumn<int>("savesBetween");
    QTest::addColumn<bool>("olderBackup");
    for (int saves : { 0, 1, 3 })
        for (bool older : { false, true })
            QTest::addRow("%d saves between%s", saves, older ? ", an older backup" : "") << saves << older;
}

// The backups hold the versions from before the window opened however many saves came between,
// so a drill leaves every file as the closing save alone would have left it.
void TestProgressSaver::filesEndAsWithoutSavesBetween()
{
    QFETCH(int, savesBetween);
    QFETCH(bool, olderBackup);
    test::FreshWorkDir dir;
    Rig rig;
    if (olderBackup) {
        QVERIFY(QDir::current().mkdir(Backups::folderName()));
        test::writeBytes(Backups::copyName(kLog, 1), test::levelLog({ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 }));
    }
    QVERIFY(rig.load());
    const QByteArray opened = rig.logNow();
    const QList<int> finalLevels = { 1, 1, 3, 4, 5, 1, 2, 3, 3, 1, 2, 5 };
    for (int s = 0; s < savesBetween; ++s) {
        rig.data.Levels[s] = qint16(rig.data.Levels[s] % 5 + 1);
        rig.saver.tick();
        rig.saver.waitIdle();
    }
    QCOMPARE(rig.saver.savesWritten(), savesBetween);
    for (int i = 0; i < finalLevels.size(); ++i)
        rig.data.Levels[i] = qint16(finalLevels[i]);
    rig.unload();

    QMap<QString, QByteArray> expected;
    expected[kList] = test::shiftJis(test::numberedWords(kLevels.size()));
    expected[kLog] = test::levelLog(finalLevels);
    expected[Backups::copyName(kLog, 1)] = opened;
    if (olderBackup)
        expected[Backups::copyName(kLog, 2)] = test::levelLog({ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 });
    QCOMPARE(folderContents(), expected);
    QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
}

// The file layer fails the next save; no dialog comes (the scripted toolkit expects none), the log
// stays whole, and the next handler makes the save due again though no level moved since.
void TestProgressSaver::failedSaveShowsNothingAndIsTriedAgain()
{
    test::FreshWorkDir dir;
    Rig rig;
    QVERIFY(rig.load());
    const QByteArray before = rig.logNow();
    for (FileOp op : { FileOp::Open, FileOp::Write, FileOp::Close })
        FileFaults::failAt(op, FileFaults::count(op) + 1, failure::DiskNotReady);

    for (int attempt = 0; attempt < 3; ++attempt) {
        rig.data.Levels[5] = 4;
        QVERIFY(rig.saver.noteLevels());
        rig.saver.tick();
        rig.saver.waitIdle();
        QVERIFY(rig.saver.lastSaveFailed());
        QCOMPARE(rig.logNow(), before);
    }
    QVERIFY(rig.saver.noteLevels());
    rig.saver.tick();
    rig.saver.waitIdle();
    QVERIFY(!rig.saver.lastSaveFailed());
    QCOMPARE(rig.logNow(), rig.levelsNow());
    QCOMPARE(filesAside(), QStringList({ kLog, kList }));
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
}

// While the window was open, another account put a link to a file of the learner's own in the log's
// place. The closing save neither writes through it nor loses the session: the answers go beside
// the backups and the learner is told where.
void TestProgressSaver::aLogSwappedForAnotherAccountsLinkKeepsTheAnswersApart()
{
    test::FreshWorkDir dir;
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret"));
    test::writeBytes(secret, "the learner's private file\n");
    Rig rig;
    QVERIFY(rig.load());
    rig.data.Levels[5] = 4;
    QVERIFY(QFile::remove(kLog));
    QVERIFY(QFile::link(secret, kLog));
    if (::lchown(QFile::encodeName(kLog).constData(), 65534, 65534) != 0)
        KURU_SKIP("a link of another account needs lchown, which only root may do here");
    const QString apart = Backups::folderName() + QStringLiteral("/Taro 2.log.kept1");
    rig.tk.expectMessage(
        QStringLiteral("学習中に、この問題の学習の記録「%1」の場所が、ほかのユーザーが作ったリンクなど、"
                       "ふつうのファイルでないものに変わったため、「%1」に保存できませんでした。"
                       "\nこの回の答えは「%2」に残しました。")
            .arg(kLog, apart),
        QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
    const QByteArray answered = rig.levelsNow();
    rig.unload();
    QCOMPARE(test::readBytes(secret), QByteArray("the learner's private file\n"));
    QCOMPARE(test::readBytes(apart), answered);
    QVERIFY(QFileInfo(kLog).isSymLink());
    QVERIFY(!QFileInfo::exists(Backups::copyName(kLog, 1))
        || test::readBytes(Backups::copyName(kLog, 1)) != test::readBytes(secret));
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
}

// The closing save comes while the thread is held in the middle of writing the tick's levels (its
// records made, the file not yet replaced): the log always ends with the closing save's levels and
// nothing is left written aside.
void TestProgressSaver::closingSaveNeverMeetsASaveInProgress()
{
    test::FreshWorkDir dir;
    Rig rig;
    QSemaphore inTheMiddle;
    rig.saver.holdWritesUntilStop([&] { inTheMiddle.release(); });
    for (int round = 0; round < 10; ++round) {
        QVERIFY(rig.load());
        const int word = 1 + round % 11;
        rig.data.Levels[word] = qint16(rig.data.Levels[word] % 5 + 1); // a change, so the tick saves
        rig.saver.tick();
        QVERIFY2(inTheMiddle.tryAcquire(1, 10000), "the save never reached the middle of its write");
        rig.data.Levels[2] = qint16(rig.data.Levels[2] % 5 + 1);
        const QByteArray closing = rig.levelsNow();
        rig.unload();
        QCOMPARE(test::readBytes(kLog), closing);
        QCOMPARE(filesAside(), QStringList({ kLog, kList }));
    }
    QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
}

void TestProgressSaver::everyLevelChangeIsSaved_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("moves");
    QTest::newRow("YES") << QStringLiteral("yes") << true;
    QTest::newRow("NO") << QStringLiteral("no") << true;
    QTest::newRow("難度を上げる") << QStringLiteral("up") << true;
    QTest::newRow("難度を下げる") << QStringLiteral("down") << true;
    QTest::newRow("要注意単語") << QStringLiteral("caution") << true;
    QTest::newRow("答えの表示 alone") << QStringLiteral("show") << false;
    QTest::newRow("manual mode, then YES") << QStringLiteral("manual yes") << false;
}

// The real drill window: a command that moves a level starts the saver's timer, and its tick puts
// the window's levels on the disk; a command that moves none starts nothing.
void TestProgressSaver::everyLevelChangeIsSaved()
{
    QFETCH(QString, command);
    QFETCH(bool, moves);
    openCase();
    test::writeShiftJis(QStringLiteral("Unit1.csv"), test::numberedWords(12));
    const QList<int> levels = { 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3 };
    test::writeBytes(QStringLiteral("Taro 0.log"), test::levelLog(levels));
    m_app->Module1.UserName = QStringLiteral("Taro");
    m_app->Module1.SetName = QStringLiteral("Unit1");
    m_app->Module1.SetIndex = 0;
    m_app->Module1.TimeOption = 0;
    m_toolkit->randomFallback = [step = 0]() mutable { return double(step++ % 11) / 11.0; };
    m_app->program.handle([this] { m_app->drill.show(); });
    メインフォーム* form = m_app->drill.get();
    QVERIFY(form);
    QTimer* saveTimer = form->progressSaver().saveTimer();
    QVERIFY(!saveTimer->isActive());

    if (command == u"up" || command == u"down" || command.startsWith(u"manual"))
        form->menumode->trigger();
    QVERIFY(!saveTimer->isActive());
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    if (command.endsWith(u"yes"))
        QTest::mouseClick(form->Command2, Qt::LeftButton);
    else if (command == u"no")
        QTest::mouseClick(form->Command3, Qt::LeftButton);
    else if (command == u"up")
        form->menudifup->trigger();
    else if (command == u"down")
        form->menudifdown->trigger();
    else if (command == u"caution")
        form->menucaution->trigger();

    const QByteArray now = test::levelLog(test::levelsOf(*m_app->drillData, m_app->Module1.LastIndex));
    QCOMPARE(now != test::levelLog(levels), moves);
    QCOMPARE(saveTimer->isActive(), moves);
    QCOMPARE(saveTimer->interval(), ProgressSaver::SaveDelayMs);
    QVERIFY(saveTimer->isSingleShot());
    QVERIFY(QMetaObject::invokeMethod(saveTimer, "timeout"));
    form->progressSaver().waitIdle();
    QCOMPARE(test::readBytes(QStringLiteral("Taro 0.log")), now);
    QCOMPARE(form->progressSaver().savesWritten(), moves ? 1 : 0);
    // The in-between save kept no backup of its own beyond the version from before the opening.
    QCOMPARE(test::fileExists(Backups::copyName(QStringLiteral("Taro 0.log"), 1)), moves);
    QCOMPARE(test::fileExists(Backups::copyName(QStringLiteral("Taro 0.log"), 2)), false);
    verifyDialogsPlayed();
    closeCase();
}

QTEST_MAIN(TestProgressSaver)
#include "tst_progress_saver.moc"
