// What a screen reader is told in the drill and result windows, and when: the word when it is asked,
// the meaning when it is shown, the counter and time left on F2, the result when it opens. Each text
// stands as the description of the control that has the focus, where the reader takes it.
#include "accessibility.h"
#include "announcements.h"
#include "drill_data.h"
#include "drill_harness.h"
#include "last_form.h"
#include "main_form.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <optional>

using namespace kuru;
using namespace kuru::drill;
using test::drawOf;

class TestSpeech : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    std::optional<test::Announcements> m_said;

    メインフォーム* form() { return m_app->drill.get(); }

    メインフォーム* openDrill(int records, qint16 timeOption = 0)
    {
        return test::openNumberedDrill(*m_app, *m_toolkit, records, timeOption);
    }
    // The last text said, and that it is what the focused control now offers the reader.
    void checkSaid(QWidget* window, const QStringList& said)
    {
        QCOMPARE(m_said->texts, said);
        QCOMPARE(Announcer::speaker(window)->accessibleDescription(), said.last());
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        m_said.emplace();
    }
    void cleanup()
    {
        m_said.reset();
        verifyDialogsPlayed();
        closeCase();
    }

    // Each word once when it is asked and its meaning once when it is shown, through the button that
    // carries the drill on; the button that spoke before gets its own description back.
    void wordsAndMeaningsAsTheDrillGoes()
    {
        m_toolkit->queueRandom({ drawOf(3, 4), drawOf(2, 4), drawOf(2, 4), drawOf(4, 4) });
        openDrill(5);
        QCOMPARE(form()->focusWidget(), form()->Command1);
        checkSaid(form(), { "w3" });
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        checkSaid(form(), { "w3", "意味3" });
        QCOMPARE(form()->focusWidget(), form()->Command2);
        QCOMPARE(form()->Command1->accessibleDescription(), QString());
        QTest::mouseClick(form()->Command2, Qt::LeftButton);
        checkSaid(form(), { "w3", "意味3", "w2" });
        QCOMPARE(form()->Command2->accessibleDescription(), QString());
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        // NO leaves the word waiting, and the same word drawn again is said again.
        QTest::mouseClick(form()->Command3, Qt::LeftButton);
        checkSaid(form(), { "w3", "意味3", "w2", "意味2", "w2" });
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        form()->menuskip->trigger();
        checkSaid(form(), { "w3", "意味3", "w2", "意味2", "w2", "意味2", "w4" });
    }

    // Shuffle and a new pass say the word they draw.
    void shuffleAndNewPassSayTheWord()
    {
        m_toolkit->queueRandom({ drawOf(1, 2), drawOf(2, 2), drawOf(2, 2), drawOf(1, 2), drawOf(2, 2) });
        openDrill(3);
        form()->menusuffle->trigger();
        checkSaid(form(), { "w1", "w2" });
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        QTest::mouseClick(form()->Command2, Qt::LeftButton);
        checkSaid(form(), { "w1", "w2", "意味2", "w1" });
        m_said->texts.clear();
        m_toolkit->expectMessage(QStringLiteral("もう一度やりますか？"), QStringLiteral("出題終了"), Buttons::YesNoOnly,
            Icon::None, Answer::Yes);
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        QTest::mouseClick(form()->Command2, Qt::LeftButton);
        checkSaid(form(), { "意味1", "w2" });
    }

    // F2 tells the counter and the time left without touching what the window shows.
    void f2TellsTheCounterAndTheTimeLeft_data()
    {
        QTest::addColumn<qint16>("timeOption");
        QTest::addColumn<QString>("said");
        QTest::newRow("unlimited") << qint16(0) << QStringLiteral("0/20, 時間の制限なし");
        QTest::newRow("five minutes") << qint16(1) << QStringLiteral("0/20, あと5分");
        QTest::newRow("ten minutes") << qint16(2) << QStringLiteral("0/20, あと10分");
    }
    void f2TellsTheCounterAndTheTimeLeft()
    {
        QFETCH(qint16, timeOption);
        QFETCH(QString, said);
        m_toolkit->queueRandom({ drawOf(3, 20) });
        openDrill(21, timeOption);
        const QString counter = form()->Panels[1]->text();
        const QString time = form()->Panels[2]->text();
        auto* tell = form()->findChild<QAction*>(QStringLiteral("tellProgress"));
        QVERIFY(tell);
        QCOMPARE(tell->shortcut(), QKeySequence(Qt::Key_F2));
        tell->trigger();
        checkSaid(form(), { "w3", said });
        QCOMPARE(form()->Panels[1]->text(), counter);
        QCOMPARE(form()->Panels[2]->text(), time);
        QCOMPARE(form()->Label1->text(), QStringLiteral("w3"));
        QCOMPARE(form()->focusWidget(), form()->Command1);
    }

    // The result window says the set, the rate and the maxim as it opens, through its EXIT button.
    void resultSaysSetRateAndMaxim_data()
    {
        QTest::addColumn<qint16>("achievement");
        QTest::addColumn<QString>("said");
        QTest::newRow("45") << qint16(45) << QStringLiteral("中学英単語1、達成率45％、継続は力なり");
        QTest::newRow("100") << qint16(100)
                             << QStringLiteral(
                                    "中学英単語1   MASTER!!、達成率100％、おめでとうございます！！　別の問題も"
                                    "この調子でがんばって下さい！！");
    }
    void resultSaysSetRateAndMaxim()
    {
        QFETCH(qint16, achievement);
        QFETCH(QString, said);
        test::writeShiftJis(QStringLiteral("格言.txt"), QStringLiteral("継続は力なり\r\n急がば回れ\r\n"));
        m_app->Module1.SetName = QStringLiteral("中学英単語1");
        m_app->Module1.Achievement = achievement;
        m_toolkit->queueRandom({ 0.0 });
        m_app->program.handle([this] { m_app->result.show(); });
        QVERIFY(m_app->result.get());
        QCOMPARE(m_said->texts, QStringList { said });
        QCOMPARE(Announcer::speaker(m_app->result.get())->objectName(), QStringLiteral("Command1"));
        QCOMPARE(Announcer::speaker(m_app->result.get())->accessibleDescription(), said);
    }
};

QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
