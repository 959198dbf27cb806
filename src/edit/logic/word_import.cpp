#include "word_import.h"

#include <optional>

#include "import_rows.h"
#include "shift_jis.h"
#include "table_import.h"
#include "text_encoding.h"

#include <QStringDecoder>

namespace kuru::edit {

namespace detail {

namespace {

// A quoted cell may hold line breaks, but no more than this many: a stray quote must not turn the
// rest of a long file into one cell, nor make every later quote scan to the end of the file.
constexpr int kMostLinesInCell = 100;

// Lines looked at to choose the delimiter; enough for any header and a few rows.
constexpr int kLinesForDelimiter = 100;

constexpr int kPreviewLength = 120;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

QString decodeUtf16(const QByteArray& bytes)
{
    bool bigEndian = bytes.startsWith("\xFE\xFF");
    if (!bigEndian && !bytes.startsWith("\xFF\xFE")) {
        // Without a mark, the NUL halves of the ASCII characters tell the byte order.
        const qsizetype size = qMin<qsizetype>(bytes.size(), 64 * 1024) & ~qsizetype(1);
        qsizetype evenNuls = 0;
        qsizetype oddNuls = 0;
        for (qsizetype i = 0; i < size; i += 2) {
            evenNuls += bytes[i] == '\0';
            oddNuls += bytes[i + 1] == '\0';
        }
        bigEndian = evenNuls > oddNuls;
    }
    QStringDecoder decoder(
        bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

} // namespace

DecodedText decodeSource(const QByteArray& bytes)
{
    DecodedText decoded;
    if (bytes.size() > kLargestImport) {
        decoded.error
            = QStringLiteral("ファイルが大きすぎるため読み込めません（%1MB まで）。").arg(kLargestImport >> 20);
        return decoded;
    }
    switch (detectTextEncoding(bytes)) {
    case TextEncoding::Utf16:
        decoded.encoding = SourceEncoding::Utf16;
        decoded.text = decodeUtf16(bytes);
        break;
    case TextEncoding::Utf8:
        decoded.encoding = SourceEncoding::Utf8;
        decoded.text = decodeUtf8(bytes.sliced(utf8MarkLength(bytes)));
        break;
    case TextEncoding::ShiftJis:
        // NUL bytes that are no UTF-16 belong to a picture, a program or an archive, not to text.
        if (bytes.contains('\0')) {
            decoded.error = QStringLiteral("テキストファイルではないため読み込めません。");
            return decoded;
        }
        decoded.encoding = SourceEncoding::ShiftJis;
        decoded.text = decodeShiftJis(bytes);
        break;
    }
    return decoded;
}

QChar guessDelimiter(QStringView text)
{
    int tabLines = 0;
    int commaLines = 0;
    int lines = 0;
    qsizetype pos = 0;
    while (pos < text.size() && lines < kLinesForDelimiter) {
        qsizetype end = pos;
        while (end < text.size() && !isLineEnd(text[end]))
            ++end;
        const QStringView line = text.sliced(pos, end - pos);
        if (!line.trimmed().isEmpty()) {
            ++lines;
            tabLines += line.contains(u'\t');
            commaLines += line.contains(u',');
        }
        pos = end + 1;
    }
    // A meaning may hold a comma ("りんご, 果物") far more often than a cell holds a tab.
    return tabLines > 0 && tabLines >= commaLines ? QChar(u'\t') : QChar(u',');
}

namespace {

struct QuotedCell {
    QString text;
    qsizetype end; // just past the closing quote
    int breaks; // line breaks inside
};

// The quoted cell whose opening quote stands at `pos`. The closing quote is looked for within the
// cell's line limit before the quote is taken as one; a quote that is never closed is an ordinary
// character, and the search stops at the first quote, so stray quotes cost one pass over the text.
std::optional<QuotedCell> quotedCell(QStringView text, qsizetype pos, QChar delimiter)
{
    const qsizetype size = text.size();
    QuotedCell cell { {}, pos + 1, 0 };
    bool closed = false;
    while (cell.end < size && cell.breaks <= kMostLinesInCell) {
        const QChar c = text[cell.end];
        if (c == u'"') {
            if (cell.end + 1 < size && text[cell.end + 1] == u'"') {
                cell.text += u'"';
                cell.end += 2;
                continue;
            }
            closed = true;
            ++cell.end;
            break;
        }
        if (c == u'\n')
            ++cell.breaks;
        cell.text += c;
        ++cell.end;
    }
    // A spreadsheet puts a delimiter or a line end right after the closing quote; other text there
    // means the quotes were part of the cell ("Hello" she said).
    if (closed && (cell.end == size || text[cell.end] == delimiter || isLineEnd(text[cell.end])))
        return cell;
    return std::nullopt;
}

} // namespace

QList<SourceRecord> splitRecords(QStringView text, QChar delimiter)
{
    QList<SourceRecord> records;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    int line = 1;
    while (pos < size) {
        SourceRecord record;
        record.line = line;
        const qsizetype start = pos;
        for (;;) {
            QString field;
            bool quoted = false;
            if (pos < size && text[pos] == u'"') {
                if (const std::optional<QuotedCell> cell = quotedCell(text, pos, delimiter)) {
                    quoted = true;
                    line += cell->breaks;
                    field = cell->text;
                    pos = cell->end;
                }
            }
            if (!quoted) {
                const qsizetype from = pos;
                while (pos < size && text[pos] != delimiter && !isLineEnd(text[pos]))
                    ++pos;
                field = text.sliced(from, pos - from).toString();
            }
            record.fields << field;
            if (pos < size && text[pos] == delimiter) {
                ++pos;
                continue;
            }
            break;
        }
        record.text = text.sliced(start, pos - start).toString();
        if (pos < size && text[pos] == u'\r')
            ++pos;
        if (pos < size && text[pos] == u'\n')
            ++pos;
        ++line;
        records << std::move(record);
    }
    return records;
}

QString cleanField(const QString& field)
{
    QString clean = field;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A byte-order mark inside the text (files joined together) is invisible, and the reader of
    // UTF-8 word lists drops it at the start of a field, so it would not survive a save.
    clean.remove(QChar(0xfeff));
    for (qsizetype i = 0; i < clean.size(); ++i) {
        QChar& c = clean[i];
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            c = QChar::ReplacementCharacter; // half a character is damage, refused like any other
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return clean.trimmed();
}

bool isDamaged(const QString& field)
{
    return field.contains(QChar::ReplacementCharacter);
}

QString unreadableText()
{
    return QStringLiteral("読み取れない文字があります（ファイルの文字コードが違うかもしれません）。");
}

QString previewText(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        if (isLineEnd(c))
            c = u' ';
    }
    if (shown.size() > kPreviewLength)
        return shown.left(kPreviewLength) + u'…';
    return shown;
}

void takeRecord(ImportResult& result, int line, const QString& sourceText, const QString& word, const QString& meaning,
    int fieldCount)
{
    const QString cleanWord = cleanField(word);
    const QString cleanMeaning = cleanField(meaning);
    if (cleanWord.isEmpty() && cleanMeaning.isEmpty())
        return; // a blank line, or one of empty cells
    QString reason;
    if (isDamaged(cleanWord) || isDamaged(cleanMeaning))
        reason = unreadableText();
    else if (fieldCount < 2)
        reason = QStringLiteral("意味がありません（英単語と意味をタブかカンマで区切ってください）。");
    // An empty word or meaning beside a filled one is taken: the table marks it, and the set is not
    // saved until it is filled in.
    if (reason.isEmpty())
        result.rows << WordRow { cleanWord, cleanMeaning };
    else
        result.rejected << RejectedLine { line, previewText(sourceText), reason };
}

void finish(ImportResult& result)
{
    if (!result.rows.isEmpty() || !result.error.isEmpty())
        return;
    result.error = result.rejected.isEmpty()
        ? QStringLiteral("取り込める単語がありません。")
        : QStringLiteral("取り込める単語がありません（%1行は下の理由で取り込めません）。").arg(result.rejected.size());
}

} // namespace detail

using namespace detail;

ImportResult parsePastedText(const QString& text)
{
    return rowsOfTable(readPastedTable(text), {});
}

ImportResult importDelimitedFile(const QByteArray& bytes)
{
    return rowsOfTable(readDelimitedTable(bytes), {});
}

ImportKind guessImportKind(const QString& fileName, const QByteArray& bytes)
{
    if (fileName.endsWith(QStringLiteral(".kvtml"), Qt::CaseInsensitive))
        return ImportKind::Kvtml;
    // The start is enough to tell; a cut character at its end does no harm.
    const QString start = decodeSource(bytes.left(4096)).text.trimmed();
    if (start.startsWith(u'<') && start.contains(QStringLiteral("<kvtml")))
        return ImportKind::Kvtml;
    const QStringView firstLine = QStringView(start).left(start.indexOf(u'\n'));
    if (firstLine.startsWith(u'#') && firstLine.contains(u':'))
        return ImportKind::FlashCards;
    return ImportKind::Delimited;
}

} // namespace kuru::edit
