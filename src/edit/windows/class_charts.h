// The class window's two pictures of the chosen set, drawn with Qt Charts to be read from the back
// of a classroom: the words per level as one stacked bar per learner, and the class's mean rate
// over time.
#pragma once

#include "class_record.h"

#include <QString>
#include <QtGlobal>

class QChart;
class QChartView;
class QWidget;

namespace kuru::edit {

// The most learners the bars show; beyond them a bar would be thinner than its name.
inline constexpr int kMostBars = 60;

QChartView* classChartView(QWidget* parent, const char* name, const QString& accessibleName);

// Each fills its chart anew, dropping what it showed before.
void showLevelBars(QChart* chart, const ClassRecord& record, int set);
void showClassRates(QChart* chart, const ClassRecord& record, int set);

// The time axis of the rate line: from `start` to `end` in whole steps of hours or days, `count`
// ticks, and the labels' format, which gives the time when a step is shorter than a day.
struct TimeTicks {
    qint64 start = 0;
    qint64 end = 0;
    int count = 2;
    QString format;
};
TimeTicks timeTicks(qint64 firstMs, qint64 lastMs);

// A step for an axis of counts up to `highest`: a whole number of 1, 2 or 5 times a power of ten,
// giving at most about eight ticks.
int countStep(int highest);

} // namespace kuru::edit
