// The editor's printing: a test of a full set (500 words) in 30 versions, each with its answer key,
// written to a PDF with the IPA fonts embedded, as a teacher prints one for a class.
#include "bench_support.h"
#include "print_sheets.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace kuru;
using namespace kuru::edit;

namespace {

PrintRequest fullTest(int versions)
{
    PrintRequest request;
    request.setName = QStringLiteral("高校英単語");
    request.heading = WordRow { QStringLiteral("英単語"), QStringLiteral("意味") };
    for (int i = 0; i < 500; ++i)
        request.words << WordRow { QStringLiteral("word%1").arg(i), QStringLiteral("意味その%1").arg(i) };
    request.kind = PrintKind::Test;
    request.versions = versions;
    request.seed = 12345;
    return request;
}

void BM_TestPdf(benchmark::State& state)
{
    const PrintRequest request = fullTest(int(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("test.pdf"));
    int pages = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            times.start();
            pages = writePdf(file, request);
            times.stop();
        }
    }
    if (pages == 0)
        state.SkipWithError("no PDF written");
    state.counters["pages"] = double(pages);
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_TestPdf)->Arg(1)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
