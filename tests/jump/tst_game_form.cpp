// The game window driven through its real widgets: opening, answers by mouse and key, endings that
// hand over to the high-score window, the close box, and a refused set.
#include "flight_field.h"
#include "game_data.h"
#include "game_form.h"
#include "jump_harness.h"
#include "placement.h"
#include "records.h"
#include "score_form.h"
#include "window_driving.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>

#include <random>

using namespace kuru;
using namespace kuru::jump;

namespace {

// Paints the named SVG from the game's resources onto a transparent 32 by 32 image, so the tests
// can compare a label's picture against a known rendering pixel for pixel.
QImage rendered(const QString& name)
{
    // The premultiplied ARGB format matches what shown() converts to; QImage equality also
    // compares formats, so both sides must agree.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(QStringLiteral(":/jump/images/") + name + QStringLiteral(".svg"))
        .render(&painter, QRectF(0, 0, 32, 32));
    return image;
}

// Converts the label's pixmap to the same format and size basis as rendered(), so a lamp or sign
// picture compares equal only when the same SVG is on screen.
QImage shown(const QLabel* label)
{
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Drives the game window through its real child widgets and timers, with the toolkit scripted so
// random draws, dialogs and seeding are observable.
class TestForm1 : public QObject, protected test::JumpCase {
    Q_OBJECT

private:
    // Fixed seed, so any draw beyond the queued values is the same on every run.
    std::mt19937 m_generator { 99 };

    Form1* form() const { return m_app->game.get(); }
    template <class T = QLabel> T* control(const QString& name) const { return test::requireChild<T>(form(), name); }
    // The zero-based row of the right meaning, read from the game data so the tests can pick the
    // right or a wrong answer without knowing the draw.
    int correctPos() const { return m_app->gameData->words.CorrectPos; }

    // The set name has to be in place before the show, because the window loads the set while
    // opening; the refused-set test expects its error dialog during this call.
    void openGame(const QString& setName = QStringLiteral("Unit"))
    {
        m_app->Module1.SetName = setName;
        m_app->program.handle([this] { m_app->game.show(); });
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        // Five words with five different meanings, written in Shift JIS with CRLF line ends as a
        // set file would be.
        test::writeShiftJis(
            QStringLiteral("Unit.csv"), QStringLiteral("zero,零\r\napple,りんご\r\nbook,本\r\ncat,猫\r\ndog,犬\r\n"));
        // Once the queued values run out, draws fall back to the seeded generator;
        // generate_canonical gives a value in [0, 1).
        m_toolkit->randomFallback = [this] { return std::generate_canonical<double, 32>(m_generator); };
    }
    void cleanup() { closeCase(); }

    void opensWithTheFirstQuestionAndTheFlightRunning()
    {
        // A leftover score, so the test can show that opening resets it to 0.
        m_app->Module1.Score = 1234;
        m_toolkit->queueRandom({ 0.5, 0.4, 0.0, 0.8 }); // cat, middle, りんご, 犬
        openGame();
        QVERIFY(form());
        QVERIFY(form()->isVisible());
        QVERIFY(!form()->loadRefused());
        QCOMPARE(m_toolkit->seeds, 1);
        QCOMPARE(m_app->Module1.Score, 0);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Your score   0 point"));
        QCOMPARE(control(QStringLiteral("Label1"))->text(), QStringLiteral("cat"));
        QCOMPARE(control(QStringLiteral("Label2_0"))->text(), QStringLiteral("りんご"));
        QCOMPARE(control(QStringLiteral("Label2_1"))->text(), QStringLiteral("猫"));
        QCOMPARE(control(QStringLiteral("Label2_2"))->text(), QStringLiteral("犬"));
        // Sizes and places are stated in twips and converted, so the layout checks hold for the
        // form's own coordinate units.
        QCOMPARE(form()->size(), QSize(twips(4815), twips(3330)));
        QCOMPARE(control(QStringLiteral("Label2_2"))->geometry(), twipsRect(2520, 1080, 2175, 495));
        QCOMPARE(control(QStringLiteral("Image1"))->geometry(), twipsRect(4320, 1920, 480, 480));
        QVERIFY(control(QStringLiteral("Image4"))->isVisible());
        QVERIFY(control(QStringLiteral("Image2"))->isHidden());
        QCOMPARE(shown(control(QStringLiteral("Image3"))), rendered(QStringLiteral("sign_left")));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(shown(control(QStringLiteral("Image5_%1").arg(i))), rendered(QStringLiteral("bulb_off")));
        // Timer1 is the flight clock at one second; Timer2 stays stopped at opening and is only
        // started once the flyer has fallen, as the eaten test shows.
        auto* timer1 = control<QTimer>(QStringLiteral("Timer1"));
        auto* timer2 = control<QTimer>(QStringLiteral("Timer2"));
        QVERIFY(timer1->isActive());
        QCOMPARE(timer1->interval(), 1000);
        QVERIFY(!timer2->isActive());
        QCOMPARE(timer2->interval(), 100);
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
    }

    void anAnswerLightsTheRightLampAndMovesTheFlyer_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("right click") << true << false;
        QTest::newRow("wrong click") << false << false;
        QTest::newRow("right key") << true << true;
        QTest::newRow("wrong key") << false << true;
    }
    void anAnswerLightsTheRightLampAndMovesTheFlyer()
    {
        QFETCH(bool, right);
        QFETCH(bool, byKey);
        openGame();
        const int correct = correctPos();
        // Always a wrong row: correct 0 gives 2, 1 gives 0, 2 gives 1.
        const int chosen = right ? correct : (correct + 2) % 3;
        // Keys '1' to '3' answer rows 0 to 2, the same mapping the label click uses.
        if (byKey)
            QTest::keyClick(form(), char('1' + chosen));
        else
            QTest::mouseClick(control(QStringLiteral("Label2_%1").arg(chosen)), Qt::LeftButton);

        // Only the lamp of the right row lights, whether the answer chosen was right or not.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(shown(control(QStringLiteral("Image5_%1").arg(i))),
                rendered(i == correct ? QStringLiteral("bulb_on") : QStringLiteral("bulb_off")));
        QCOMPARE(shown(control(QStringLiteral("Image3"))),
            rendered(right ? QStringLiteral("sign_up") : QStringLiteral("sign_down")));
        // From the start at (4320, 1920): a right answer lifts the flyer by 50 twips, a wrong one
        // moves it 30 left and 40 down.
        QCOMPARE(control(QStringLiteral("Image1"))->pos(),
            twipsRect(right ? 4320 : 4290, right ? 1870 : 1960, 0, 0).topLeft());
        QCOMPARE(m_app->Module1.Score, right ? 100 : 0);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Your score   %1 point").arg(right ? 100 : 0));
    }

