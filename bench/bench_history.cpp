// The history window opening on a long history: 100,000 closes of one set, read, charted and put in
// its table, then painted on the offscreen platform. It should be up in well under half a second.
#include "bench_support.h"
#include "drill_app.h"
#include "history_form.h"

#include <QApplication>
#include <QDate>
#include <QFile>

using namespace kuru;
using namespace kuru::drill;

namespace {

constexpr int kRecords = 100000;
constexpr int kSets = 20;

void writeHistory()
{
    QByteArray bytes;
    bytes.reserve(kRecords * 48);
    const QDateTime start(QDate(2015, 1, 1), QTime(8, 0, 0));
    for (int i = 0; i < kRecords; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 1800);
        bytes += '"' + at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + "\","
            + QByteArray::number(i % 60) + ",40,25," + QByteArray::number(i * 100 / kRecords) + ",250,120,80,40,11\r\n";
    }
    QFile file(QStringLiteral("Taro 0.hst"));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void writeSets()
{
    QString list;
    for (int i = 0; i < kSets; ++i)
        list += QStringLiteral("中学英単語%1\r\n").arg(i + 1);
    test::writeShiftJis(QStringLiteral("問題.txt"), list);
    // Every other set drilled, with a log of 501 levels.
    for (int i = 0; i < kSets; i += 2) {
        QString levels;
        for (int word = 0; word < 501; ++word)
            levels += QString::number(word % (i + 2) == 0 ? 2 : 1) + QStringLiteral("\r\n");
        test::writeShiftJis(QStringLiteral("Taro %1.log").arg(i), levels);
    }
}

// From the menu's request to the first frame: the logs of every set, the whole history, both charts,
// the table, and one paint of the whole window.
void BM_HistoryWindowOpens(benchmark::State& state)
{
    test::WorkDir folder;
    writeSets();
    writeHistory();
    bench::AnsweringToolkit toolkit;
    int records = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            // A fresh program each time: closing its only window ends the last one.
            DrillApp app(toolkit);
            app.Module1.UserName = QStringLiteral("Taro");
            app.Module1.SetIndex = 0;
            times.start();
            app.program.handle([&] { app.history.show(); });
            学習の記録* window = app.history.get();
            if (!window || !bench::waitExposed(window)) {
                times.stop();
                state.SkipWithError("the history window did not open");
                break;
            }
            window->repaint();
            times.stop();
            records = int(window->history().records.size());
            app.program.handle([&] { app.history.close(); });
            QApplication::processEvents();
        }
    }
    if (records != kRecords)
        state.SkipWithError(qPrintable(QStringLiteral("%1 records read instead of %2").arg(records).arg(kRecords)));
    state.counters["records"] = records;
}
BENCHMARK(BM_HistoryWindowOpens)->UseManualTime()->Unit(benchmark::kMillisecond);

// The drill's closing save of one history record onto the same 100,000: read, write whole, replace.
void BM_HistoryAppend(benchmark::State& state)
{
    test::WorkDir folder;
    writeHistory();
    HistoryRecord record;
    record.date = QDate(2026, 12, 13);
    record.time = QTime(10, 0, 0);
    record.rate = 50;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            StudyHistory::append(QStringLiteral("Taro 0.hst"), record);
            times.stop();
        }
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_HistoryAppend)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
