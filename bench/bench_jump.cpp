// The game's hot paths: one flight tick and one shark tick on the real game window, painted on the
// offscreen platform, and the high-score check with its save.
#include "bench_support.h"
#include "game_data.h"
#include "game_form.h"
#include "game_settings.h"
#include "high_scores.h"
#include "jump_app.h"

#include <memory>

using namespace kuru;
using namespace kuru::jump;

namespace {

// The game window on a 501-word set, reopened whenever the benchmark has used up its field.
class GameWindow {
public:
    GameWindow()
    {
        test::writeShiftJis(QStringLiteral("Unit1.csv"), bench::wordList(WordTable::Capacity));
        app.Module1.SetName = QStringLiteral("Unit1");
        app.Module1.SetIndex = 0;
        app.program.handle([this] { app.game.show(); });
        exposed = usable() && bench::waitExposed(&form());
    }

    // A new game in a new window, as after an ending.
    void reopen()
    {
        // Closing and opening in one handler, so the program never sees itself without a window.
        app.program.handle([this] {
            app.game.close();
            app.game.show();
        });
        exposed = usable() && bench::waitExposed(&form());
    }

    bool usable() const { return app.game.get() && !app.game.get()->loadRefused() && toolkit.dialogLog.isEmpty(); }
    QWidget* child(const char* name) { return form().findChild<QWidget*>(QString::fromLatin1(name)); }
    Form1& form() { return *app.game.get(); }
    const FlightField& field() { return app.game.get()->field(); }

    bench::AnsweringToolkit toolkit;
    JumpApp app { toolkit };
    bool exposed = false;
};

// Timer1's tick: the flyer drifts down and left, the field is checked, the window repainted. The
// game is restarted, outside the timing, once the flyer has reached the water.
void BM_FlightTick(benchmark::State& state)
{
    test::WorkDir folder;
    GameWindow game;
    if (!game.usable() || !game.exposed) {
        state.SkipWithError("the game window did not open");
        return;
    }
    int paints = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            if (!game.field().flightRunning())
                game.reopen();
            bench::PaintCounter flyer(game.child("Image1"));
            times.start();
            game.form().flightTick();
            game.form().repaint();
            times.stop();
            paints += flyer.paints;
        }
    }
    if (!game.toolkit.dialogLog.isEmpty() || game.field().ended() || !game.exposed)
        state.SkipWithError("the flight ended the game");
    else if (paints == 0)
        state.SkipWithError("the flyer was never painted");
}
BENCHMARK(BM_FlightTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Timer2's tick: the shark swims towards the flyer in the water, the window repainted. Before the
// tick that would bite, the game is restarted and flown into the water again, outside the timing.
void BM_SharkTick(benchmark::State& state)
{
    test::WorkDir folder;
    GameWindow game;
    if (!game.usable() || !game.exposed) {
        state.SkipWithError("the game window did not open");
        return;
    }
    auto intoWater = [&game] {
        while (game.field().flightRunning())
            game.form().flightTick();
    };
    intoWater();
    int paints = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            if (game.field().SharkLeft - 120 - game.field().FlyerLeft <= 360) {
                game.reopen();
                intoWater();
            }
            bench::PaintCounter shark(game.child("Image2"));
            times.start();
            game.form().sharkTick();
            game.form().repaint();
            times.stop();
            paints += shark.paints;
        }
    }
    if (!game.toolkit.dialogLog.isEmpty() || game.field().ended() || !game.field().sharkRunning() || !game.exposed)
        state.SkipWithError("the shark did not swim");
    else if (paints == 0)
        state.SkipWithError("the shark was never painted");
}
BENCHMARK(BM_SharkTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

class NoScoreView : public HighScoreView {
public:
    void showRow(int, const QString&, const QString&) override { }
    void markRow(int) override { ++marked; }
    int marked = 0;
};

// The high-score window's opening and closing for a score that enters the table: the file read,
// the check with the name asked, the rows shifted, and the file replaced.
void BM_HighScoreCheckSave(benchmark::State& state)
{
    test::WorkDir folder;
    bench::AnsweringToolkit toolkit;
    GameSettings settings;
    settings.SetIndex = 0;
    HighScoreTable table;
    NoScoreView view;
    table.Open(toolkit, settings, view); // creates the file
    table.Save(toolkit, settings);
    toolkit.dialogLog.clear();
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            settings.Score += 1000; // always a new best, so the whole check runs
            times.start();
            table.Open(toolkit, settings, view);
            table.Save(toolkit, settings);
            times.stop();
        }
    }
    // Exactly one dialog per round: the name of the new best.
    if (toolkit.dialogLog.size() != state.iterations() || view.marked != int(state.iterations()))
        state.SkipWithError(qPrintable(
            QStringLiteral("the check did not enter the score: ") + toolkit.dialogLog.join(QStringLiteral(" / "))));
}
BENCHMARK(BM_HighScoreCheckSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
