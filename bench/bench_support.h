// What the benchmarks share beyond the test kit (tests/support: the answering toolkit, the work
// folder, Shift_JIS files): a word list and per-iteration timing with percentiles.
#pragma once

#include "scripted_toolkit.h"
#include "test_files.h"

#include <QObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

class QEvent;
class QWidget;

namespace kuru::bench {

// A word list of `records` lines "word,meaning" with Japanese meanings.
QString wordList(int records);

// Times each iteration on its own clocks (so set-up between iterations stays outside) and reports
// the median and the 99th percentile of the wall time, and the 99th percentile of the thread's CPU
// time, as counters in microseconds. On a shared machine the CPU time shows what the code costs
// when the wall time also holds waits for the disk or for other processes.
class IterationTimes {
public:
    explicit IterationTimes(benchmark::State& state);
    ~IterationTimes();

    void start();
    void stop();

private:
    benchmark::State& m_state;
    std::vector<double> m_seconds;
    std::vector<double> m_cpuSeconds;
    std::chrono::steady_clock::time_point m_started;
    double m_cpuStarted = 0;
};

// Lets the offscreen platform expose a window that was just shown, so a repaint really paints.
bool waitExposed(QWidget* window);

// Counts the paints a widget receives, to show that a benchmark really reached the screen.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The kit's answering toolkit with a name for the input boxes. Any dialog shown is a path that
// turned into an error message: a benchmark checks that the log stays empty, or says what came.
class AnsweringToolkit : public test::ScriptedToolkit {
public:
    AnsweringToolkit()
        : ScriptedToolkit(Answering)
    {
        typed = QStringLiteral("クルミナ");
    }
};

// Runs the registered benchmarks inside a QApplication on the offscreen platform.
int runBenchmarks(int argc, char* argv[]);

} // namespace kuru::bench
