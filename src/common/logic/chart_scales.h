// The scales of the programs' charts, in whole numbers a reader can count on: steps for an axis of
// counts, time ticks on whole hours or days, and the rate axis with 100 % inside the plot.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kuru {

// A step for an axis of counts up to `highest`: 1, 2 or 5 times a power of ten, at most eight steps.
int countStep(int highest);
// The top of such an axis: the highest count rounded up to a whole step (at least one step).
int countTop(int highest);

// A rate axis runs from 0 past 100, so the 100 % line stands inside the plot, ticked every 20.
inline constexpr int kRateStep = 20;
int rateTop(int highest);

// A time axis from `start` to `end` (ms since the epoch) in whole steps of hours or days, with
// `count` ticks, both ends a step away from the first and the last point, and the labels' format
// (rich text): the time as well when a step is shorter than a day, so closes of one day stand apart.
struct TimeTicks {
    qint64 start = 0;
    qint64 end = 0;
    int count = 2;
    QString format;
};
TimeTicks timeTicks(qint64 firstMs, qint64 lastMs);

} // namespace kuru
