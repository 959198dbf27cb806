#include "shift_jis.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace kuru {

namespace {

// Printable ASCII, tab and line ends are the same in code page 932 (the other control codes are not:
// the converter swaps some); long files of numbers skip the converter, whose making costs more than
// the decoding of a line.
bool isPlainAscii(char16_t c)
{
    return (c >= 0x20 && c < 0x7f) || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isPlainAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return isPlainAscii(char16_t((unsigned char)c)); });
}

} // namespace

bool encodeShiftJis(const QString& text, QByteArray* out)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return isPlainAscii(c.unicode()); })) {
        if (out)
            *out = text.toLatin1();
        return true;
    }
    // Stateless, so a lone surrogate at the end is an error instead of waiting for its other half.
    QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    if (out)
        *out = bytes;
    return true;
}

bool fitsShiftJis(const QString& text)
{
    return encodeShiftJis(text, nullptr);
}

namespace {

bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

// Whether the bytes end in the first half of a two-byte character, which the decoder would hold
// back for a next call that never comes.
bool endsInHalfCharacter(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size())
        i += isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i > bytes.size();
}

} // namespace

QString decodeShiftJis(const QByteArray& bytes)
{
    if (isPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    // Bytes that are no Shift_JIS show as U+FFFD, so a damaged file reads but looks damaged.
    QStringDecoder decoder("windows-31j");
    QString text;
    if (endsInHalfCharacter(bytes))
        text = decoder.decode(bytes.first(bytes.size() - 1)) + QChar(QChar::ReplacementCharacter);
    else
        text = decoder.decode(bytes);
    text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

} // namespace kuru
