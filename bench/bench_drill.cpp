// The drill's hot paths: loading and saving a full word deck with its progress log, and one answer
// on the real drill window, painted on the offscreen platform.
#include "bench_support.h"
#include "drill_app.h"
#include "drill_data.h"
#include "fake_drill_view.h"
#include "main_form.h"
#include "question_cycle.h"
#include "word_deck.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace kuru;
using namespace kuru::drill;

namespace {

constexpr int kRecords = kDeckSize;

// Levels of a learner far into the set: most words known (1), the rest spread over 2 to 5.
QString progressLog(int records)
{
    QString text;
    for (int i = 0; i < records; ++i)
        text += QString::number(i % 10 == 0 ? 2 + (i / 10) % 4 : 1) + QStringLiteral("\r\n");
    return text;
}

QByteArray diskLevels()
{
    QFile log(QStringLiteral("Taro 0.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QByteArray windowLevels(const DrillData& data, int lastIndex)
{
    QByteArray bytes;
    for (int i = 0; i <= lastIndex; ++i)
        bytes += QByteArray::number(data.Levels[i]) + "\r\n";
    return bytes;
}

void writeSet()
{
    test::writeShiftJis(QStringLiteral("Unit1.csv"), bench::wordList(kRecords));
    test::writeShiftJis(QStringLiteral("Taro 0.log"), progressLog(kRecords));
}

void useSet(DrillSettings& settings)
{
    settings.UserName = QStringLiteral("Taro");
    settings.SetName = QStringLiteral("Unit1");
    settings.SetIndex = 0;
    settings.TimeOption = 0;
}

// The drill window's load and unload as the deck does them: read 501 words and 501 levels, draw the
// first question, then write the 501 levels back through an atomic replace.
void BM_DeckLoadSave(benchmark::State& state)
{
    test::WorkDir folder;
    writeSet();
    bench::AnsweringToolkit toolkit;
    DrillData data;
    DrillSettings settings;
    useSet(settings);
    test::FakeDrillView view;
    QuestionCycle cycle(data, settings, toolkit, view);
    WordDeck deck(data, settings, toolkit, view);
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            const bool loaded = session.load();
            session.unload();
            times.stop();
            view.order.clear();
            if (!loaded || !toolkit.dialogLog.isEmpty()) {
                state.SkipWithError(qPrintable(
                    QStringLiteral("the deck did not load: ") + toolkit.dialogLog.join(QStringLiteral(" / "))));
                break;
            }
        }
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_DeckLoadSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One YES on the drill window: the level moves, the next word is drawn from a pass in which only a
// handful of the 501 words still wait, and the whole window is repainted. With `save`, every
// answer also runs the save timer's tick, which hands the levels to the saving thread: the save
// that puts each answer on the disk is then inside what is measured, at its worst rate.
void answerYes(benchmark::State& state, bool save)
{
    test::WorkDir folder;
    writeSet();
    bench::AnsweringToolkit toolkit;
    DrillApp app(toolkit);
    useSet(app.Module1);
    app.program.handle([&] { app.drill.show(); });
    メインフォーム* form = app.drill.get();
    DrillData& data = *app.drillData;
    if (!form || !data.DeckLoaded || !toolkit.dialogLog.isEmpty()) {
        state.SkipWithError("the drill window did not open");
        return;
    }
    if (!bench::waitExposed(form)) {
        state.SkipWithError("the drill window was never exposed");
        return;
    }
    bench::PaintCounter counter(form->Label1);

    // Settles every word but a few, as late in a pass; tops the waiting words up when they run low.
    const int rangeEnd = app.Module1.RangeEnd;
    auto keepMostSettled = [&] {
        int waiting = 0;
        for (int i = 1; i <= rangeEnd; ++i)
            waiting += data.Pending[i] ? 1 : 0;
        if (waiting > 4)
            return;
        for (int i = 1; i <= rangeEnd; ++i)
            data.Pending[i] = i % 25 == 0 || data.Pending[i];
        waiting = 0;
        for (int i = 1; i <= rangeEnd; ++i)
            waiting += data.Pending[i] ? 1 : 0;
        data.Answered = qint16(rangeEnd - data.Excluded - waiting - 1);
    };
    for (int i = 0; i <= rangeEnd; ++i)
        data.Pending[i] = false;
    keepMostSettled();

    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            keepMostSettled();
            form->Command1->click(); // the answer shows; YES becomes available
            times.start();
            form->Command2->click();
            form->repaint();
            if (save)
                QMetaObject::invokeMethod(form->progressSaver().saveTimer(), "timeout");
            times.stop();
        }
    }
    form->progressSaver().waitIdle();
    state.counters["saves"] = form->progressSaver().savesWritten();
    if (save && diskLevels() != windowLevels(data, app.Module1.LastIndex))
        state.SkipWithError("the levels on the disk are not the window's");
    if (!toolkit.dialogLog.isEmpty())
        state.SkipWithError(
            qPrintable(QStringLiteral("an unexpected dialog: ") + toolkit.dialogLog.join(QStringLiteral(" / "))));
    else if (counter.paints == 0)
        state.SkipWithError("the window was never painted");
    state.counters["paints"] = counter.paints;
}
void BM_AnswerYes(benchmark::State& state)
{
    answerYes(state, false);
}
BENCHMARK(BM_AnswerYes)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AnswerYesSaved(benchmark::State& state)
{
    answerYes(state, true);
}
BENCHMARK(BM_AnswerYesSaved)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
