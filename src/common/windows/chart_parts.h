// What both programs' charts do alike (the drill's 学習の記録 and the editor's クラスの記録). Only the
// windows that draw charts include it, and they link Qt Charts; the shared window library does not.
#pragma once

#include <QAbstractAxis>
#include <QChart>
#include <QList>
#include <QString>

namespace kuru {

// Chart axis and legend labels are drawn as rich text: a name from a file is escaped so that it stays
// plain text.
inline QString chartLabel(const QString& text)
{
    return text.toHtmlEscaped();
}

// Empties a chart for a new drawing: its series, and its axes, which a chart does not delete itself.
inline void clearChart(QChart* chart, const QString& title)
{
    chart->removeAllSeries();
    const QList<QAbstractAxis*> axes = chart->axes();
    for (QAbstractAxis* axis : axes) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
}

} // namespace kuru
