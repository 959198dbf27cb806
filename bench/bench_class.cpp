// The editor's クラスの記録 over a class and over a school: every log and history read, the table
// filled and painted. A class of 40 learners × 20 sets, 200 closes in each history, should be on
// screen within 0.2 s; a school of 1,000 learners × 20 sets within 3 s, with the progress bar
// showing after half a second and the window answering its events all the while.
#include "bench_support.h"
#include "class_window.h"
#include "edit_app.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTimer>

using namespace kuru;
using namespace kuru::edit;

namespace {

constexpr int kSets = 20;
constexpr int kWords = 100;

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Learners "生徒0001".., every one with a log and a history of `closes` records in every set.
void writeSchool(int learners, int closes)
{
    QString users;
    for (int learner = 0; learner < learners; ++learner)
        users += QStringLiteral("\"生徒%1\"\r\n").arg(learner + 1, 4, 10, QChar(u'0'));
    test::writeShiftJis(QStringLiteral("ログイン.txt"), users);
    QString sets;
    for (int set = 0; set < kSets; ++set) {
        sets += QStringLiteral("中学英単語%1\r\n").arg(set + 1);
        test::writeShiftJis(QStringLiteral("中学英単語%1.csv").arg(set + 1), bench::wordList(kWords + 1));
    }
    test::writeShiftJis(QStringLiteral("問題.txt"), sets);
    const QDateTime start(QDate(2026, 4, 6), QTime(8, 0, 0));
    for (int learner = 0; learner < learners; ++learner) {
        for (int set = 0; set < kSets; ++set) {
            QByteArray log;
            for (int word = 0; word <= kWords; ++word)
                log += QByteArray::number(1 + (word * 7 + learner + set) % 5) + "\r\n";
            QByteArray history;
            for (int close = 0; close < closes; ++close) {
                const QDateTime at = start.addSecs(qint64(close) * 5400 + learner * 60);
                history += '"' + at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + "\",12,40,25,"
                    + QByteArray::number(close * 100 / closes) + ",20,20,20,20,21\r\n";
            }
            const QString base = QStringLiteral("生徒%1 %2").arg(learner + 1, 4, 10, QChar(u'0')).arg(set);
            writeFile(base + QStringLiteral(".log"), log);
            writeFile(base + QStringLiteral(".hst"), history);
        }
    }
}

// From the request (F5, or the window's opening) to the table on screen, with the event loop
// running meanwhile as the teacher's would: its longest wait between two ticks of a 10 ms timer
// (the record's arrival on screen included), and whether the progress bar came.
void BM_ClassTable(benchmark::State& state)
{
    const int learners = int(state.range(0));
    test::WorkDir folder;
    writeSchool(learners, int(state.range(1)));
    bench::AnsweringToolkit toolkit;
    EditApp app(toolkit);
    app.program.handle([&] { app.classes.show(); });
    ClassWindow* window = app.classes.get();
    if (!window || !bench::waitExposed(window)) {
        state.SkipWithError("the class window did not open");
        return;
    }
    window->waitForReading();
    double longestGapMs = 0;
    bool progressShown = false;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            QElapsedTimer gap;
            QTimer ticker;
            ticker.setInterval(10);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                longestGapMs = std::max(longestGapMs, double(gap.nsecsElapsed()) / 1e6);
                gap.restart();
                progressShown = progressShown || !window->progressBar->isHidden();
            });
            times.start();
            window->refresh();
            gap.start();
            ticker.start();
            // Sleeps until an event comes (the ticker's at the latest), as the teacher's loop does.
            while (window->reading())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            window->repaint();
            times.stop();
            // The record put on screen is the last stretch the window's thread spends without a tick.
            longestGapMs = std::max(longestGapMs, double(gap.nsecsElapsed()) / 1e6);
        }
    }
    if (window->record().learners.size() != learners || window->record().cells.size() != size_t(learners * kSets))
        state.SkipWithError("the class was not read whole");
    state.counters["learners"] = learners;
    state.counters["longest_ui_gap_ms"] = longestGapMs;
    state.counters["progress_bar_shown"] = progressShown ? 1 : 0;
    app.program.handle([&] { app.classes.close(); });
}
BENCHMARK(BM_ClassTable)
    ->Args({ 40, 200 })
    ->Args({ 1000, 20 })
    ->Args({ 1000, 200 })
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The read alone, on the calling thread: what the window's thread spends.
void BM_ReadClass(benchmark::State& state)
{
    test::WorkDir folder;
    writeSchool(int(state.range(0)), int(state.range(1)));
    size_t cells = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            cells = readClass({}).cells.size();
            times.stop();
        }
    }
    if (cells != size_t(state.range(0) * kSets))
        state.SkipWithError("the class was not read whole");
}
BENCHMARK(BM_ReadClass)
    ->Args({ 40, 200 })
    ->Args({ 1000, 20 })
    ->Args({ 1000, 200 })
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
