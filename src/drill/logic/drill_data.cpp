#include "drill_data.h"

namespace kuru::drill {

QString timeText(qint16 minutes)
{
    return QStringLiteral("あと") + QString::number(minutes) + QStringLiteral("分");
}

} // namespace kuru::drill
