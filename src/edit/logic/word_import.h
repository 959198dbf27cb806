// Bringing word lists in from elsewhere: rows pasted from a spreadsheet or a web table, CSV and TSV
// files in the encodings today's editors save, KVTML 2 vocabulary files and the plain-text export of
// a flash-card program. Each parser takes a word and its meaning from every row and says which rows
// it could not take and why. It neither checks what our own file format can hold (checkWordSet does
// that before saving) nor limits the number of rows: the person sees both in the preview.
#pragma once

#include "shared_folder.h"
#include "word_list.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kuru::edit {

struct RejectedLine {
    int line; // 1-based line of the source where the row starts
    QString text; // the row as the source holds it, shortened for the preview
    QString reason; // Japanese
};

enum class SourceEncoding { ShiftJis, Utf8, Utf16 };

struct ImportResult {
    QList<WordRow> rows;
    QList<RejectedLine> rejected;
    SourceEncoding encoding = SourceEncoding::ShiftJis; // the file's; pasted text has none
    bool fromClipboard = false;
    std::optional<WordRow> heading; // a first row taken as the set's heading
    QString error; // Japanese; non-empty when no row could be taken (then rejected may say why)
};

// The largest input an importer takes, the same bound as every file the programs read (a list of
// 500 words is far below it); a bigger one gives only an error, so a file chosen by mistake (a
// video, a disk image) cannot exhaust memory.
inline constexpr qsizetype kLargestImport = kLargestReadFile;

// The deepest nesting of elements a KVTML file may have; real ones have fewer than ten levels, and
// a deeper file is refused before Qt's reader, which descends into nested elements by recursion,
// could run out of stack.
inline constexpr int kDeepestKvtml = 64;

// Tab-separated when the rows hold tabs (a spreadsheet, a web table), otherwise comma-separated.
// Quoted cells (a line break or a tab inside a cell) are taken whole; columns after the second are
// left out (table_import.h chooses others). A row with an empty word or meaning is taken, to be
// filled in before saving; a line without a second cell is not.
ImportResult parsePastedText(const QString& text);

// CSV or TSV in Shift_JIS, UTF-8 (with or without a byte-order mark) or UTF-16 (either byte order).
ImportResult importDelimitedFile(const QByteArray& bytes);

// The names of a KVTML 2 file's languages (its identifiers), in file order; empty when the bytes
// are no KVTML 2 file.
QStringList kvtmlLanguages(const QByteArray& bytes);

// The position in kvtmlLanguages of the language that is English (its locale "en", "en_GB", ...,
// or its name English or 英語), -1 when there is none.
int kvtmlEnglishLanguage(const QByteArray& bytes);
// The title of a KVTML 2 file's information, empty when it has none.
QString kvtmlTitle(const QByteArray& bytes);

// The entries of a KVTML 2 file, the word from one language and the meaning from another, both
// given as positions in kvtmlLanguages. An entry without one of the two is rejected.
ImportResult importKvtml(const QByteArray& bytes, int wordLanguage, int meaningLanguage);

// A flash-card program's plain-text export: tab-separated unless a "#separator:" header says
// otherwise, "#key:value" header lines at the top, columns named by "#... column:n" headers (guid,
// note type, deck, tags) left out, and HTML in the fields turned into plain text.
ImportResult importFlashCardExport(const QByteArray& bytes);

enum class ImportKind { Delimited, Kvtml, FlashCards };

// A file to bring in, read whole, or a message naming it when it cannot be: missing or denied, no
// regular file (a folder, a named pipe, a device, or a link to one; the open never waits), or
// larger than kLargestImport.
struct ImportFile {
    QByteArray bytes;
    QString error; // Japanese
};
ImportFile readImportFile(const QString& path);

// A file brought in as its kind (guessImportKind). A KVTML file gives its languages too, for the
// preview's choice, with the first two taken as the word's and the meaning's.
struct FileImport {
    ImportResult result; // result.error, naming the file, when nothing can come in
    QStringList languages; // KVTML only
    QByteArray kvtml; // KVTML only: the bytes, to bring them in again with other languages
    QByteArray delimited; // CSV and TSV only: the bytes, to bring them in again with other columns
};
FileImport importWordFile(const QString& path);

// By the file's name and its first bytes: ".kvtml" or a kvtml root element, a first line that is a
// "#key:value" header, otherwise delimited text.
ImportKind guessImportKind(const QString& fileName, const QByteArray& bytes);

// HTML of a flash-card field as the plain text a person reads: tags dropped (line-breaking ones
// become a space), character references decoded, sound references dropped, white space collapsed.
// Never shown as HTML anywhere afterwards.
QString plainTextOfHtml(const QString& html);

} // namespace kuru::edit
