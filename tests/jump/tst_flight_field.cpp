// The flight field: score arithmetic, ceiling, water, crash, goal and shark, and that an ending is final.
#include "flight_field.h"
#include "game_settings.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "word_table.h"

#include <QTest>

#include <limits>
#include <memory>
#include <random>

using namespace kuru;
using namespace kuru::jump;

namespace {

constexpr qint32 kMax = std::numeric_limits<qint32>::max();

struct WordView : WordTableView {
    QString caption;
    int questions = 0; // questions laid out, discarded ones not counted
    void showCaption(const QString& text) override { caption = text; }
    void showWord(const QString&) override { }
    void showChoice(int position, const QString&) override { questions += position == 2; }
};

struct FieldView : FlightFieldView {
    int flyerLeft = -1;
    int flyerTop = -1;
    bool flyerHidden = false;
    int sharkLeft = -1;
    bool sharkSwimming = false;
    int litLamp = -1;
    Sign sign = Sign::Left;
    bool flight = false;
    bool shark = false;
    QList<Ending> endings;
    void placeFlyer(int left, int top) override
    {
        flyerLeft = left;
        flyerTop = top;
    }
    void hideFlyer() override { flyerHidden = true; }
    void placeShark(int left) override { sharkLeft = left; }
    void showSwimmingShark() override { sharkSwimming = true; }
    void lightLamp(int position) override { litLamp = position; }
    void showSign(Sign s) override { sign = s; }
    void runTimers(bool f, bool s) override
    {
        flight = f;
        shark = s;
    }
    void gameEnded(Ending ending) override { endings << ending; }
};

// One game on a small list, started the way the game window starts it.
struct Game {
    test::ScriptedToolkit toolkit;
    GameSettings settings;
    WordTable words;
    WordView wordView;
    FieldView view;
    FlightField field { toolkit, settings, words, wordView, view };
    std::mt19937 generator { 2024 };

    Game()
    {
        test::writeShiftJis(
            QStringLiteral("Unit.csv"), QStringLiteral("z,零\r\na,一\r\nb,二\r\nc,三\r\nd,四\r\ne,五\r\n"));
        toolkit.randomFallback = [this] { return std::generate_canonical<double, 32>(generator); };
        settings.SetName = QStringLiteral("Unit");
        settings.Score = 777;
        field.start();
        if (!words.prepare(settings.SetName).isEmpty())
            qFatal("test list refused");
        words.NextQuestion(toolkit, settings.Score, wordView);
        field.startFlight();
    }

    int right() const { return words.CorrectPos; }
    int wrong() const { return (words.CorrectPos + 1) % 3; }

    // Flight ticks until the flyer has landed in the water or the game has ended; the number of ticks.
    int flyUntilWaterOrEnd()
    {
        int ticks = 0;
        while (field.flightRunning() && ticks < 1000) {
            field.flightTick();
            ++ticks;
        }
        return ticks;
    }
};

} // namespace

