// Rows as a spreadsheet gives them: any number of columns, of which the teacher picks the word's
// and the meaning's, and a first row that may be the columns' names rather than a word. The rows
// are read once and taken again for every choice, as the preview offers the choice.
#pragma once

#include "import_rows.h"

#include <functional>

namespace kuru::edit {

// What the first row of a source becomes.
enum class FirstRow { Word, Heading, Skipped };

struct TableChoice {
    int wordColumn = 0; // for a KVTML file, its languages
    int meaningColumn = 1;
    FirstRow firstRow = FirstRow::Word;
};

struct SourceTable {
    QList<detail::SourceRecord> records; // blank lines left out
    int columns = 0; // the most cells of any row
    SourceEncoding encoding = SourceEncoding::ShiftJis;
    bool fromClipboard = false;
    QString error; // the bytes are no text we read
};

SourceTable readPastedTable(const QString& text);
SourceTable readDelimitedTable(const QByteArray& bytes);

// The columns by their cells in the first row ("1列目: English"), for the choice.
QStringList columnNames(const SourceTable& table);

// Whether the first row names the columns rather than giving a word: a known column name
// ("English", "意味", ...) in either chosen column, or a word cell in Japanese above words that
// are not.
bool firstRowLooksLikeHeading(const SourceTable& table, const TableChoice& choice);

// The rows of the chosen columns; with FirstRow::Heading the first row comes as the heading.
ImportResult rowsOfTable(const SourceTable& table, const TableChoice& choice);

// Brings a source in again with another choice, for the preview.
using Reimport = std::function<ImportResult(const TableChoice& choice)>;

// What the preview lets the teacher choose about a source: its columns (or its languages), and the
// first row; `reimport` takes it again.
struct SourceChoices {
    QStringList columns; // empty: a source of two columns, nothing to choose
    bool languages = false; // the columns are a KVTML file's languages
    bool firstRow = false; // the first row may be a heading
    TableChoice chosen;
    Reimport reimport;
};

// The choices of a table, with the columns remembered from the last time (`remembered`, when they
// are in it) or the first two, and the first row skipped when it looks like a heading.
SourceChoices tableChoices(const SourceTable& table, const TableChoice& remembered);
// Whether rows should be seen before they are taken: some cannot be, some have an empty side, there
// are columns to choose, or the first row looks like a heading.
bool worthAPreview(const ImportResult& result, const SourceChoices& choices);

// The choices of a file brought in: a KVTML file's languages, a CSV or TSV file's columns and first
// row, nothing for a flash-card export (its columns are named by its header).
SourceChoices fileChoices(const FileImport& imported, const TableChoice& remembered);

} // namespace kuru::edit
