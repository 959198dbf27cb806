#include "class_charts.h"

#include "chart_parts.h"
#include "chart_scales.h"
#include "class_figures.h"
#include "placement.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

namespace kuru::edit {

namespace {

// Colours told apart by people who see colours differently, and with different lightness, so they
// hold on a washed-out projector (Okabe and Ito's set): level 1 green to level 5 vermilion.
const QColor kLevelColours[kLevels]
    = { QColor(0, 158, 115), QColor(86, 180, 233), QColor(240, 228, 66), QColor(230, 159, 0), QColor(213, 94, 0) };
const QColor kLineColour(0, 114, 178);

template <class Axis> Axis* attach(QChart* chart, QAbstractSeries* series, Qt::Alignment side, Axis* axis)
{
    axis->setLabelsFont(gothic(10));
    axis->setTitleFont(gothic(10));
    chart->addAxis(axis, side);
    series->attachAxis(axis);
    return axis;
}

// Whole-number ticks from 0, the top one at or above the highest count.
void countAxis(QValueAxis* axis, int highest)
{
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(countStep(highest));
    axis->setRange(0, countTop(highest));
    axis->setLabelFormat(QStringLiteral("%d"));
}

} // namespace

QChartView* classChartView(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setTitleFont(gothic(11, true));
    chart->legend()->setFont(gothic(10));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus); // the tables of the set hold the same figures for the keyboard
    view->setAccessibleName(accessibleName);
    view->setMinimumSize(320, 240);
    return view;
}

void showLevelBars(QChart* chart, const ClassRecord& record, int set)
{
    const bool valid = set >= 0 && set < record.sets.size();
    const int learners = int(std::min<qsizetype>(record.learners.size(), kMostBars));
    clearChart(chart,
        record.learners.size() > kMostBars
            ? QStringLiteral("難度ごとの単語数（最初の%1人。全員は「問題集ごと」の表に）").arg(kMostBars)
            : QStringLiteral("難度ごとの単語数"));
    chart->legend()->setVisible(valid && learners > 0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    if (!valid || learners == 0)
        return;
    auto* bars = new QHorizontalStackedBarSeries;
    QStringList names;
    int highest = 0;
    std::array<QBarSet*, kLevels> levels {};
    for (int level = 0; level < kLevels; ++level) {
        levels[size_t(level)] = new QBarSet(QStringLiteral("難度%1").arg(level + 1));
        levels[size_t(level)]->setColor(kLevelColours[level]);
        levels[size_t(level)]->setBorderColor(kLevelColours[level].darker(140));
        levels[size_t(level)]->setLabelColor(Qt::black);
        levels[size_t(level)]->setLabelFont(gothic(10, true));
    }
    // Bars are drawn from the bottom up; the last learner goes first so the class reads from the top.
    for (int learner = learners - 1; learner >= 0; --learner) {
        const LearnerSet& cell = record.cell(learner, set);
        const bool drilled = cell.state == LearnerSet::State::Drilled;
        const LevelCounts counts = drilled ? wordsPerLevel(cell.levels) : LevelCounts {};
        for (int level = 0; level < kLevels; ++level)
            levels[size_t(level)]->append(counts[size_t(level)]);
        highest = std::max(highest, counts[0] + counts[1] + counts[2] + counts[3] + counts[4]);
        const QString& name = record.learners[learner];
        names << chartLabel(drilled ? name : name + QStringLiteral("（未学習）"));
    }
    for (QBarSet* level : levels)
        bars->append(level);
    // The count of each part on it; Qt leaves the label of an empty part out.
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
    bars->setLabelsFormat(QStringLiteral("@value"));
    bars->setBarWidth(0.75);
    chart->addSeries(bars);
    auto* axis = new QBarCategoryAxis;
    axis->append(names);
    attach(chart, bars, Qt::AlignLeft, axis);
    auto* words = attach(chart, bars, Qt::AlignBottom, new QValueAxis);
    words->setTitleText(QStringLiteral("単語数"));
    countAxis(words, highest);
}

void showClassRates(QChart* chart, const ClassRecord& record, int set)
{
    const QList<QPointF> points = classRateLine(record, set);
    clearChart(chart,
        points.isEmpty() ? QStringLiteral("この期間の学習の記録はありません")
                         : QStringLiteral("クラスの平均の達成率の移り変わり"));
    chart->legend()->hide();
    if (points.isEmpty())
        return;
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("平均の達成率"));
    line->setPen(QPen(kLineColour, 3));
    line->setPointsVisible(points.size() <= 100);
    line->replace(points);
    chart->addSeries(line);
    auto* time = attach(chart, line, Qt::AlignBottom, new QDateTimeAxis);
    const TimeTicks ticks = timeTicks(qint64(points.first().x()), qint64(points.last().x()));
    time->setRange(QDateTime::fromMSecsSinceEpoch(ticks.start), QDateTime::fromMSecsSinceEpoch(ticks.end));
    time->setFormat(ticks.format);
    time->setTickCount(ticks.count);
    auto* rate = attach(chart, line, Qt::AlignLeft, new QValueAxis);
    rate->setTitleText(QStringLiteral("達成率（％）"));
    // 100 % stands inside the plot, not on its edge, with ticks every 20 from 0.
    rate->setTickType(QValueAxis::TicksDynamic);
    rate->setTickAnchor(0);
    rate->setTickInterval(kRateStep);
    rate->setRange(0, rateTop(100));
    rate->setLabelFormat(QStringLiteral("%d"));
}

} // namespace kuru::edit
