// KVTML 2: <kvtml version="2.0"> holds <identifiers> (one <identifier id> per language, with its
// <name> and <locale>) and <entries> (one <entry> per word, with a <translation id> per language
// whose <text> is the word in that language). Everything else in the file is left alone.
#include "word_import.h"

#include "import_rows.h"

#include <QHash>
#include <QXmlStreamReader>

namespace kuru::edit {

namespace {

struct KvtmlEntry {
    int line = 0;
    QHash<QString, QString> texts; // by identifier id
};

struct KvtmlFile {
    QStringList ids;
    QStringList names;
    QStringList locales;
    QString title;
    QList<KvtmlEntry> entries;
    QString error;
};

void readIdentifiers(QXmlStreamReader& xml, KvtmlFile& file)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"identifier") {
            xml.skipCurrentElement();
            continue;
        }
        const QString id = xml.attributes().value(QLatin1StringView("id")).toString();
        QString name;
        QString locale;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"name")
                name = detail::cleanField(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else if (xml.name() == u"locale")
                locale = detail::cleanField(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else
                xml.skipCurrentElement();
        }
        file.ids << id;
        file.locales << locale;
        // A language without a name is shown by its locale, or by its place, so it can still be chosen.
        file.names << (!name.isEmpty() ? name
                : !locale.isEmpty()    ? locale
                                       : QStringLiteral("言語%1").arg(file.ids.size()));
    }
}

void readInformation(QXmlStreamReader& xml, KvtmlFile& file)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == u"title")
            file.title = detail::cleanField(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            xml.skipCurrentElement();
    }
}

void readTranslation(QXmlStreamReader& xml, KvtmlEntry& entry)
{
    const QString id = xml.attributes().value(QLatin1StringView("id")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text")
            entry.texts.insert(id, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            xml.skipCurrentElement();
    }
}

void readEntries(QXmlStreamReader& xml, KvtmlFile& file)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"entry") {
            xml.skipCurrentElement();
            continue;
        }
        KvtmlEntry entry;
        entry.line = int(xml.lineNumber());
        while (xml.readNextStartElement()) {
            if (xml.name() == u"translation")
                readTranslation(xml, entry);
            else
                xml.skipCurrentElement();
        }
        file.entries << std::move(entry);
    }
}

// The line of the first element deeper than kDeepestKvtml, or 0. The scan keeps a count instead
// of descending, so any depth is safe here.
qint64 lineTooDeep(const QByteArray& bytes)
{
    QXmlStreamReader scan(bytes);
    int depth = 0;
    while (!scan.atEnd()) {
        switch (scan.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > kDeepestKvtml)
                return scan.lineNumber();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return 0;
}

KvtmlFile readKvtml(const QByteArray& bytes, bool withEntries)
{
    KvtmlFile file;
    if (bytes.size() > kLargestImport) {
        file.error = QStringLiteral("ファイルが大きすぎるため読み込めません（%1MB まで）。").arg(kLargestImport >> 20);
        return file;
    }
    if (const qint64 line = lineTooDeep(bytes)) {
        file.error = QStringLiteral("KVTML のファイルの要素の入れ子が深すぎるため読み込めません（%1段まで、%2行目）。")
                         .arg(kDeepestKvtml)
                         .arg(line);
        return file;
    }
    // The reader resolves no external entity and bounds the expansion of internal ones.
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"kvtml") {
        file.error = QStringLiteral("KVTML のファイルではありません。");
        return file;
    }
    if (!xml.attributes().value(QLatin1StringView("version")).startsWith(u"2")) {
        file.error
            = QStringLiteral("KVTML 2 の形式ではないため読み込めません（古い KVTML 1 の形式には対応していません）。");
        return file;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == u"identifiers")
            readIdentifiers(xml, file);
        else if (xml.name() == u"information")
            readInformation(xml, file);
        else if (xml.name() == u"entries" && withEntries)
            readEntries(xml, file);
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError()) {
        file.error = QStringLiteral("KVTML のファイルが壊れているため読み込めません（%1行目）。").arg(xml.lineNumber());
        file.entries.clear();
    } else if (file.ids.size() < 2) {
        file.error = QStringLiteral("KVTML のファイルに、英単語と意味の二つの言語がありません。");
    }
    return file;
}

QString entryPreview(const QString& word, const QString& meaning)
{
    QStringList parts;
    for (const QString& part : { word, meaning }) {
        if (!part.isEmpty())
            parts << part;
    }
    return detail::previewText(parts.join(QStringLiteral(" / ")));
}

} // namespace

QStringList kvtmlLanguages(const QByteArray& bytes)
{
    const KvtmlFile file = readKvtml(bytes, false);
    return file.error.isEmpty() ? file.names : QStringList();
}

int kvtmlEnglishLanguage(const QByteArray& bytes)
{
    const KvtmlFile file = readKvtml(bytes, false);
    if (!file.error.isEmpty())
        return -1;
    for (int i = 0; i < file.ids.size(); ++i) {
        const QString locale = file.locales.value(i).toLower();
        const QString name = file.names.value(i).toLower();
        if (locale == u"en" || locale.startsWith(u"en_") || locale.startsWith(u"en-") || name == u"english"
            || name == QStringLiteral("英語"))
            return i;
    }
    return -1;
}

QString kvtmlTitle(const QByteArray& bytes)
{
    return readKvtml(bytes, false).title;
}

ImportResult importKvtml(const QByteArray& bytes, int wordLanguage, int meaningLanguage)
{
    ImportResult result;
    result.encoding
        = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ? SourceEncoding::Utf16 : SourceEncoding::Utf8;
    const KvtmlFile file = readKvtml(bytes, true);
    result.error = file.error;
    const auto isLanguage = [&](int index) { return index >= 0 && index < file.ids.size(); };
    if (result.error.isEmpty() && (!isLanguage(wordLanguage) || !isLanguage(meaningLanguage)))
        result.error = QStringLiteral("英単語と意味の言語を、ファイルにある言語から選んでください。");
    else if (result.error.isEmpty() && wordLanguage == meaningLanguage)
        result.error = QStringLiteral("英単語と意味には、別々の言語を選んでください。");
    if (!result.error.isEmpty())
        return result;

    const QString wordId = file.ids[wordLanguage];
    const QString meaningId = file.ids[meaningLanguage];
    for (const KvtmlEntry& entry : file.entries) {
        const QString word = detail::cleanField(entry.texts.value(wordId));
        const QString meaning = detail::cleanField(entry.texts.value(meaningId));
        if (word.isEmpty() && meaning.isEmpty()) {
            QStringList others; // the entry's other languages, so the person can tell which entry it is
            for (const QString& id : file.ids)
                others << detail::cleanField(entry.texts.value(id));
            others.removeAll(QString());
            result.rejected << RejectedLine { entry.line, entryPreview(others.join(u' '), QString()),
                QStringLiteral("「%1」と「%2」の訳がありません。")
                    .arg(file.names[wordLanguage], file.names[meaningLanguage]) };
        } else if (detail::isDamaged(word) || detail::isDamaged(meaning)) {
            result.rejected << RejectedLine { entry.line, entryPreview(word, meaning), detail::unreadableText() };
        } else if (word.isEmpty() || meaning.isEmpty()) {
            result.rejected << RejectedLine { entry.line, entryPreview(word, meaning),
                QStringLiteral("「%1」の訳がありません。")
                    .arg(file.names[word.isEmpty() ? wordLanguage : meaningLanguage]) };
        } else {
            result.rows << WordRow { word, meaning };
        }
    }
    detail::finish(result);
    return result;
}

} // namespace kuru::edit
