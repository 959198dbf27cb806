#include "game_settings.h"

namespace kuru::jump {

QString highScoreFileName(qint16 setIndex)
{
    return QStringLiteral("ﾗﾝｸ") + QString::number(setIndex) + QStringLiteral(".txt");
}

} // namespace kuru::jump
