// The history window's charts read as the class window's do: 100 % inside the plot, whole-number
// ticks on counts, values on the bars, and a time axis that tells the closes of one day apart.
#include "history_chart.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

using namespace kuru;
using namespace kuru::drill;

namespace {

// Checks the history window's chart builders on a bare QChart member. showRateChart,
// showLevelChart and showSetsChart each fill the chart, and the tests then find each axis by its
// side and compare its range, tick settings and bar labels. close builds each record from a
// moment, a rate and the word counts per level. verifyRateAxis is shared by the rate line and the
// set bars, so both run from 0 to past 100 with ticks every 20 anchored at 0.
HistoryRecord close(const QDateTime& at, qint16 rate, std::array<qint32, kHistoryLevels> levels)
{
    HistoryRecord record;
    record.date = at.date();
    record.time = at.time();
    record.rate = rate;
    record.wordsAtLevel = levels;
    return record;
}

// Returns the first axis on the given side, cast to the wanted type. If that side's axis has
// another type the result is null; the search does not move on to later axes.
template <class Axis> Axis* axisOf(QChart* chart, Qt::Alignment side)
{
    for (QAbstractAxis* axis : chart->axes()) {
        if (axis->alignment() == side)
            return dynamic_cast<Axis*>(axis);
    }
    return nullptr;
}

void verifyRateAxis(QValueAxis* rate)
{
    QVERIFY(rate);
    QCOMPARE(rate->min(), 0.0);
    // Strictly above 100, so a rate of 100 stands inside the plot rather than on its edge.
    QVERIFY(rate->max() > 100.0);
    QCOMPARE(rate->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(rate->tickAnchor(), 0.0);
    QCOMPARE(rate->tickInterval(), 20.0);
}

} // namespace

class TestHistoryChart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rateLineTellsClosesOfOneDayApart_data();
    void rateLineTellsClosesOfOneDayApart();
    void levelBarsCountInWholeWords();
    void setRatesStandInsideThePlot();

private:
    QChart m_chart;
};

void TestHistoryChart::rateLineTellsClosesOfOneDayApart_data()
{
    QTest::addColumn<QList<QDateTime>>("closes");
    QTest::addColumn<QString>("format");
    const QDate day(2026, 12, 13);
    // Three closes on one day need the hour and minute under the date to tell them apart. Closes
    // two weeks apart show the date alone.
    QTest::newRow("three closes of one day")
        << QList<QDateTime> { QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(12, 30)), QDateTime(day, QTime(18, 0)) }
        << "MM/dd<br>HH:mm";
    QTest::newRow("closes over two weeks")
        << QList<QDateTime> { QDateTime(day, QTime(9, 0)), QDateTime(day.addDays(14), QTime(9, 0)) } << "MM/dd";
}

void TestHistoryChart::rateLineTellsClosesOfOneDayApart()
{
    QFETCH(QList<QDateTime>, closes);
    QFETCH(QString, format);
    QList<HistoryRecord> records;
    for (const QDateTime& at : closes)
        records << close(at, qint16(40 + 30 * records.size()), {});
    showRateChart(&m_chart, records, QStringLiteral("Unit1"));
    auto* time = axisOf<QDateTimeAxis>(&m_chart, Qt::AlignBottom);
    QVERIFY(time);
    QCOMPARE(time->format(), format);
    // The time axis leaves room at both ends, so the first and last closes do not sit on the plot
    // edge.
    QVERIFY(time->min() < closes.first());
    QVERIFY(time->max() > closes.last());
    verifyRateAxis(axisOf<QValueAxis>(&m_chart, Qt::AlignLeft));
}

void TestHistoryChart::levelBarsCountInWholeWords()
{
    const QDateTime at(QDate(2026, 12, 13), QTime(9, 0));
    // Each close's levels add up to 7 words (3+2+1+0+1 and 4+1+1+0+1). The tallest stack is
    // therefore 7, and the axis must stop exactly there with one tick per word.
    showLevelChart(&m_chart, { close(at, 20, { 3, 2, 1, 0, 1 }), close(at.addDays(1), 40, { 4, 1, 1, 0, 1 }) });
    auto* words = axisOf<QValueAxis>(&m_chart, Qt::AlignLeft);
    QVERIFY(words);
    QCOMPARE(words->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(words->tickInterval(), 1.0);
    QCOMPARE(words->max(), 7.0);
    auto* bars = dynamic_cast<QAbstractBarSeries*>(m_chart.series().value(0));
    QVERIFY(bars);
    QVERIFY(bars->isLabelsVisible());
}

void TestHistoryChart::setRatesStandInsideThePlot()
{
    SetProgress drilled;
    drilled.name = QStringLiteral("Unit1");
    drilled.state = SetProgress::State::Drilled;
    drilled.rate = 100;
    showSetsChart(&m_chart, { drilled });
    // The set bars lie sideways, so their rate axis is the bottom one, and a drilled rate of 100
    // must still fit inside it.
    verifyRateAxis(axisOf<QValueAxis>(&m_chart, Qt::AlignBottom));
    auto* bars = dynamic_cast<QAbstractBarSeries*>(m_chart.series().value(0));
    QVERIFY(bars);
    QVERIFY(bars->isLabelsVisible());
}

QTEST_MAIN(TestHistoryChart)
#include "tst_history_chart.moc"
