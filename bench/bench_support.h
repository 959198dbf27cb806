// What the benchmarks share: a toolkit that answers at once, a scratch working folder, Shift_JIS
// fixtures and per-iteration timing with percentiles.
#pragma once

#include "toolkit.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

class QEvent;
class QWidget;

namespace kuru::bench {

// A toolkit that never blocks: every dialog takes its first button, the input box gives a fixed
// name, random numbers come from a fixed seed. It counts dialogs so a benchmark can see that a
// path it meant to measure did not turn into an error message.
class InstantToolkit : public Toolkit {
public:
    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title) override;
    void beep() override { }
    void clearClipboard() override { }
    void setClipboardText(const QString&) override { }
    void seedRandom() override { }
    double random() override;
    [[noreturn]] void endNow() override;
    bool openHelp(const QString&, int) override { return true; }
    bool startProgram(const QString&) override { return true; }
    bool fileExists(const QString&) override { return true; }

    int dialogs = 0;
    QString lastDialog;

private:
    std::mt19937_64 m_random { 20261212 };
};

// A fresh temporary working folder for the life of the object.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Writes text as Shift_JIS with CR LF line ends, as the programs' data files are.
void writeShiftJis(const QString& fileName, const QString& text);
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

// Runs the registered benchmarks inside a QApplication on the offscreen platform.
int runBenchmarks(int argc, char* argv[]);

} // namespace kuru::bench