    void theFlightTickMovesTheFlyer()
    {
        openGame();
        // Each tick moves the flyer 40 twips left and 20 down: two ticks take (4320, 1920) to
        // (4240, 1960).
        form()->flightTick();
        form()->flightTick();
        QCOMPARE(control(QStringLiteral("Image1"))->pos(), twipsRect(4240, 1960, 0, 0).topLeft());
    }

    // No answers: the flyer falls into the water, the shark swims in and eats it; Form4 follows and the
    // game window is gone, and ticks delivered while the message waits change nothing.
    void beingEatenOpensTheHighScores()
    {
        openGame();
        // Twenty-nine ticks with no answer bring the flyer down into the water, which stops the
        // flight clock and starts the shark's.
        for (int i = 0; i < 29; ++i)
            form()->flightTick();
        QVERIFY(!control<QTimer>(QStringLiteral("Timer1"))->isActive());
        QVERIFY(control<QTimer>(QStringLiteral("Timer2"))->isActive());
        // An answer after the fall scores nothing and lights no lamp.
        QTest::mouseClick(control(QStringLiteral("Label2_%1").arg(correctPos())), Qt::LeftButton);
        QCOMPARE(m_app->Module1.Score, 0);
        QCOMPARE(shown(control(QStringLiteral("Image5_0"))), rendered(QStringLiteral("bulb_off")));

        for (int i = 0; i < 6; ++i)
            form()->sharkTick();
        QVERIFY(control(QStringLiteral("Image4"))->isHidden());
        QVERIFY(control(QStringLiteral("Image2"))->isVisible());
        // The shark moves 120 twips left per tick, so six ticks put it at 4320 - 720 = 3600.
        QCOMPARE(control(QStringLiteral("Image2"))->pos(), twipsRect(4320 - 6 * 120, 2520, 0, 0).topLeft());

        // Kept in a local because the window goes away once the message is dismissed, while the
        // callback still needs it.
        Form1* game = form();
        m_toolkit->expectMessage(
            QStringLiteral("食われた。"), QStringLiteral("死亡"), Buttons::Ok, Icon::None, Answer::Ok, [&] {
                QVERIFY(game->findChild<QLabel*>(QStringLiteral("Image1"))->isHidden());
                QVERIFY(!game->findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
                const QPoint shark = game->findChild<QLabel*>(QStringLiteral("Image2"))->pos();
                // Ticks arriving while the message is up must not move the shark or the flyer, and
                // must not open the high scores early.
                game->sharkTick();
                game->flightTick();
                QCOMPARE(game->findChild<QLabel*>(QStringLiteral("Image2"))->pos(), shark);
                QVERIFY(!m_app->highScores.loaded());
            });
        // This tick reaches the flyer and raises the message scripted above; dismissing it hands
        // over to Form4.
        form()->sharkTick();
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        QVERIFY(m_app->highScores.loaded());
        QVERIFY(m_app->highScores.get()->isVisible());
        QVERIFY(!m_app->game.loaded());
        QCOMPARE(m_app->Module1.Score, 0);
        QVERIFY(!m_app->program.ended());
    }

    // Right answers only reach the goal; the high-score window asks for a name, and ticks delivered
    // while that prompt waits act on nothing.
    void theGoalEntersTheScore()
    {
        openGame();
        Form1* game = form();
        int ticks = 0;
        // The tick bound keeps a game that never ends from looping forever; the loop normally
        // stops when the game window unloads.
        while (m_app->game.loaded() && ticks < 200) {
            QTest::mouseClick(control(QStringLiteral("Label2_%1").arg(correctPos())), Qt::LeftButton);
            const FlightField& field = game->field();
            // With the flyer 40 or fewer twips from the left edge, the next tick reaches the goal,
            // so the closing dialogs are scripted first: at FlyerLeft 40, 40 - 40 = 0.
            if (field.FlyerLeft - 40 <= 0) {
                // The goal adds a 200-point bonus only when the flyer is high enough, FlyerTop +
                // 20 at most 1560.
                const qint32 score = m_app->Module1.Score + (field.FlyerTop + 20 <= 1560 ? 200 : 0);
                m_toolkit->expectMessage(QStringLiteral("Your score is  %1  point").arg(score), QStringLiteral("Score"),
                    Buttons::Ok, Icon::None, Answer::Ok);
                test::expectHighScoreName(*m_toolkit, QStringLiteral("Taro"), [&] {
                    for (int i = 0; i < 5; ++i) {
                        game->flightTick();
                        game->sharkTick();
                    }
                    // Ticks during the name prompt leave the flyer at the goal and the shark
                    // still.
                    QCOMPARE(game->field().FlyerLeft, 0);
                    QVERIFY(!game->field().sharkRunning());
                });
            }
            game->flightTick();
            ++ticks;
        }
        // Exactly 108 ticks with every answer right, a number fixed by the queued draws and the
        // seeded generator.
        QCOMPARE(ticks, 108);
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        QVERIFY(m_app->highScores.loaded());
        QVERIFY(m_app->Module1.Score > 0);
    }

    void theCloseBoxEndsWithoutMessageOrTable()
    {
        openGame();
        // Closing with the close box ends the program without a score message or the high-score
        // window.
        form()->close();
        QVERIFY(!m_app->game.loaded());
        QVERIFY(!m_app->highScores.loaded());
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
    }

    void aSetThatCannotGiveAGameIsRefused_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("Nope")
                                 << QStringLiteral("問題ファイル「Nope.csv」が見つかりません。");
        QTest::newRow("two meanings") << QStringLiteral(
            "Pair") << QStringLiteral("この問題では出題できません（意味の違う単語が３つ以上必要です）。");
    }
    void aSetThatCannotGiveAGameIsRefused()
    {
        QFETCH(QString, setName);
        QFETCH(QString, message);
        // Written in every row so the only difference between rows is the set name passed below.
        test::writeShiftJis(QStringLiteral("Pair.csv"), QStringLiteral("a,零\r\nb,一\r\nc,二\r\nd,一\r\n"));
        m_toolkit->expectMessage(message, QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
        openGame(setName);
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        QVERIFY(form()->loadRefused());
        QVERIFY(!control<QTimer>(QStringLiteral("Timer1"))->isActive());
        form()->flightTick();
        // After a refused load the flyer stays at its starting place even when a tick is delivered
        // by hand, and no question word is shown.
        QCOMPARE(control(QStringLiteral("Image1"))->pos(), twipsRect(4320, 1920, 0, 0).topLeft());
        QVERIFY(control(QStringLiteral("Label1"))->text().isEmpty());
    }
};

QTEST_MAIN(TestForm1)
#include "tst_game_form.moc"
