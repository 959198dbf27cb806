// The charts' scales: whole-number steps of counts, the rate axis's top past 100, and time ticks on
// whole hours or days that keep every point off the plot's edges.
#include "chart_scales.h"

#include <QDateTime>
#include <QTest>

using namespace kuru;

class TestChartScales : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countSteps_data();
    void countSteps();
    void rateTops_data();
    void rateTops();
    void timeTicks_data();
    void timeTicks();
};

void TestChartScales::countSteps_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("top");
    const int rows[][3] = { { 0, 1, 1 }, { 3, 1, 3 }, { 8, 1, 8 }, { 9, 2, 10 }, { 16, 2, 16 }, { 17, 5, 20 },
        { 40, 5, 40 }, { 41, 10, 50 }, { 120, 20, 120 }, { 121, 20, 140 }, { 500, 100, 500 }, { 501, 100, 600 } };
    for (const auto& [highest, step, top] : rows)
        QTest::addRow("%d", highest) << highest << step << top;
}

void TestChartScales::countSteps()
{
    QFETCH(int, highest);
    QFETCH(int, step);
    QFETCH(int, top);
    QCOMPARE(countStep(highest), step);
    QCOMPARE(countTop(highest), top);
    QVERIFY(top >= highest);
    QCOMPARE(top % step, 0);
}

void TestChartScales::rateTops_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("top");
    QTest::newRow("no rate yet") << 0 << 108;
    QTest::newRow("100") << 100 << 108;
    QTest::newRow("a hand-edited 110") << 110 << 118;
}

void TestChartScales::rateTops()
{
    QFETCH(int, highest);
    QFETCH(int, top);
    QCOMPARE(rateTop(highest), top);
}

void TestChartScales::timeTicks_data()
{
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("format");

    const QDate day(2026, 12, 1);
    QTest::newRow("two closes of one morning: every 2 hours, with the time")
        << QDateTime(day, QTime(9, 0)) << QDateTime(day, QTime(15, 0)) << QDateTime(day, QTime(8, 0))
        << QDateTime(day, QTime(16, 0)) << 5 << "MM/dd<br>HH:mm";
    QTest::newRow("one close alone") << QDateTime(day, QTime(9, 30)) << QDateTime(day, QTime(9, 30))
                                     << QDateTime(day, QTime(9, 0)) << QDateTime(day, QTime(10, 0)) << 2
                                     << "MM/dd<br>HH:mm";
    QTest::newRow("a close at midnight stays off the edge")
        << QDateTime(day, QTime(0, 0)) << QDateTime(day, QTime(3, 0)) << QDateTime(day.addDays(-1), QTime(23, 0))
        << QDateTime(day, QTime(4, 0)) << 6 << "MM/dd<br>HH:mm";
    QTest::newRow("ten days: every 2 days")
        << QDateTime(day, QTime(9, 0)) << QDateTime(day.addDays(9), QTime(18, 0)) << QDateTime(day, QTime(0, 0))
        << QDateTime(day.addDays(10), QTime(0, 0)) << 6 << "MM/dd";
    QTest::newRow("over the new year") << QDateTime(day, QTime(9, 0)) << QDateTime(QDate(2027, 1, 20), QTime(9, 0))
                                       << QDateTime(day, QTime(0, 0)) << QDateTime(QDate(2027, 1, 26), QTime(0, 0)) << 5
                                       << "yyyy/MM/dd";
}

void TestChartScales::timeTicks()
{
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, count);
    QFETCH(QString, format);
    const TimeTicks ticks = kuru::timeTicks(first.toMSecsSinceEpoch(), last.toMSecsSinceEpoch());
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(ticks.start), start);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(ticks.end), end);
    QCOMPARE(ticks.count, count);
    QCOMPARE(ticks.format, format);
    QVERIFY(ticks.start < first.toMSecsSinceEpoch());
    QVERIFY(ticks.end > last.toMSecsSinceEpoch());
}

QTEST_GUILESS_MAIN(TestChartScales)
#include "tst_chart_scales.moc"
