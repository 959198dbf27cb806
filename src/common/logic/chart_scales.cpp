/*
 * Works out chart axis scales. Count axes step by 1, 2 or 5 times a power of ten, and their top is
 * rounded up to a whole step. Time axes start at a unit boundary counted from the local midnight
 * of the first point, and take the shortest unit in kTimeUnits that needs at most six steps.
 */
#include "chart_scales.h"

#include <QDateTime>

#include <algorithm>

namespace kuru {

namespace {

constexpr qint64 kHour = 3600 * 1000;
constexpr qint64 kDay = 24 * kHour;
// The shortest of these that gives at most six steps.
constexpr qint64 kTimeUnits[] = { kHour, 2 * kHour, 3 * kHour, 6 * kHour, 12 * kHour, kDay, 2 * kDay, 7 * kDay,
    14 * kDay, 28 * kDay, 91 * kDay, 182 * kDay, 364 * kDay };

} // namespace

int countStep(int highest)
{
    int step = 1;
    for (int power = 1; power <= 100000000; power *= 10) {
        for (int factor : { 1, 2, 5 }) {
            step = factor * power;
            // For highest 37 the steps tried are 1 (8), 2 (16), then 5, since 40 ≥ 37.
            if (highest <= step * 8)
                return step;
        }
    }
    return step;
}

int countTop(int highest)
{
    const int step = countStep(highest);
    // Step 5 turns 37 into 40; highest 0 gives step 1 and top 1.
    return std::max(step, (highest + step - 1) / step * step);
}

int rateTop(int highest)
{
    // A rate above 100 comes only from a hand-edited log; it gets its room too.
    return std::max(100, highest) + 8;
}

TimeTicks timeTicks(qint64 firstMs, qint64 lastMs)
{
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(firstMs);
    const qint64 midnight = QDateTime(first.date(), QTime(0, 0)).toMSecsSinceEpoch();
    TimeTicks ticks;
    qint64 unit = kHour;
    for (const qint64 candidate : kTimeUnits) {
        unit = candidate;
        const qint64 sinceMidnight = firstMs - midnight;
        // This is the last boundary strictly before the first point. A first point at 10:30 with
        // hourly steps starts at 10:00; one at exactly 10:00 starts at 9:00.
        ticks.start = midnight + (sinceMidnight > 0 ? (sinceMidnight - 1) / unit * unit : -unit);
        // The end lies strictly after the last point. If even the 364-day unit needs more than six
        // steps, it is kept anyway.
        const qint64 steps = (lastMs - ticks.start) / unit + 1;
        ticks.end = ticks.start + steps * unit;
        ticks.count = int(steps) + 1;
        if (steps <= 6)
            break;
    }
    const bool oneYear = first.date().year() == QDateTime::fromMSecsSinceEpoch(lastMs).date().year();
    if (unit < kDay)
        ticks.format = oneYear ? QStringLiteral("MM/dd<br>HH:mm") : QStringLiteral("yyyy/MM/dd<br>HH:mm");
    else
        ticks.format = oneYear ? QStringLiteral("MM/dd") : QStringLiteral("yyyy/MM/dd");
    return ticks;
}

} // namespace kuru
