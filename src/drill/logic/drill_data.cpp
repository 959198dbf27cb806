#include "drill_data.h"

#include <algorithm>

namespace kuru::drill {

qint16 achievementRate(std::span<const qint16> levels)
{
    if (levels.size() < 2)
        return 0;
    const auto known = std::ranges::count(levels, qint16(1));
    return qint16(double(known) / double(levels.size() - 1) * 100.0);
}

QString timeText(qint16 minutes)
{
    return QStringLiteral("あと") + QString::number(minutes) + QStringLiteral("分");
}

} // namespace kuru::drill
