// The history window's charts, drawn with Qt Charts from the figures the window has read.
#include "history_chart.h"

#include "chart_parts.h"
#include "chart_scales.h"
#include "last_form.h"
#include "placement.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace kuru::drill {

namespace {

constexpr int kLatestCloses = 10;

// The result window's bands of the rate, each drawn in that window's colour for it.
struct Band {
    int low;
    int high;
    const char* name;
};
constexpr Band kBands[] = { { 0, 50, "0〜50％" }, { 51, 60, "51〜60％" }, { 61, 70, "61〜70％" },
    { 71, 80, "71〜80％" }, { 81, 90, "81〜90％" }, { 91, 1 << 15, "91％〜" } };

const QColor kLevelColours[kHistoryLevels]
    = { QColor(0, 176, 80), QColor(0, 112, 192), QColor(255, 192, 0), QColor(255, 128, 0), QColor(255, 0, 0) };

// A category axis takes each name once; a repeated one (two sets of one name, two closes on one
// day) is told apart by zero-width spaces, which show nothing.
QStringList uniqueLabels(const QStringList& labels)
{
    QStringList unique;
    for (const QString& label : labels) {
        QString candidate = label;
        while (unique.contains(candidate))
            candidate += QChar(0x200b);
        unique << candidate;
    }
    return unique;
}

// A category axis gets its names before it is attached, or the series would fill it with numbers.
template <class Axis>
Axis* axisOn(QChart* chart, QAbstractSeries* series, Qt::Alignment side, const QStringList& names = {})
{
    auto* axis = new Axis;
    if constexpr (std::is_same_v<Axis, QBarCategoryAxis>)
        axis->append(uniqueLabels(names));
    axis->setLabelsFont(gothic(8));
    chart->addAxis(axis, side);
    series->attachAxis(axis);
    return axis;
}

// 100 % inside the plot, not on its edge, ticked every 20 from 0.
void rateAxisRange(QValueAxis* axis, int highest)
{
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(kRateStep);
    axis->setRange(0, rateTop(highest));
    axis->setLabelFormat(QStringLiteral("%d"));
}

// Text that stands out on a bar of this colour.
QColor labelColourOn(const QColor& bar)
{
    return 0.2126 * bar.redF() + 0.7152 * bar.greenF() + 0.0722 * bar.blueF() < 0.3 ? QColor(Qt::white)
                                                                                    : QColor(Qt::black);
}

} // namespace

QString rateText(int rate)
{
    return QString::number(rate) + QStringLiteral("％");
}

QString stateText(const SetProgress& set)
{
    switch (set.state) {
    case SetProgress::State::Drilled:
        return rateText(set.rate);
    case SetProgress::State::NeverDrilled:
        return QStringLiteral("未学習");
    case SetProgress::State::Unreadable:
        break;
    }
    return QStringLiteral("読めません");
}

QChartView* chartView(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setTitleFont(gothic(9, true));
    chart->legend()->setFont(gothic(9));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus); // the table beside it holds the same figures for the keyboard
    view->setAccessibleName(accessibleName);
    view->setMinimumSize(260, 160);
    return view;
}

void showSetsChart(QChart* chart, const QList<SetProgress>& sets)
{
    clearChart(chart, QStringLiteral("問題集ごとの達成率（％）"));
    chart->legend()->hide();
    // The rate's colours stand on black, as in the result window; the lowest band is white.
    chart->setPlotAreaBackgroundBrush(Qt::black);
    chart->setPlotAreaBackgroundVisible(true);

    QStringList categories;
    int highest = 0;
    auto* series = new QHorizontalStackedBarSeries;
    std::vector<QBarSet*> bands;
    for (const Band& band : kBands) {
        auto* set = new QBarSet(QString::fromUtf8(band.name));
        set->setColor(achievementColour(band.low));
        set->setBorderColor(QColor(128, 128, 128));
        set->setLabelColor(labelColourOn(achievementColour(band.low)));
        bands.push_back(set);
    }
    // Bars are drawn from the bottom up; the last set goes first so the list reads from the top.
    for (qsizetype row = sets.size() - 1; row >= 0; --row) {
        const SetProgress& set = sets[row];
        const bool drilled = set.state == SetProgress::State::Drilled;
        for (size_t b = 0; b < bands.size(); ++b)
            bands[b]->append(drilled && set.rate >= kBands[b].low && set.rate <= kBands[b].high ? set.rate : 0);
        if (drilled)
            highest = std::max<int>(highest, set.rate);
        categories << chartLabel(
            drilled ? set.name : set.name + QStringLiteral("（") + stateText(set) + QStringLiteral("）"));
    }
    for (QBarSet* set : bands)
        series->append(set);
    // Each rate on its bar; Qt leaves the labels of the empty bands out.
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto* names = axisOn<QBarCategoryAxis>(chart, series, Qt::AlignLeft, categories);
    names->setGridLineColor(QColor(96, 96, 96));
    rateAxisRange(axisOn<QValueAxis>(chart, series, Qt::AlignBottom), highest);
}

