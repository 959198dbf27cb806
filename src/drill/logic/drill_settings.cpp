#include "drill_settings.h"

#include "text.h"

namespace kuru::drill {

QString progressLogName(const QString& userName, qint16 setIndex)
{
    return userName + blankLedNumber(setIndex) + QStringLiteral(".log");
}

} // namespace kuru::drill
