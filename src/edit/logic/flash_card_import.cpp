// A flash-card program's plain-text export: "#key:value" header lines at the top ("#separator:tab",
// "#html:true", "#tags column:3", ...), then one note per line, its fields split by the separator
// and quoted like CSV when they hold it; the fields may be HTML.
#include "word_import.h"

#include "import_rows.h"

#include <QSet>

namespace kuru::edit {

namespace {

struct ExportHeaders {
    QChar separator = u'\t';
    bool html = true;
    QSet<int> metaColumns; // 0-based: guid, note type, deck and tags, none of them a word or a meaning
};

QChar separatorNamed(const QString& value)
{
    const QString name = value.toLower();
    if (name == u"tab")
        return u'\t';
    if (name == u"comma")
        return u',';
    if (name == u"semicolon")
        return u';';
    if (name == u"space")
        return u' ';
    if (name == u"pipe")
        return u'|';
    if (name == u"colon")
        return u':';
    return value.size() == 1 ? value[0] : QChar(u'\t');
}

void readHeader(QStringView line, ExportHeaders& headers)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return;
    const QString key = line.sliced(1, colon - 1).trimmed().toString().toLower();
    const QString value = line.sliced(colon + 1).trimmed().toString();
    if (key == u"separator") {
        headers.separator = separatorNamed(value);
    } else if (key == u"html") {
        headers.html = value.compare(u"false", Qt::CaseInsensitive) != 0;
    } else if (key.endsWith(u" column")) {
        bool ok = false;
        const int column = value.toInt(&ok);
        if (ok && column >= 1)
            headers.metaColumns.insert(column - 1);
    }
}

// Tags that end a line or a block read as a space between their words.
bool breaksText(QStringView tag)
{
    static const QStringList names = { u"br"_qs, u"div"_qs, u"p"_qs, u"li"_qs, u"tr"_qs, u"td"_qs, u"th"_qs, u"hr"_qs,
        u"ul"_qs, u"ol"_qs, u"h1"_qs, u"h2"_qs, u"h3"_qs, u"table"_qs };
    return names.contains(tag.toString().toLower());
}

// The character a reference stands for, or an empty text when it is none we know.
QString characterReference(QStringView name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return QString();
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    static const QHash<QString, QString> named = {
        { u"amp"_qs, u"&"_qs },
        { u"lt"_qs, u"<"_qs },
        { u"gt"_qs, u">"_qs },
        { u"quot"_qs, u"\""_qs },
        { u"apos"_qs, u"'"_qs },
        { u"nbsp"_qs, u" "_qs },
    };
    return named.value(name.toString());
}

} // namespace

namespace {

// Past the tag that opens at `start` and closes at `end` (its '>'): a script or a style is passed
// over with its content, which is code, not text; a tag that breaks the text leaves a space.
qsizetype afterTag(const QString& html, qsizetype start, qsizetype end, QString* text)
{
    const bool closing = html[start + 1] == u'/';
    const qsizetype nameStart = start + 1 + (closing ? 1 : 0);
    qsizetype nameEnd = nameStart;
    while (nameEnd < end && html[nameEnd].isLetterOrNumber())
        ++nameEnd;
    const QString name = html.sliced(nameStart, nameEnd - nameStart).toLower();
    if (!closing && (name == u"script" || name == u"style")) {
        const qsizetype close = html.indexOf(QStringLiteral("</") + name, end + 1, Qt::CaseInsensitive);
        const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
        return closeEnd < 0 ? html.size() : closeEnd + 1;
    }
    if (breaksText(name))
        *text += u' ';
    return end + 1;
}

// White space of HTML source is one space wherever it stands.
QString collapsedSpaces(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ' && collapsed.endsWith(u' '))
            continue;
        collapsed += c;
    }
    return collapsed;
}

} // namespace

QString plainTextOfHtml(const QString& html)
{
    QString text;
    text.reserve(html.size());
    const qsizetype size = html.size();
    // No '>' (or ']') at or after this place: a later '<' (or "[sound:") is plain text, and no
    // later one searches to the end again.
    qsizetype noTagEndFrom = size;
    qsizetype noSoundEndFrom = size;
    qsizetype i = 0;
    while (i < size) {
        const QChar c = html[i];
        const QChar next = i + 1 < size ? html[i + 1] : QChar();
        if (c == u'<' && (next.isLetter() || next == u'/' || next == u'!') && i < noTagEndFrom) {
            const qsizetype end = html.indexOf(u'>', i + 1);
            if (end < 0) {
                noTagEndFrom = i;
                text += c;
                ++i;
                continue;
            }
            i = afterTag(html, i, end, &text);
            continue;
        }
        if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i + 1);
            if (end > i + 1 && end - i <= 10) {
                const QString character = characterReference(QStringView(html).sliced(i + 1, end - i - 1));
                if (!character.isEmpty()) {
                    text += character;
                    i = end + 1;
                    continue;
                }
            }
        }
        if (c == u'[' && i < noSoundEndFrom && QStringView(html).sliced(i).startsWith(u"[sound:")) {
            const qsizetype end = html.indexOf(u']', i);
            if (end >= 0) {
                i = end + 1;
                continue;
            }
            noSoundEndFrom = i;
        }
        text += c;
        ++i;
    }
    return collapsedSpaces(detail::cleanField(text));
}

ImportResult importFlashCardExport(const QByteArray& bytes)
{
    const detail::DecodedText decoded = detail::decodeSource(bytes);
    ImportResult result;
    result.encoding = decoded.encoding;
    result.error = decoded.error;
    if (!result.error.isEmpty())
        return result;

    const QStringView text(decoded.text);
    ExportHeaders headers;
    qsizetype pos = 0;
    int headerLines = 0;
    while (pos < text.size() && text[pos] == u'#') {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        readHeader(line, headers);
        ++headerLines;
        pos = end + 1;
    }
    if (pos > text.size())
        pos = text.size();

    for (const detail::SourceRecord& record : detail::splitRecords(text.sliced(pos), headers.separator)) {
        QStringList fields;
        for (int column = 0; column < record.fields.size(); ++column) {
            if (!headers.metaColumns.contains(column))
                fields << (headers.html ? plainTextOfHtml(record.fields[column]) : record.fields[column]);
        }
        detail::takeRecord(
            result, record.line + headerLines, record.text, fields.value(0), fields.value(1), int(fields.size()));
    }
    detail::finish(result);
    return result;
}

} // namespace kuru::edit