class TestFlightField : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void aNewGameStartsFlying()
    {
        Game game;
        QCOMPARE(game.settings.Score, 0);
        QCOMPARE(game.wordView.caption, QStringLiteral("Your score   0 point"));
        QVERIFY(game.field.InputOpen);
        QCOMPARE(game.field.Combo, qint16(0));
        QVERIFY(game.view.flight);
        QVERIFY(!game.view.shark);
    }

    void answersMoveTheFlyerAndTheScore_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("combo");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("newCombo");
        QTest::addColumn<int>("newScore");
        QTest::newRow("first") << 0 << 0 << true << 1 << 100;
        QTest::newRow("200.2") << 100 << 1 << true << 2 << 200;
        QTest::newRow("300.6") << 200 << 2 << true << 3 << 301;
        QTest::newRow("402.204") << 301 << 3 << true << 4 << 402;
        QTest::newRow("wrong") << 402 << 4 << false << 0 << 402;
        QTest::newRow("502.402") << 402 << 0 << true << 1 << 502;
        QTest::newRow("600.5 to even") << 500 << 0 << true << 1 << 600;
        QTest::newRow("1601.5 to even") << 1500 << 0 << true << 1 << 1602;
        QTest::newRow("past 32 bits holds") << 2000000000 << 100 << true << 101 << kMax;
        QTest::newRow("sum past 32 bits holds") << kMax - 50 << 0 << true << 1 << kMax;
        QTest::newRow("series stops at its top") << 1000 << 32767 << true << 32767 << 33867;
    }
    void answersMoveTheFlyerAndTheScore()
    {
        QFETCH(int, score);
        QFETCH(int, combo);
        QFETCH(bool, right);
        QFETCH(int, newCombo);
        QFETCH(int, newScore);
        Game game;
        game.settings.Score = score;
        game.field.Combo = qint16(combo);
        const int correct = game.right();
        const int questions = game.wordView.questions;
        game.field.answer(right ? game.right() : game.wrong());
        QCOMPARE(game.field.Combo, qint16(newCombo));
        QCOMPARE(game.settings.Score, newScore);
        QCOMPARE(game.view.litLamp, correct);
        QCOMPARE(game.view.sign, right ? Sign::Up : Sign::Down);
        QCOMPARE(game.field.FlyerTop, right ? 1870 : 1960);
        QCOMPARE(game.field.FlyerLeft, right ? 4320 : 4290);
        QCOMPARE(game.view.flyerTop, game.field.FlyerTop);
        QCOMPARE(game.wordView.questions, questions + 1);
        QCOMPARE(game.wordView.caption, QStringLiteral("Your score   %1 point").arg(newScore));
    }

    // A series long enough to take Combo x Score past 32 bits, from a score of 0.
    void aLongSeriesHoldsTheScoreAtItsTop()
    {
        qint32 score = 0;
        int firstPast = 0;
        for (int combo = 1; combo <= 200; ++combo) {
            if (!firstPast && qint64(combo) * score > kMax)
                firstPast = combo;
            const qint32 next = FlightField::risenScore(score, qint16(combo));
            QVERIFY2(
                next >= score, qPrintable(QStringLiteral("answer %1: %2 after %3").arg(combo).arg(next).arg(score)));
            score = next;
        }
        QCOMPARE(firstPast, 133);
        QCOMPARE(score, kMax);

        Game game;
        game.settings.Score = kMax - 100;
        game.field.FlyerTop = 1500;
        game.field.flightTick();
        QCOMPARE(game.settings.Score, kMax);
    }

    void theCeilingPaysOncePerTick_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("rises");
        QTest::addColumn<int>("topAfterTick");
        QTest::addColumn<int>("bonus");
        QTest::newRow("1580 lifted to 1530") << 1580 << 1 << 1560 << 200;
        QTest::newRow("lifted far above") << 1580 << 6 << 1560 << 200;
        QTest::newRow("just at the line") << 1540 << 0 << 1560 << 200;
        QTest::newRow("below the line") << 1600 << 0 << 1620 << 0;
    }
    void theCeilingPaysOncePerTick()
    {
        QFETCH(int, top);
        QFETCH(int, rises);
        QFETCH(int, topAfterTick);
        QFETCH(int, bonus);
        Game game;
        game.field.FlyerTop = top;
        for (int i = 0; i < rises; ++i)
            game.field.answer(game.right());
        QCOMPARE(game.field.FlyerTop, top - 50 * rises);
        const qint32 before = game.settings.Score;
        game.field.flightTick();
        QCOMPARE(game.field.FlyerTop, topAfterTick);
        QCOMPARE(game.view.flyerTop, topAfterTick);
        QCOMPARE(game.settings.Score, before + bonus);
    }

    void withoutAnswersTheSharkEatsTheFlyer()
    {
        Game game;
        QCOMPARE(game.flyUntilWaterOrEnd(), 29);
        QCOMPARE(game.field.FlyerTop, 2500);
        QCOMPARE(game.field.FlyerLeft, 3160);
        QVERIFY(!game.field.InputOpen);
        QVERIFY(!game.view.flight);
        QVERIFY(game.view.shark);
        QVERIFY(!game.view.sharkSwimming);

        game.field.flightTick(); // Timer1 is stopped: nothing moves
        QCOMPARE(game.field.FlyerLeft, 3160);

        game.settings.Score = 300;
        game.toolkit.expectMessage(
            QStringLiteral("食われた。"), QStringLiteral("死亡"), Buttons::Ok, Icon::None, Answer::Ok, [&] {
                QVERIFY(game.view.flyerHidden);
                QCOMPARE(game.settings.Score, 300);
                QVERIFY(game.view.endings.isEmpty());
            });
        int ticks = 0;
        while (game.view.endings.isEmpty() && ticks < 1000) {
            game.field.sharkTick();
            ++ticks;
        }
        QCOMPARE(ticks, 7);
        QCOMPARE(game.field.SharkLeft, 3480);
        QCOMPARE(game.field.SharkLeft - game.field.FlyerLeft, 320);
        QVERIFY(game.view.sharkSwimming);
        QCOMPARE(game.settings.Score, 0);
        QCOMPARE(game.view.endings, QList<Ending> { Ending::Eaten });
        QCOMPARE(game.toolkit.pendingDialogs(), 0);
    }

    void rightAnswersOnlyReachTheGoal()
    {
        Game game;
        int ticks = 0;
        while (game.view.endings.isEmpty() && ticks < 1000) {
            game.field.answer(game.right());
            if (game.field.FlyerLeft - 40 <= 0) {
                const bool bonus = game.field.FlyerTop + 20 <= 1560;
                const qint32 expected = game.settings.Score + (bonus ? 200 : 0);
                game.toolkit.expectMessage(QStringLiteral("Your score is  %1  point").arg(expected),
                    QStringLiteral("Score"), Buttons::Ok, Icon::None, Answer::Ok);
            }
            game.field.flightTick();
            ++ticks;
            if (game.field.FlyerLeft == 240) {
                QCOMPARE(ticks, 102);
                QVERIFY(game.field.FlyerTop < 2160);
                QVERIFY(game.view.endings.isEmpty());
            }
        }
        QCOMPARE(ticks, 108);
        QCOMPARE(game.field.FlyerLeft, 0);
        QCOMPARE(game.view.endings, QList<Ending> { Ending::Goal });
        QVERIFY(game.settings.Score > 0);
        QCOMPARE(game.toolkit.pendingDialogs(), 0);
    }

    void checksTheFieldInOrder_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("ending"); // -1: the game goes on
        QTest::addColumn<bool>("water");
        QTest::newRow("water and crash in one tick") << 240 << 2480 << int(Ending::Crash) << true;
        QTest::newRow("crash at the left edge") << 40 << 2200 << int(Ending::Crash) << false;
        QTest::newRow("crash zone reached") << 280 << 2140 << int(Ending::Crash) << false;
        QTest::newRow("just above the crash zone") << 280 << 2120 << -1 << false;
        QTest::newRow("goal above the post") << 40 << 2000 << int(Ending::Goal) << false;
        QTest::newRow("water alone") << 1000 << 2480 << -1 << true;
    }
    void checksTheFieldInOrder()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, ending);
        QFETCH(bool, water);
        Game game;
        game.settings.Score = 450;
        game.field.FlyerLeft = left;
        game.field.FlyerTop = top;
        if (ending == int(Ending::Crash))
            game.toolkit.expectMessage(QStringLiteral("ぶつかった。"), QStringLiteral("死亡"), Buttons::Ok, Icon::None,
                Answer::Ok, [&] { QCOMPARE(game.settings.Score, 450); });
        if (ending == int(Ending::Goal))
            game.toolkit.expectMessage(QStringLiteral("Your score is  450  point"), QStringLiteral("Score"),
                Buttons::Ok, Icon::None, Answer::Ok);
        game.field.flightTick();
        QCOMPARE(game.toolkit.pendingDialogs(), 0);
        QCOMPARE(game.field.InputOpen, !water);
        if (ending < 0) {
            QVERIFY(game.view.endings.isEmpty());
            QCOMPARE(game.view.shark, water);
            QCOMPARE(game.view.flight, !water);
            return;
        }
        QCOMPARE(game.view.endings, QList<Ending> { Ending(ending) });
        QCOMPARE(game.settings.Score, ending == int(Ending::Goal) ? 450 : 0);
        QVERIFY(!game.view.flight && !game.view.shark);
        for (int i = 0; i < 20; ++i)
            game.field.sharkTick();
        QVERIFY(!game.view.sharkSwimming);
        QCOMPARE(game.field.SharkLeft, FlightField::SharkStartLeft);
        QCOMPARE(game.view.endings.size(), 1);
    }

    void aClickInTheWaterChangesNothing()
    {
        Game game;
        game.flyUntilWaterOrEnd();
        const qint32 score = game.settings.Score;
        const int questions = game.wordView.questions;
        game.field.answer(game.right());
        game.field.answer(game.wrong());
        QCOMPARE(game.view.litLamp, -1);
        QCOMPARE(game.settings.Score, score);
        QCOMPARE(game.field.FlyerTop, 2500);
        QCOMPARE(game.field.FlyerLeft, 3160);
        QCOMPARE(game.wordView.questions, questions);
    }

    // Ticks and clicks that arrive while an ending's message waits, or after it, act on nothing.
    void anEndingIsFinal_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("crash") << int(Ending::Crash);
        QTest::newRow("goal") << int(Ending::Goal);
        QTest::newRow("eaten") << int(Ending::Eaten);
    }
    void anEndingIsFinal()
    {
        QFETCH(int, ending);
        Game game;
        game.settings.Score = 900;
        QString text = QStringLiteral("ぶつかった。");
        QString title = QStringLiteral("死亡");
        if (ending == int(Ending::Goal)) {
            game.field.FlyerLeft = 40;
            text = QStringLiteral("Your score is  900  point");
            title = QStringLiteral("Score");
        } else if (ending == int(Ending::Crash)) {
            game.field.FlyerLeft = 200;
            game.field.FlyerTop = 2300;
        } else {
            game.flyUntilWaterOrEnd();
            game.field.SharkLeft = game.field.FlyerLeft + 480;
            text = QStringLiteral("食われた。");
        }
        auto poke = [&] {
            for (int i = 0; i < 30; ++i) {
                game.field.flightTick();
                game.field.sharkTick();
                game.field.answer(i % 3);
            }
        };
        int leftAtMessage = 0;
        int topAtMessage = 0;
        int sharkAtMessage = 0;
        game.toolkit.expectMessage(text, title, Buttons::Ok, Icon::None, Answer::Ok, [&] {
            leftAtMessage = game.field.FlyerLeft;
            topAtMessage = game.field.FlyerTop;
            sharkAtMessage = game.field.SharkLeft;
            poke();
            QCOMPARE(game.settings.Score, 900);
        });
        if (ending == int(Ending::Eaten))
            game.field.sharkTick();
        else
            game.field.flightTick();
        poke();
        QCOMPARE(game.toolkit.pendingDialogs(), 0);
        QCOMPARE(game.view.endings, QList<Ending> { Ending(ending) });
        QCOMPARE(game.field.FlyerLeft, leftAtMessage);
        QCOMPARE(game.field.FlyerTop, topAtMessage);
        QCOMPARE(game.field.SharkLeft, sharkAtMessage);
        QCOMPARE(game.view.litLamp, -1);
        QCOMPARE(game.settings.Score, ending == int(Ending::Goal) ? 900 : 0);
    }

    void abandoningStopsEverything()
    {
        Game game;
        game.field.abandon();
        QVERIFY(!game.view.flight && !game.view.shark);
        game.field.flightTick();
        game.field.answer(game.right());
        QCOMPARE(game.field.FlyerLeft, FlightField::StartLeft);
        QCOMPARE(game.view.litLamp, -1);
        QVERIFY(game.view.endings.isEmpty());
        QCOMPARE(game.toolkit.pendingDialogs(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFlightField)
#include "tst_flight_field.moc"
