#include "progress_log.h"

namespace kuru {

QByteArray progressLogLine(qint16 level)
{
    return QByteArray::number(level) + "\r\n";
}

QByteArray progressLogBytes(std::span<const qint16> levels)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(levels.size()) * 3);
    for (qint16 level : levels)
        bytes += progressLogLine(level);
    return bytes;
}

} // namespace kuru
