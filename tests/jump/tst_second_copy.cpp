// Two copies of the game on one working folder: a second real process enters a high score or
// holds the table's lock while this process has its high-score window open. A score entered at
// either copy is kept.
//
// The same executable is the other copy: "--score <name> <points>" opens the table, enters the
// score and saves as the window would; "--hold <file>" takes that file's lock, writes one byte to
// stdout and keeps it until its stdin closes (or it is killed).
#include "child_process.h"
#include "game_settings.h"
#include "high_scores.h"
#include "jump_harness.h"
#include "lock_file.h"
#include "records.h"
#include "score_form.h"
#include "scripted_toolkit.h"

#include <QApplication>
#include <QTest>

using namespace kuru;
using namespace kuru::jump;
using kuru::test::ScriptedToolkit;

namespace {

const QString kFile = QStringLiteral("ﾗﾝｸ1.txt");
const QString kTable
    = QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"三郎\",500\r\n\"四郎\",300\r\n\"五郎\",100\r\n");

class NoView : public HighScoreView {
    void showRow(int, const QString&, const QString&) override { }
    void markRow(int) override { }
};

int childMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the lock file names its program, as the real one's does
    if (qstrcmp(argv[1], "--score") == 0) {
        test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
        toolkit.typed = QString::fromUtf8(argv[2]);
        const GameSettings settings { QStringLiteral("Unit2"), 1, QByteArray(argv[3]).toInt() };
        HighScoreTable table;
        NoView view;
        table.Open(toolkit, settings, view);
        table.Save(toolkit, settings);
        return toolkit.dialogLog.size() == 1 ? 0 : 2; // only the name prompt
    }
    return test::holdLockUntilLetGo(QString::fromUtf8(argv[2]));
}

using OtherCopy = test::ChildProcess;

} // namespace

class TestSecondCopy : public QObject, protected test::JumpCase {
    Q_OBJECT

private:
    void openTable(qint32 score, const QString& name)
    {
        m_app->Module1 = { QStringLiteral("Unit2"), 1, score };
        test::expectHighScoreName(*m_toolkit, name);
        showHandled(m_app->highScores);
        QVERIFY(m_app->highScores.get());
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        test::writeShiftJis(kFile, kTable);
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    // Scores entered at the other copy while this table is open stay. This one is on the disk
    // from the moment its name was entered, so an equal score entered elsewhere after it goes
    // below it; and the closing keeps them all.
    void scoresOfBothCopiesAreKept_data()
    {
        QTest::addColumn<QList<int>>("elsewhere");
        QTest::addColumn<QString>("after");
        QTest::newRow("one score above") << QList<int> { 800 }
                                         << QStringLiteral("\"一郎\",900\r\n\"他0\",800\r\n\"二郎\",700\r\n"
                                                           "\"花子\",600\r\n\"三郎\",500\r\n");
        QTest::newRow("an equal score entered later goes below")
            << QList<int> { 600 }
            << QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"花子\",600\r\n\"他0\",600\r\n\"三郎\",500\r\n");
        QTest::newRow("pushed out meanwhile") << QList<int> { 800, 750, 650 }
                                              << QStringLiteral("\"一郎\",900\r\n\"他0\",800\r\n\"他1\",750\r\n"
                                                                "\"二郎\",700\r\n\"他2\",650\r\n");
        QTest::newRow("nothing entered elsewhere") << QList<int> { 50 }
                                                   << QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"花子\",600\r\n"
                                                                     "\"三郎\",500\r\n\"四郎\",300\r\n");
    }
    void scoresOfBothCopiesAreKept()
    {
        QFETCH(QList<int>, elsewhere);
        QFETCH(QString, after);
        openTable(600, QStringLiteral("花子"));
        for (int i = 0; i < elsewhere.size(); ++i) {
            OtherCopy other(
                { QStringLiteral("--score"), QStringLiteral("他%1").arg(i), QString::number(elsewhere[i]) });
            QCOMPARE(other.finish(), elsewhere[i] > 100 ? 0 : 2);
        }
        m_app->highScores.get()->close();
        QCOMPARE(test::readBytes(kFile), test::shiftJis(after));
        QVERIFY(!test::fileExists(LockFile::lockFileName(kFile)));
    }

    void aLockHeldByAnotherCopyAsksRetryOrCancel_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("after");
        QTest::newRow("retry once it is free")
            << Answer::Retry
            << QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"花子\",600\r\n\"三郎\",500\r\n\"四郎\",300\r\n");
        QTest::newRow("cancel") << Answer::Cancel << kTable;
    }
    void aLockHeldByAnotherCopyAsksRetryOrCancel()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, after);
        OtherCopy holder({ QStringLiteral("--hold"), kFile });
        QCOMPARE(holder.nextByte(), '.');
        openTable(600, QStringLiteral("花子"));
        // The save as the name was entered met the lock and left the file alone, without a word.
        QCOMPARE(test::readBytes(kFile), test::shiftJis(kTable));
        m_toolkit->expectMessage(QStringLiteral("ほかの飛べ!!クルミナさんがハイスコア（ﾗﾝｸ1.txt）を保存中のため、"
                                                "保存できません。\n[再試行] でもう一度保存します。[キャンセル] では、"
                                                "今回のハイスコアは保存されません。"),
            QStringLiteral("エラー"), Buttons::RetryCancel, Icon::Critical, answer,
            [&] { QCOMPARE(holder.finish(), 0); });
        m_app->highScores.get()->close();
        QVERIFY(!m_app->highScores.loaded());
        QCOMPARE(test::readBytes(kFile), test::shiftJis(after));
    }

    void aKilledCopysLockDoesNotBlockTheSave()
    {
        OtherCopy holder({ QStringLiteral("--hold"), kFile });
        QCOMPARE(holder.nextByte(), '.');
        QVERIFY(holder.kill());
        QVERIFY(test::fileExists(LockFile::lockFileName(kFile)));
        openTable(600, QStringLiteral("花子"));
        m_app->highScores.get()->close();
        QCOMPARE(test::readBytes(kFile),
            test::shiftJis(
                QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"花子\",600\r\n\"三郎\",500\r\n\"四郎\",300\r\n")));
        QVERIFY(!test::fileExists(LockFile::lockFileName(kFile)));
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--score") == 0)
        return childMain(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    TestSecondCopy test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_second_copy.moc"
