// The class window's two pictures of the chosen set, drawn with Qt Charts to be read from the back
// of a classroom: the words per level as one stacked bar per learner, and the class's mean rate
// over time.
#pragma once

#include "class_record.h"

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

} // namespace kuru::edit
