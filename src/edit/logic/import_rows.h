// What the importers share: decoding a file in whatever encoding it came, splitting delimited text
// into records, and the rule that turns a record into a row or a rejected line.
#pragma once

#include "word_import.h"

#include <QStringView>

namespace kuru::edit::detail {

struct DecodedText {
    QString text;
    SourceEncoding encoding = SourceEncoding::ShiftJis;
    QString error; // when the bytes are no text we read
};

// UTF-16 (either byte order), UTF-8 or Shift_JIS, as the bytes show; the byte-order mark dropped.
DecodedText decodeSource(const QByteArray& bytes);

// One record of delimited text: its fields and the line where it starts.
struct SourceRecord {
    int line = 0;
    QStringList fields;
    QString text; // the record's source text, for a rejected line
};

// Splits text into records at line ends and fields at the delimiter. A field that begins with a
// double quote runs to the matching quote ("" stands for one) and may hold delimiters and line
// ends; when no such quote comes before a delimiter or a line end, the quotes are ordinary
// characters of the field.
QList<SourceRecord> splitRecords(QStringView text, QChar delimiter);

// Tab when at least as many of the first lines hold a tab as hold a comma, else comma.
QChar guessDelimiter(QStringView text);

// A field as a row holds it: control characters (line ends, tabs) become spaces, half a surrogate
// pair becomes U+FFFD, byte-order marks go, ends trimmed.
QString cleanField(const QString& field);

// A cleaned field holding U+FFFD, which stands where bytes could not be decoded, is refused with
// unreadableText rather than saved as damage.
bool isDamaged(const QString& field);
QString unreadableText();

// Adds the record's first two fields as a row, or a rejected line saying why not. A record with
// no text at all (a blank line) is skipped silently.
void takeRecord(ImportResult& result, int line, const QString& sourceText, const QString& word, const QString& meaning,
    int fieldCount);

// Shortened source text for a rejected line, so a huge line cannot swamp the preview.
QString previewText(const QString& text);

// Sets the error when no row could be taken.
void finish(ImportResult& result);

} // namespace kuru::edit::detail
