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
        reader.open(QString::fromUtf8(kMaximFile), RecordReader::Decoding::Detect);
        while (!reader.atEnd() && MaximCount < kCapacity) {
            Maxims[MaximCount] = reader.readLine();
            ++MaximCount;
        }
        reader.close();
    } catch (const FileFailure&) {
        // What was read before the failure still counts; the balloon only needs one line. A UTF-16
        // file gives no maxim, as a missing one does: the result window is no place for its message.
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
