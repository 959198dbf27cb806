// The history window's three charts: every set's rate, one set's rate over time, its words per level.
#pragma once

#include "study_history.h"

#include <QList>
#include <QString>

class QChart;
class QChartView;
class QWidget;

namespace kuru::drill {

// A rate as the charts and tables show it, and a set's rate or why it has none.
QString rateText(int rate);
QString stateText(const SetProgress& set);

// An empty chart view in the window's fonts, out of the keyboard's way.
QChartView* chartView(QWidget* parent, const char* name, const QString& accessibleName);

// Each fills its chart anew, dropping what it showed before.
void showSetsChart(QChart* chart, const QList<SetProgress>& sets);
void showRateChart(QChart* chart, const QList<HistoryRecord>& records, const QString& setName);
void showLevelChart(QChart* chart, const QList<HistoryRecord>& records);

} // namespace kuru::drill
