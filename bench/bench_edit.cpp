// The editor's file work: the preview of a 10,000-row file to bring in (it must come in under a
// second), and opening and saving a full set of 501 lines, check included.
#include "bench_support.h"
#include "meaning_dictionary.h"
#include "word_import.h"
#include "word_set_file.h"

#include <QStringEncoder>

using namespace kuru;
using namespace kuru::edit;

namespace {

constexpr int kImportRows = 10000;

QByteArray importFile(bool utf16)
{
    QString text = QStringLiteral("English,日本語\r\n");
    for (int i = 1; i < kImportRows; ++i)
        text += QStringLiteral("word%1,\"意味その%1, 別の意味\"\r\n").arg(i);
    if (!utf16)
        return test::shiftJis(text);
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Decoding, splitting and checking every row of the file, as the preview shows it.
void BM_ImportPreview(benchmark::State& state)
{
    const bool utf16 = state.range(0) != 0;
    const QByteArray bytes = importFile(utf16);
    qsizetype rows = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            const ImportKind kind = guessImportKind(QStringLiteral("words.csv"), bytes);
            const ImportResult result = importDelimitedFile(bytes);
            times.stop();
            rows = kind == ImportKind::Delimited ? result.rows.size() : 0;
        }
    }
    if (rows != kImportRows)
        state.SkipWithError(qPrintable(QStringLiteral("%1 rows taken instead of %2").arg(rows).arg(kImportRows)));
    state.SetLabel(utf16 ? "UTF-16 CSV" : "Shift_JIS CSV");
    state.counters["rows"] = double(rows);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ImportPreview)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PastePreview(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < kImportRows; ++i)
        text += QStringLiteral("word%1\t意味その%1\tnote\r\n").arg(i);
    qsizetype rows = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            rows = parsePastedText(text).rows.size();
            times.stop();
        }
    }
    if (rows != kImportRows)
        state.SkipWithError("not every row was taken");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PastePreview)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenSet(benchmark::State& state)
{
    test::WorkDir folder;
    test::writeShiftJis(QStringLiteral("Unit1.csv"), bench::wordList(kMostWords + 1));
    qsizetype words = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            words = readWordSet(QStringLiteral("Unit1")).words.size();
            times.stop();
        }
    }
    if (words != kMostWords)
        state.SkipWithError("the set did not read whole");
    state.counters["lines"] = double(words + 1);
}
BENCHMARK(BM_OpenSet)->UseManualTime()->Unit(benchmark::kMillisecond);

// The save as the editor makes it: the check first, then the atomic replacement with its flush.
void BM_SaveSet(benchmark::State& state)
{
    test::WorkDir folder;
    test::writeShiftJis(QStringLiteral("Unit1.csv"), bench::wordList(kMostWords + 1));
    const WordSet set = readWordSet(QStringLiteral("Unit1"));
    qsizetype problems = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            problems = checkWordSet(QStringLiteral("Unit1"), set).size();
            writeWordSet(QStringLiteral("Unit1"), set);
            times.stop();
        }
    }
    if (problems != 0)
        state.SkipWithError("the check found problems in a sound set");
    state.counters["lines"] = double(set.words.size() + 1);
}
BENCHMARK(BM_SaveSet)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first suggestion, which reads the system's dictionary, where it is installed.
void BM_MeaningFirstLookup(benchmark::State& state)
{
    if (!MeaningDictionary::system().available()) {
        state.SkipWithError("no edict dictionary installed (apt-get install edict)");
        return;
    }
    qsizetype found = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            const MeaningDictionary dictionary(QStringLiteral("/usr/share/edict/edict"));
            times.start();
            found = dictionary.meaningsOf(QStringLiteral("apple")).size();
            times.stop();
        }
    }
    state.counters["meanings"] = double(found);
}
BENCHMARK(BM_MeaningFirstLookup)->UseManualTime()->Unit(benchmark::kMillisecond);

// One suggestion lookup in the system's dictionary after its first loading, where it is installed.
void BM_MeaningLookup(benchmark::State& state)
{
    const MeaningDictionary& dictionary = MeaningDictionary::system();
    if (!dictionary.available()) {
        state.SkipWithError("no edict dictionary installed (apt-get install edict)");
        return;
    }
    dictionary.meaningsOf(QStringLiteral("apple")); // loads
    const QString words[]
        = { QStringLiteral("apple"), QStringLiteral("run"), QStringLiteral("the"), QStringLiteral("a") };
    qsizetype found = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            found = dictionary.meaningsOf(words[state.range(0)]).size();
            times.stop();
        }
    }
    state.SetLabel(words[state.range(0)].toStdString());
    state.counters["meanings"] = double(found);
}
BENCHMARK(BM_MeaningLookup)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