void showRateChart(QChart* rates, const QList<HistoryRecord>& records, const QString& name)
{
    clearChart(rates,
        records.isEmpty() ? QStringLiteral("「%1」の記録はまだありません").arg(chartLabel(name))
                          : QStringLiteral("「%1」の達成率の移り変わり（％）").arg(chartLabel(name)));
    rates->legend()->hide();
    if (!records.isEmpty()) {
        const QList<QPointF> points = rateLine(records);
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("達成率"));
        line->setPen(QPen(QColor(0, 0, 255), 2));
        line->setPointsVisible(points.size() <= 60);
        line->replace(points);
        rates->addSeries(line);
        auto* time = axisOn<QDateTimeAxis>(rates, line, Qt::AlignBottom);
        // Whole hours or days, with the time when the closes lie within a few days of each other.
        const TimeTicks ticks = timeTicks(qint64(points.first().x()), qint64(points.last().x()));
        time->setFormat(ticks.format);
        time->setTickCount(ticks.count);
        time->setRange(QDateTime::fromMSecsSinceEpoch(ticks.start), QDateTime::fromMSecsSinceEpoch(ticks.end));
        int highest = 0;
        for (const QPointF& p : points)
            highest = std::max(highest, int(p.y()));
        rateAxisRange(axisOn<QValueAxis>(rates, line, Qt::AlignLeft), highest);
    }
}

void showLevelChart(QChart* levels, const QList<HistoryRecord>& records)
{
    clearChart(levels, QStringLiteral("最近%1回の難度(1〜5)ごとの単語数（左が古い）").arg(kLatestCloses));
    levels->legend()->setVisible(!records.isEmpty());
    levels->legend()->setAlignment(Qt::AlignBottom);
    if (!records.isEmpty()) {
        const QList<HistoryRecord> latest = latestRecords(records, kLatestCloses);
        auto* bars = new QStackedBarSeries;
        int tallest = 0;
        for (int level = 0; level < kHistoryLevels; ++level) {
            auto* set = new QBarSet(QString::number(level + 1)); // "難度" stands in the title
            set->setColor(kLevelColours[level]);
            set->setBorderColor(kLevelColours[level].darker(130));
            set->setLabelColor(labelColourOn(kLevelColours[level]));
            for (const HistoryRecord& record : latest)
                set->append(record.wordsAtLevel[level]);
            bars->append(set);
        }
        QStringList closes;
        for (const HistoryRecord& record : latest) {
            closes << record.date.toString(QStringLiteral("MM/dd"));
            int total = 0;
            for (qint32 words : record.wordsAtLevel)
                total += words;
            tallest = std::max(tallest, total);
        }
        levels->addSeries(bars);
        auto* when = axisOn<QBarCategoryAxis>(levels, bars, Qt::AlignBottom, closes);
        // Ten dates do not fit under ten narrow bars; the table beside the chart gives them.
        when->setLabelsVisible(false);
        // The words of each level on its part of the bar.
        bars->setLabelsVisible(true);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
        auto* words = axisOn<QValueAxis>(levels, bars, Qt::AlignLeft);
        words->setTickType(QValueAxis::TicksDynamic);
        words->setTickAnchor(0);
        words->setTickInterval(countStep(tallest));
        words->setRange(0, countTop(tallest));
        words->setLabelFormat(QStringLiteral("%d"));
    }
}

} // namespace kuru::drill
