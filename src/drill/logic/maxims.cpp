#include "maxims.h"

#include "records.h"
#include "toolkit.h"

#include <cmath>

namespace kuru::drill {

void Maxims::load()
{
    MaximCount = 0;
    try {
        RecordReader reader;
        reader.open(QString::fromUtf8(kMaximFile));
        while (!reader.atEnd() && MaximCount < kCapacity) {
            Maxims[MaximCount] = reader.readLine();
            ++MaximCount;
        }
        reader.close();
    } catch (const FileFailure&) {
        // What was read before the failure still counts; the balloon only needs one line.
    }
    --MaximCount;
}

QString Maxims::draw(Toolkit& toolkit)
{
    MaximIndex = 0;
    if (MaximCount < 0)
        return QString();
    MaximIndex = qint16(std::floor(toolkit.random() * MaximCount));
    return Maxims[MaximIndex];
}

} // namespace kuru::drill
