// Which encoding a file that the programs only read was saved in: Shift_JIS as always, or the
// UTF-8 of today's editors. UTF-16 is recognised only to be refused with a clear message.
#pragma once

#include <QByteArray>
#include <QString>

namespace kuru {

enum class TextEncoding {
    ShiftJis,
    Utf8, // with or without a byte-order mark
    Utf16, // not read: its NUL bytes would fall apart into fields
};

// UTF-8 when the bytes start with its byte-order mark, or when every byte is valid UTF-8 and at
// least one character is beyond ASCII; UTF-16 on its byte-order mark or on the NUL pattern of its
// text; otherwise Shift_JIS, so a file of ASCII only or any invalid UTF-8 reads exactly as before.
TextEncoding detectTextEncoding(const QByteArray& bytes);

// Length of the UTF-8 byte-order mark the bytes start with: 3 or 0.
qsizetype utf8MarkLength(const QByteArray& bytes);

// True when the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing beyond U+10FFFF.
bool isValidUtf8(const QByteArray& bytes);

QString decodeUtf8(const QByteArray& bytes);

// The learner's message for a file in an encoding we do not read, naming the file and what we read.
QString unreadableEncodingMessage(const QString& fileName);

} // namespace kuru
