/*
 * Shared benchmark helpers, with runBenchmarks as the entry point that builds the QApplication
 * before any benchmark runs. IterationTimes serves one benchmark run: each start/stop pair adds
 * one wall sample and one thread-CPU sample and hands the wall time to the library as the manual
 * iteration time. Its destructor turns the sorted samples into counters, so it must end before the
 * benchmark function returns.
 */
#include "bench_support.h"

#include "placement.h"
#include "window_registry.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <ctime>

namespace kuru::bench {

// Every line ends in CRLF: 2 records give a word0 line and a word1 line, and 0 gives an empty
// string.
QString wordList(int records)
{
    QString text;
    for (int i = 0; i < records; ++i)
        text += QStringLiteral("word%1,意味その%1\r\n").arg(i);
    return text;
}

namespace {

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The value below which the given share of the sorted samples lie, in microseconds.
double percentile(const std::vector<double>& sorted, double share)
{
    // The index is share times size, rounded down and clamped to the last element: with 10
    // samples, 0.99 picks index 9 and 0.50 picks index 5. The vector must not be empty.
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))] * 1e6;
}

} // namespace

IterationTimes::IterationTimes(benchmark::State& state)
    : m_state(state)
{
    m_seconds.reserve(1 << 16);
    m_cpuSeconds.reserve(1 << 16);
}

void IterationTimes::start()
{
    // The CPU clock is read first here and last in stop, so the clock reads themselves fall
    // outside the wall interval.
    m_cpuStarted = threadCpuSeconds();
    m_started = std::chrono::steady_clock::now();
}

void IterationTimes::stop()
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    m_cpuSeconds.push_back(threadCpuSeconds() - m_cpuStarted);
    m_state.SetIterationTime(seconds);
    m_seconds.push_back(seconds);
}

IterationTimes::~IterationTimes()
{
    if (m_seconds.empty())
        return;
    // Each series is sorted on its own, so cpu_p99_us need not come from the same iteration as
    // p99_us.
    std::sort(m_seconds.begin(), m_seconds.end());
    std::sort(m_cpuSeconds.begin(), m_cpuSeconds.end());
    m_state.counters["p50_us"] = percentile(m_seconds, 0.50);
    m_state.counters["p99_us"] = percentile(m_seconds, 0.99);
    m_state.counters["cpu_p99_us"] = percentile(m_cpuSeconds, 0.99);
}

bool waitExposed(QWidget* window)
{
    for (int round = 0; round < 1000; ++round) {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents();
    }
    return false;
}

PaintCounter::PaintCounter(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    return false;
}

int runBenchmarks(int argc, char* argv[])
{
    // The windows are built and painted for real, on the platform that needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform cannot raise a window and says so at every opening.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QStringLiteral("does not support raise()")))
            previous(type, context, message);
    });
    // The platform variable is set before the QApplication is built, and QApplication strips its
    // own options from argv before the benchmark library checks what remains.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kuru::bench
