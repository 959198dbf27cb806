// Code page 932, the Shift_JIS of the data files: an encoder that refuses what it cannot hold, a decoder
// that shows damage instead of hiding it.
#pragma once

#include <QByteArray>
#include <QString>

namespace kuru {

// Encodes a text into code page 932, or returns false when some character has no code there.
bool encodeShiftJis(const QString& text, QByteArray* out);
bool fitsShiftJis(const QString& text);
QString decodeShiftJis(const QByteArray& bytes);

} // namespace kuru
