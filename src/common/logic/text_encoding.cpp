#include "text_encoding.h"

#include <QStringDecoder>

#include <algorithm>

namespace kuru {

namespace {

// UTF-16 text of these files is mostly ASCII and line ends, so one byte of every such pair is NUL.
// A line end unit (0A 00 or 00 0A) on a pair boundary tells it from a Shift_JIS file with a stray
// NUL; a file of one line without a line end needs NULs in half of its pairs.
bool looksLikeUtf16(const QByteArray& bytes)
{
    const qsizetype size = qMin<qsizetype>(bytes.size(), 64 * 1024) & ~qsizetype(1);
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    bool littleLineEnd = false;
    bool bigLineEnd = false;
    for (qsizetype i = 0; i < size; i += 2) {
        const char first = bytes[i];
        const char second = bytes[i + 1];
        evenNuls += first == '\0';
        oddNuls += second == '\0';
        littleLineEnd = littleLineEnd || (first == '\n' && second == '\0');
        bigLineEnd = bigLineEnd || (first == '\0' && second == '\n');
    }
    const qsizetype pairs = size / 2;
    const bool little = oddNuls >= 2 && oddNuls > evenNuls && (littleLineEnd || oddNuls * 2 >= pairs);
    const bool big = evenNuls >= 2 && evenNuls > oddNuls && (bigLineEnd || evenNuls * 2 >= pairs);
    return little || big;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xc0) == 0x80;
}

} // namespace

qsizetype utf8MarkLength(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = data[i];
        int length = 0;
        char32_t code = 0;
        char32_t lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            length = 2;
            code = c & 0x1f;
            lowest = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            code = c & 0x0f;
            lowest = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            code = c & 0x07;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            if (!isContinuation(data[i + k]))
                return false;
            code = (code << 6) | (data[i + k] & 0x3f);
        }
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

TextEncoding detectTextEncoding(const QByteArray& bytes)
{
    if (utf8MarkLength(bytes) > 0)
        return TextEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || looksLikeUtf16(bytes))
        return TextEncoding::Utf16;
    const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) != 0; });
    if (beyondAscii && isValidUtf8(bytes))
        return TextEncoding::Utf8;
    return TextEncoding::ShiftJis;
}

QString decodeUtf8(const QByteArray& bytes)
{
    // A file with a byte-order mark is taken as UTF-8 unchecked: bytes that are none show as U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

QString unreadableEncodingMessage(const QString& fileName)
{
    return QStringLiteral("ファイル「%1」は UTF-16 で保存されているため読み込めません。"
                          "Shift_JIS か UTF-8 で保存し直してください。")
        .arg(fileName);
}

} // namespace kuru
