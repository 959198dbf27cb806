// A drill whose set was taken over by a copy on another machine while this copy was stopped or
// suspended: no later save writes the log over that copy's answers and its lock stays, this opening's
// levels are kept in a file of their own in the backup folder, and the learner is told where. A lock
// that merely aged while nobody came is taken back without a word. Another machine's copy is played
// by replacing the lock file as that copy does (a new file after removing the stale one).
#include "app_case.h"
#include "backups.h"
#include "drill_harness.h"
#include "drill_session.h"
#include "lock_file.h"
#include "main_form.h"
#include "question_cycle_rig.h"
#include "records.h"
#include "test_files.h"
#include "word_deck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kList = QStringLiteral("Unit1.csv");
const QString kLog = QStringLiteral("Taro 2.log");
const QString kLock = LockFile::lockFileName(kLog);
const QString kApart = QStringLiteral("backup/Taro 2.log.kept1");
const QList<int> kLevels = { 2, 3, 3, 4, 5, 1, 2, 3 };
const QByteArray kTheirLock = "4242\nkurumina\nclassroom-pc-7\n0123456789abcdef0123456789abcdef\nboot-id\n";

void setAge(const QString& name, qint64 seconds)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// What the copy on the other machine does once this one's lock went stale: removes it, makes its own
// and saves its learner's answers.
void anotherMachineTakesTheSet(const QByteArray& theirLevels)
{
    QVERIFY(QFile::remove(kLock));
    test::writeBytes(kLock, kTheirLock);
    test::writeBytes(kLog, theirLevels);
}

QString lostText()
{
    return QStringLiteral(
        "学習中に、この問題の学習の記録「Taro 2.log」がほかのクルミナさん（別のパソコンなど）で開かれました。\n"
        "あちらの答えを消さないように、ここからは「Taro 2.log」に保存しません。\n"
        "この回の答えは「backup/Taro 2.log.kept1」に残しました。");
}

struct Rig : test::QuestionCycleRig {
    Rig() { test::seedTarosSet2(settings, tk, kLevels); }
    QByteArray levelsNow() const { return test::levelLog(test::levelsOf(data, settings.LastIndex)); }
    // As the drill window loads, saves between answers and closes.
    bool load() { return session.load(); }
    // The saver's tick alone: the learner is told at the close, which these cases look at.
    void save()
    {
        session.saver().tick();
        session.saver().waitIdle();
    }
    void unload() { session.unload(); }
    void expectLost()
    {
        tk.expectMessage(lostText(), QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
    }

    WordDeck deck { data, settings, tk, view };
    DrillSession session { data, settings, deck, cycle, tk, view };
};

} // namespace

