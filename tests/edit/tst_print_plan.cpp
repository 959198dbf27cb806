// What the editor prints, before drawing: a test's versions come in the order of their own seeds
// (the same on every run, different from one another, every word once), the cards' backs mirror
// their fronts for a long-edge double-sided print, and the paper names.
#include "print_plan.h"

#include <QTest>

#include <algorithm>

using namespace kuru;
using namespace kuru::edit;

namespace {

QList<WordRow> words(int count)
{
    QList<WordRow> rows;
    for (int i = 0; i < count; ++i)
        rows << WordRow { QStringLiteral("w%1").arg(i), QStringLiteral("m%1").arg(i) };
    return rows;
}

} // namespace

class TestPrintPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void orderIsAPermutationFixedBySeed_data();
    void orderIsAPermutationFixedBySeed();
    void versionsDifferAndRepeat();
    void backsMirrorFronts_data();
    void backsMirrorFronts();
    void cardsFillSheets();
    void paperNames_data();
    void paperNames();
};

void TestPrintPlan::orderIsAPermutationFixedBySeed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("none") << 0 << 1u;
    QTest::newRow("one") << 1 << 7u;
    QTest::newRow("twelve") << 12 << 42u;
    QTest::newRow("five hundred") << 500 << 999999u;
}

void TestPrintPlan::orderIsAPermutationFixedBySeed()
{
    QFETCH(int, count);
    QFETCH(quint32, seed);
    const QList<int> order = shuffledOrder(count, seed);
    QCOMPARE(order, shuffledOrder(count, seed));
    QList<int> sorted = order;
    std::ranges::sort(sorted);
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all << i;
    QCOMPARE(sorted, all);
    if (count >= 12)
        QVERIFY(order != all);
}

// Version n has the seed of the first plus n - 1, and printing that seed alone gives it again.
void TestPrintPlan::versionsDifferAndRepeat()
{
    PrintRequest request;
    request.words = words(30);
    request.kind = PrintKind::Test;
    request.versions = 4;
    request.seed = 1000;
    const QList<TestVersion> versions = testVersions(request);
    QCOMPARE(versions.size(), 4);
    for (int v = 0; v < versions.size(); ++v) {
        QCOMPARE(versions[v].number, v + 1);
        QCOMPARE(versions[v].seed, 1000u + quint32(v));
        for (int w = 0; w < v; ++w)
            QVERIFY(versions[v].words != versions[w].words);
    }
    PrintRequest again = request;
    again.versions = 1;
    again.seed = 1002;
    QCOMPARE(testVersions(again).first().words, versions[2].words);
}

void TestPrintPlan::backsMirrorFronts_data()
{
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("back");
    QTest::newRow("top left to top right") << 0 << 1;
    QTest::newRow("top right to top left") << 1 << 0;
    QTest::newRow("third row left") << 4 << 5;
    QTest::newRow("last") << kCardColumns * kCardRows - 1 << kCardColumns * kCardRows - 2;
}

void TestPrintPlan::backsMirrorFronts()
{
    QFETCH(int, front);
    QFETCH(int, back);
    QCOMPARE(backIndex(front), back);
    QCOMPARE(backIndex(back), front);
}

void TestPrintPlan::cardsFillSheets()
{
    const QList<CardSheet> sheets = cardSheets(words(23));
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets[0].cards.size(), kCardColumns * kCardRows);
    QCOMPARE(sheets[2].cards.size(), 3);
    QCOMPARE(sheets[2].cards.first().word, QStringLiteral("w20"));
}

void TestPrintPlan::paperNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("paper");
    QTest::newRow("A4") << "A4" << true << int(PaperSize::A4);
    QTest::newRow("b4, any case") << "b4" << true << int(PaperSize::B4);
    QTest::newRow("Letter") << "LETTER" << true << int(PaperSize::Letter);
    QTest::newRow("A3 unknown") << "A3" << false << int(PaperSize::A4);
}

void TestPrintPlan::paperNames()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(int, paper);
    PaperSize read = PaperSize::A4;
    QCOMPARE(paperFromName(name, read), known);
    QCOMPARE(int(read), paper);
}

QTEST_MAIN(TestPrintPlan)
#include "tst_print_plan.moc"
