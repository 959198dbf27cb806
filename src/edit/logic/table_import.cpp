#include "table_import.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace kuru::edit {

using namespace detail;

namespace {

SourceTable tableOf(QStringView text)
{
    SourceTable table;
    if (text.startsWith(QChar(0xfeff)))
        text = text.sliced(1);
    for (SourceRecord& record : splitRecords(text, guessDelimiter(text))) {
        const bool blank = std::ranges::all_of(record.fields, [](const QString& f) { return cleanField(f).isEmpty(); });
        if (blank)
            continue;
        table.columns = std::max(table.columns, int(record.fields.size()));
        table.records << std::move(record);
    }
    return table;
}

bool isJapanese(const QString& text)
{
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    return japanese.match(text).hasMatch();
}

bool isColumnName(const QString& cell)
{
    static const QStringList names { QStringLiteral("english"), QStringLiteral("japanese"), QStringLiteral("word"),
        QStringLiteral("words"), QStringLiteral("meaning"), QStringLiteral("meanings"), QStringLiteral("英単語"),
        QStringLiteral("単語"), QStringLiteral("英語"), QStringLiteral("意味"), QStringLiteral("日本語"),
        QStringLiteral("訳"), QStringLiteral("和訳") };
    return names.contains(cleanField(cell).toLower());
}

} // namespace

SourceTable readPastedTable(const QString& text)
{
    SourceTable table = tableOf(text);
    table.fromClipboard = true;
    return table;
}

SourceTable readDelimitedTable(const QByteArray& bytes)
{
    const DecodedText decoded = decodeSource(bytes);
    SourceTable table;
    if (decoded.error.isEmpty())
        table = tableOf(decoded.text);
    table.encoding = decoded.encoding;
    table.error = decoded.error;
    return table;
}

QStringList columnNames(const SourceTable& table)
{
    QStringList names;
    const QStringList first = table.records.isEmpty() ? QStringList() : table.records.first().fields;
    for (int column = 0; column < table.columns; ++column) {
        const QString cell = previewText(cleanField(first.value(column))).left(20);
        names << (cell.isEmpty() ? QStringLiteral("%1列目").arg(column + 1)
                                 : QStringLiteral("%1列目: %2").arg(column + 1).arg(cell));
    }
    return names;
}

bool firstRowLooksLikeHeading(const SourceTable& table, const TableChoice& choice)
{
    if (table.records.isEmpty())
        return false;
    const QStringList& first = table.records.first().fields;
    if (isColumnName(first.value(choice.wordColumn)) || isColumnName(first.value(choice.meaningColumn)))
        return true;
    const qsizetype later = table.records.size() - 1;
    const auto japaneseWords = std::ranges::count_if(table.records.mid(1),
        [&choice](const SourceRecord& record) { return isJapanese(record.fields.value(choice.wordColumn)); });
    return later > 0 && isJapanese(first.value(choice.wordColumn)) && japaneseWords * 2 < later;
}

ImportResult rowsOfTable(const SourceTable& table, const TableChoice& choice)
{
    ImportResult result;
    result.encoding = table.encoding;
    result.fromClipboard = table.fromClipboard;
    result.error = table.error;
    for (qsizetype i = 0; i < table.records.size(); ++i) {
        const SourceRecord& record = table.records.at(i);
        const QString word = record.fields.value(choice.wordColumn);
        const QString meaning = record.fields.value(choice.meaningColumn);
        if (i == 0 && choice.firstRow == FirstRow::Skipped)
            continue;
        if (i == 0 && choice.firstRow == FirstRow::Heading) {
            result.heading = WordRow { cleanField(word), cleanField(meaning) };
            continue;
        }
        // Any row of cells is a row of the table: one that stops short of a chosen column has it empty.
        takeRecord(result, record.line, record.text, word, meaning, int(record.fields.size()));
    }
    finish(result);
    return result;
}

SourceChoices tableChoices(const SourceTable& table, const TableChoice& remembered)
{
    SourceChoices choices;
    if (table.columns > 2) {
        choices.columns = columnNames(table);
        if (remembered.wordColumn < table.columns && remembered.meaningColumn < table.columns
            && remembered.wordColumn != remembered.meaningColumn) {
            choices.chosen.wordColumn = remembered.wordColumn;
            choices.chosen.meaningColumn = remembered.meaningColumn;
        }
    }
    choices.firstRow = !table.records.isEmpty();
    if (firstRowLooksLikeHeading(table, choices.chosen))
        choices.chosen.firstRow = FirstRow::Skipped;
    const auto shared = std::make_shared<const SourceTable>(table);
    choices.reimport = [shared](const TableChoice& choice) { return rowsOfTable(*shared, choice); };
    return choices;
}

bool worthAPreview(const ImportResult& result, const SourceChoices& choices)
{
    const bool emptySide = std::ranges::any_of(
        result.rows, [](const WordRow& row) { return row.word.isEmpty() || row.meaning.isEmpty(); });
    return !result.rejected.isEmpty() || emptySide || !choices.columns.isEmpty()
        || choices.chosen.firstRow != FirstRow::Word;
}

SourceChoices fileChoices(const FileImport& imported, const TableChoice& remembered)
{
    if (!imported.languages.isEmpty()) {
        SourceChoices choices;
        choices.columns = imported.languages;
        choices.languages = true;
        choices.reimport = [bytes = imported.kvtml](const TableChoice& choice) {
            return importKvtml(bytes, choice.wordColumn, choice.meaningColumn);
        };
        return choices;
    }
    if (!imported.delimited.isEmpty())
        return tableChoices(readDelimitedTable(imported.delimited), remembered);
    return {};
}

} // namespace kuru::edit
