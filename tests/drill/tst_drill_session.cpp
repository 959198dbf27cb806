// The drill session without a window: the countdown, the time-up held behind a waiting handler, the
// levelling mode, the way out to the result window, and silence once the window has gone.
#include "drill_harness.h"
#include "drill_session.h"
#include "fake_drill_view.h"
#include "progress_saver.h"
#include "question_cycle.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "word_deck.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kuru;
using namespace kuru::drill;

namespace {

// The drill window as far as the session reaches it: what is on screen and which windows are open.
class FakeSessionView : public DrillSessionView {
public:
    void setMinuteTimer(bool) override { }
    void showTimeText(const QString& text) override { timeText = text; }
    void setModeElements(bool automatic) override { modeShown = automatic ? Mode::Automatic : Mode::Manual; }
    void closeRangeDialog() override
    {
        if (rangeDialog == Dialog::Open)
            rangeDialog = Dialog::Cancelled;
    }
    void runAsHandler(const std::function<void()>& handler) override { handler(); }
    // As the registry does: a second close of a closed window does nothing.
    void closeWindow() override
    {
        if (!windowOpen)
            return;
        windowOpen = false;
        ++closes;
        session->unload();
    }
    void showResult() override
    {
        ++resultShows;
        resultShownWhileOpen = resultShownWhileOpen || windowOpen;
    }

    enum class Mode { Untouched, Automatic, Manual };
    enum class Dialog { None, Open, Cancelled };

    DrillSession* session = nullptr;
    QString timeText;
    Mode modeShown = Mode::Untouched;
    Dialog rangeDialog = Dialog::None;
    bool windowOpen = true;
    int closes = 0;
    int resultShows = 0;
    bool resultShownWhileOpen = false;
};

struct Rig {
    explicit Rig(int minutes = 5)
    {
        data.MinutesLeft = qint16(minutes);
        data.AutoMode = true;
        view.session = &session;
    }
    // The window went out the one way: closed first, then the result window, each once.
    void expectLeftForResult() const
    {
        QVERIFY(!view.windowOpen);
        QVERIFY(session.unloaded());
        QCOMPARE(view.closes, 1);
        QCOMPARE(view.resultShows, 1);
        QVERIFY(!view.resultShownWhileOpen);
    }
    void expectStillOpen() const
    {
        QVERIFY(view.windowOpen);
        QCOMPARE(view.resultShows, 0);
    }

    DrillData data;
    test::ScriptedToolkit tk;
    FakeSessionView view;
    // The deck stays unloaded: these cases reach the session's own decisions only.
    DrillSettings settings;
    test::FakeDrillView deckView;
    QuestionCycle cycle { data, settings, tk, deckView };
    WordDeck deck { data, settings, tk, deckView };
    DrillSession session { data, settings, deck, cycle, tk, view };
};

} // namespace

class TestDrillSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countdown_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("five minutes, one tick") << 5 << 1 << "あと4分";
        QTest::newRow("five minutes, four ticks") << 5 << 4 << "あと1分";
        QTest::newRow("ten minutes, nine ticks") << 10 << 9 << "あと1分";
    }
    void countdown()
    {
        QFETCH(int, minutes);
        QFETCH(int, ticks);
        QFETCH(QString, shown);
        Rig rig(minutes);
        for (int i = 0; i < ticks; ++i)
            rig.session.MinuteTick();
        QCOMPARE(rig.view.timeText, shown);
        QCOMPARE(rig.data.MinutesLeft, qint16(minutes - ticks));
        rig.expectStillOpen();
        QCOMPARE(rig.tk.pendingDialogs(), 0);
    }

    void theLastMinuteEndsTheDrill_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::newRow("five minutes") << 5;
        QTest::newRow("ten minutes") << 10;
    }
    void theLastMinuteEndsTheDrill()
    {
        QFETCH(int, minutes);
        Rig rig(minutes);
        for (int i = 1; i < minutes; ++i)
            rig.session.MinuteTick();
        rig.expectStillOpen();
        QString shownMeanwhile;
        bool openMeanwhile = false;
        test::expectTimeUp(rig.tk, [&] {
            shownMeanwhile = rig.view.timeText;
            openMeanwhile = rig.view.windowOpen;
        });
        rig.session.MinuteTick();
        QCOMPARE(rig.tk.pendingDialogs(), 0);
        // The message is up over the window, which shows the zero, and closes after OK.
        QCOMPARE(shownMeanwhile, QStringLiteral("あと0分"));
        QVERIFY(openMeanwhile);
        rig.expectLeftForResult();
    }

    // Chosen over ending the drill at the minute's tick: that would leave the handler waiting in the
    // dialog to go on over a closed window once the dialog is answered.
    void aTimeUpIsHeldWhileADialogWaitsAndRunsOnceItsHandlerEnds_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("rangeDialog");
        QTest::newRow("a message box") << 1 << false;
        QTest::newRow("the range dialog") << 1 << true;
        QTest::newRow("a message box of a nested handler") << 2 << false;
    }
    void aTimeUpIsHeldWhileADialogWaitsAndRunsOnceItsHandlerEnds()
    {
        QFETCH(int, depth);
        QFETCH(bool, rangeDialog);
        Rig rig(1);
        bool goesOnAfterDialog = true;
        std::function<void()> waitInDialog = [&] {
            if (rangeDialog)
                rig.view.rangeDialog = FakeSessionView::Dialog::Open;
            rig.session.MinuteTick();
            // Nothing closes under the waiting handler; only the range dialog goes, unstored.
            rig.expectStillOpen();
            QCOMPARE(rig.tk.pendingDialogs(), 1);
            QCOMPARE(rig.view.timeText, QStringLiteral("あと0分"));
            QCOMPARE(
                rig.view.rangeDialog, rangeDialog ? FakeSessionView::Dialog::Cancelled : FakeSessionView::Dialog::None);
            goesOnAfterDialog = rig.session.goesOn();
        };
        for (int level = 1; level < depth; ++level)
            waitInDialog = [&rig, inner = waitInDialog] {
                rig.session.run(inner);
                // The inner handler is done, the outer one still runs: the end waits for it too.
                rig.expectStillOpen();
            };
        test::expectTimeUp(rig.tk);
        rig.session.run(waitInDialog);
        QVERIFY(!goesOnAfterDialog);
        QCOMPARE(rig.tk.pendingDialogs(), 0);
        rig.expectLeftForResult();
    }

    void aDialogClosedInTimeGoesOn()
    {
        Rig rig(2);
        rig.session.run([&] {
            rig.view.rangeDialog = FakeSessionView::Dialog::Open;
            rig.session.MinuteTick();
            QCOMPARE(rig.view.rangeDialog, FakeSessionView::Dialog::Open);
            QVERIFY(rig.session.goesOn());
        });
        QCOMPARE(rig.view.timeText, QStringLiteral("あと1分"));
        rig.expectStillOpen();
    }

    void toggleMode_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<bool>("expected");
        QTest::newRow("automatic, once") << true << 1 << false;
        QTest::newRow("automatic, twice") << true << 2 << true;
        QTest::newRow("manual, once") << false << 1 << true;
        QTest::newRow("automatic, three times") << true << 3 << false;
    }
    void toggleMode()
    {
        QFETCH(bool, automatic);
        QFETCH(int, toggles);
        QFETCH(bool, expected);
        Rig rig;
        rig.data.AutoMode = automatic;
        for (int i = 0; i < toggles; ++i)
            rig.session.ToggleMode();
        QCOMPARE(rig.data.AutoMode, expected);
        QCOMPARE(rig.view.modeShown, expected ? FakeSessionView::Mode::Automatic : FakeSessionView::Mode::Manual);
    }

    void closeThenResult_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("quit command") << "quit";
        QTest::newRow("No at the pass end") << "pass end";
        QTest::newRow("study time up") << "time up";
    }
    void closeThenResult()
    {
        QFETCH(QString, path);
        Rig rig(1);
        if (path == QLatin1String("quit")) {
            rig.session.run([&] { rig.session.EndDrill(); });
        } else if (path == QLatin1String("pass end")) {
            rig.tk.expectMessage(QStringLiteral("もう一度やりますか？"), QStringLiteral("出題終了"), Buttons::YesNoOnly,
                Icon::None, Answer::No);
            rig.session.run([&] {
                if (rig.tk.messageBox(QStringLiteral("もう一度やりますか？"), Buttons::YesNoOnly, Icon::None,
                        QStringLiteral("出題終了"))
                    == Answer::No)
                    rig.session.EndDrill();
            });
        } else {
            test::expectTimeUp(rig.tk);
            rig.session.MinuteTick();
        }
        QCOMPARE(rig.tk.pendingDialogs(), 0);
        rig.expectLeftForResult();
    }

    void nothingAfterTheWindowWasUnloaded_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("a minute tick") << "tick";
        QTest::newRow("the end of the drill") << "end";
        QTest::newRow("a time-up held while the window closed") << "held";
    }
    void nothingAfterTheWindowWasUnloaded()
    {
        QFETCH(QString, after);
        Rig rig(1);
        rig.view.timeText = QStringLiteral("あと1分");
        if (after == QLatin1String("held")) {
            // A handler that waited over the time-up closes the window itself (e.g. a new login).
            rig.session.run([&] {
                rig.session.MinuteTick();
                rig.view.closeWindow();
            });
        } else {
            rig.view.closeWindow();
            if (after == QLatin1String("tick"))
                rig.session.MinuteTick();
            else
                rig.session.run([&] { rig.session.EndDrill(); });
            QCOMPARE(rig.view.timeText, QStringLiteral("あと1分"));
            QCOMPARE(rig.data.MinutesLeft, qint16(1));
        }
        // No time-up message (the toolkit fails on any dialog), no result window, no second close.
        QCOMPARE(rig.tk.pendingDialogs(), 0);
        QVERIFY(rig.tk.dialogLog.isEmpty());
        QCOMPARE(rig.view.resultShows, 0);
        QCOMPARE(rig.view.closes, 1);
        QVERIFY(!rig.session.goesOn());
    }

    void aChangedLevelSchedulesASave_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("a level moved") << 3 << 1 << true;
        QTest::newRow("the same level again") << 3 << 2 << false;
        QTest::newRow("a word beyond the deck") << 9 << 1 << false;
    }
    void aChangedLevelSchedulesASave()
    {
        QFETCH(int, word);
        QFETCH(int, level);
        QFETCH(bool, scheduled);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Rig rig;
        for (int i = 0; i <= 5; ++i)
            rig.data.Levels[i] = 2;
        rig.session.startSaving(folder.filePath(QStringLiteral("太郎 0.log")), 5);

        const QTimer* timer = rig.session.saver().saveTimer();
        rig.session.run([] {});
        QVERIFY(!timer->isActive());
        rig.session.run([&] { rig.data.Levels[word] = qint16(level); });
        QCOMPARE(timer->isActive(), scheduled);
        // The handler only starts the saver's timer; the save itself waits for its tick.
        QVERIFY(!test::fileExists(folder.filePath(QStringLiteral("太郎 0.log"))));
    }

    void noSaveAfterTheUnload_data()
    {
        QTest::addColumn<bool>("startedBefore");
        QTest::newRow("saving began before the unload") << true;
        // A start that comes only after the window has gone starts nothing.
        QTest::newRow("saving is asked for after the unload") << false;
    }
    // The closing save is the last word on the log: nothing in between comes after it.
    void noSaveAfterTheUnload()
    {
        QFETCH(bool, startedBefore);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString log = folder.filePath(QStringLiteral("太郎 0.log"));
        Rig rig;
        for (int i = 0; i <= 5; ++i)
            rig.data.Levels[i] = 2;
        if (startedBefore)
            rig.session.startSaving(log, 5);
        rig.session.unload();
        if (!startedBefore)
            rig.session.startSaving(log, 5);

        rig.session.run([&] { rig.data.Levels[3] = 1; });
        QVERIFY(!rig.session.saver().saveTimer()->isActive());
        QVERIFY(QMetaObject::invokeMethod(rig.session.saver().saveTimer(), "timeout"));
        rig.session.saver().waitIdle();
        QCOMPARE(rig.session.saver().savesWritten(), 0);
        QVERIFY(!test::fileExists(log));
    }
};

QTEST_GUILESS_MAIN(TestDrillSession)
#include "tst_drill_session.moc"