class TestLostLock : public QObject, protected test::DrillCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        FileFaults::reset();
        m_work = std::make_unique<test::FreshWorkDir>();
    }
    void cleanup() { m_work.reset(); }

    // Which save first finds the set taken: one between answers, or the closing one.
    void aSetTakenOverIsNeverWrittenAgain_data()
    {
        QTest::addColumn<bool>("savesBetween");
        QTest::newRow("found by a save between answers") << true;
        QTest::newRow("found by the closing save") << false;
    }
    void aSetTakenOverIsNeverWrittenAgain()
    {
        QFETCH(bool, savesBetween);
        Rig rig;
        QVERIFY(rig.load());
        rig.data.Levels[1] = 1;
        rig.save();
        QCOMPARE(test::readBytes(kLog), rig.levelsNow());

        const QByteArray theirs = test::levelLog({ 5, 5, 5, 5, 5, 5, 5, 5 });
        anotherMachineTakesTheSet(theirs);
        rig.data.Levels[2] = 1;
        if (savesBetween) {
            rig.save();
            QVERIFY(rig.session.saver().lockLost());
            QCOMPARE(test::readBytes(kApart), rig.levelsNow());
            rig.expectLost();
            rig.session.tellLostLock();
            QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
            // Every later save goes to the same file of its own, never to the log.
            rig.data.Levels[3] = 1;
            rig.save();
            QCOMPARE(test::readBytes(kApart), rig.levelsNow());
        } else {
            rig.expectLost();
        }
        QCOMPARE(test::readBytes(kLog), theirs);

        rig.data.Levels[4] = 1;
        const QByteArray last = rig.levelsNow();
        rig.unload(); // told once only: a second message would fail the script
        QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
        QCOMPARE(test::readBytes(kLog), theirs);
        QCOMPARE(test::readBytes(kApart), last);
        QCOMPARE(test::readBytes(kLock), kTheirLock);
        // The rotation of backups keeps the versions of the log as it was: the answers kept apart
        // are in no generation of it.
        QVERIFY(!QFileInfo::exists(QStringLiteral("backup/Taro 2.log.kept2")));
        QCOMPARE(QFileInfo(Backups::copyName(kLog, 1)).exists(), true);
        QVERIFY(test::readBytes(Backups::copyName(kLog, 1)) != last);
    }

    // The other machine's copy took the set, saved and closed before this one woke: its lock is
    // gone, and only the log tells that it was used. Its answers stay; this opening's go apart.
    void aSetUsedMeanwhileIsNoticedAfterItsUserLeft_data()
    {
        QTest::addColumn<bool>("savesBetween");
        QTest::newRow("found by a save between answers") << true;
        QTest::newRow("found by the closing save") << false;
    }
    void aSetUsedMeanwhileIsNoticedAfterItsUserLeft()
    {
        QFETCH(bool, savesBetween);
        Rig rig;
        QVERIFY(rig.load());
        rig.data.Levels[1] = 1;
        rig.save();
        const QByteArray theirs = test::levelLog({ 5, 5, 5, 5, 5, 5, 5, 5 });
        anotherMachineTakesTheSet(theirs);
        QVERIFY(QFile::remove(kLock)); // that copy closed
        rig.data.Levels[2] = 1;
        if (savesBetween) {
            rig.save();
            QVERIFY(rig.session.saver().lockLost());
            QCOMPARE(test::readBytes(kApart), rig.levelsNow());
        }
        rig.expectLost();
        rig.data.Levels[3] = 1;
        const QByteArray last = rig.levelsNow();
        rig.unload();
        QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
        QCOMPARE(test::readBytes(kLog), theirs);
        QCOMPARE(test::readBytes(kApart), last);
    }

    // The lock went stale and was removed, but nobody used the set: taken back silently.
    void aLockRemovedWithTheLogUntouchedIsTakenBackSilently()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.data.Levels[1] = 1;
        rig.save();
        QVERIFY(QFile::remove(kLock));
        rig.data.Levels[2] = 1;
        rig.save();
        QVERIFY(!rig.session.saver().lockLost());
        QCOMPARE(test::readBytes(kLog), rig.levelsNow());
        QVERIFY(test::fileExists(kLock));
        rig.unload();
        QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
        QVERIFY(!QFileInfo::exists(kApart));
    }

    // Stopped past the stale time with nobody coming: the lock is taken back silently and the
    // saves go on into the log.
    void aLockThatOnlyAgedIsTakenBackSilently()
    {
        Rig rig;
        QVERIFY(rig.load());
        const QByteArray ours = test::readBytes(kLock);
        setAge(kLock, 600);
        rig.data.Levels[0] = 1;
        rig.save();
        QVERIFY(!rig.session.saver().lockLost());
        QCOMPARE(test::readBytes(kLog), rig.levelsNow());
        QCOMPARE(test::readBytes(kLock), ours);
        QVERIFY(QFileInfo(kLock).lastModified().secsTo(QDateTime::currentDateTime()) < 5);
        rig.session.tellLostLock(); // nothing to tell: any message would fail the script
        rig.unload();
        QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
        QVERIFY(!test::fileExists(kLock));
        QVERIFY(!QFileInfo::exists(kApart));
    }

    // An earlier loss left its file in the backup folder: the next one gets a name of its own.
    void anEarlierKeptFileIsNotOverwritten()
    {
        QVERIFY(QDir().mkdir(Backups::folderName()));
        test::writeBytes(kApart, "earlier\r\n");
        Rig rig;
        QVERIFY(rig.load());
        anotherMachineTakesTheSet(test::levelLog(kLevels));
        rig.data.Levels[5] = 4;
        const QByteArray last = rig.levelsNow();
        rig.tk.expectMessage(QString(lostText()).replace(QStringLiteral("kept1"), QStringLiteral("kept2")),
            QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
        rig.unload();
        QVERIFY2(rig.tk.failure.isEmpty(), qPrintable(rig.tk.failure));
        QCOMPARE(test::readBytes(kApart), QByteArray("earlier\r\n"));
        QCOMPARE(test::readBytes(QStringLiteral("backup/Taro 2.log.kept2")), last);
    }

    // The drill window: its save timer's tick finds the set taken and says so at once, as a handler
    // of the window; closing the window then neither writes the log nor says it again.
    void theDrillWindowSaysSoAtTheSaveTick()
    {
        openCase();
        test::writeShiftJis(kList, test::numberedWords(kLevels.size()));
        test::writeBytes(kLog, test::levelLog(kLevels));
        m_app->Module1.UserName = QStringLiteral("Taro");
        m_app->Module1.SetName = QStringLiteral("Unit1");
        m_app->Module1.SetIndex = 2;
        m_app->Module1.TimeOption = 0;
        m_toolkit->randomFallback = [] { return 0.0; };
        m_app->program.handle([this] { m_app->drill.show(); });
        メインフォーム* form = m_app->drill.get();
        QVERIFY(form);
        const QByteArray theirs = test::levelLog({ 1, 1, 1, 1, 1, 1, 1, 1 });
        anotherMachineTakesTheSet(theirs);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QTest::mouseClick(form->Command3, Qt::LeftButton); // NO: a level moves
        QTimer* saveTimer = form->progressSaver().saveTimer();
        QVERIFY(saveTimer->isActive());
        m_toolkit->expectMessage(lostText(), QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
        QVERIFY(QMetaObject::invokeMethod(saveTimer, "timeout"));
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        const QByteArray kept = test::levelLog(test::levelsOf(*m_app->drillData, m_app->Module1.LastIndex));
        QCOMPARE(test::readBytes(kApart), kept);
        QCOMPARE(test::readBytes(kLog), theirs);
        m_app->program.handle([this] { m_app->drill.close(); });
        QCOMPARE(test::readBytes(kLog), theirs);
        QCOMPARE(test::readBytes(kLock), kTheirLock);
        verifyDialogsPlayed();
        closeCase();
    }

private:
    std::unique_ptr<test::FreshWorkDir> m_work;
};

QTEST_MAIN(TestLostLock)
#include "tst_lost_lock.moc"
