// Field-by-field access to the programs' Shift_JIS data files, with numbered failures.
#pragma once

#include "shift_jis.h" // the coding of the fields, for every reader and writer of records

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <memory>
#include <variant>

namespace kuru {

// A numbered file failure, thrown from the step that failed.
struct FileFailure {
    int number;
};

namespace failure {
inline constexpr int BadArgument = 5; // a text that code page 932 cannot hold, or one holding a quote
inline constexpr int Overflow = 6; // a number field beyond its target's range
inline constexpr int TooLarge = 7; // a file or a line past the readers' bounds (shared_folder.h)
inline constexpr int SubscriptRange = 9; // more records than the caller's table holds
inline constexpr int BadFileName = 52; // a name that is no plain file name of the working folder
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileFormat = 321; // a file saved in an encoding that is not read (UTF-16)
inline constexpr int ReadPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71; // also I/O errors and a full disk, so Retry stays possible
// No regular file (a folder, a named pipe, a device), or a link that may not be written through.
inline constexpr int PathFileAccess = 75;
} // namespace failure

enum class FileOp { Open, Read, Write, Close };

// Test seam: makes the n-th open, read, write or close (counted from 1 since the last reset)
// fail with a chosen number before it touches anything, so a retry can repeat it cleanly.
class FileFaults {
public:
    static void failAt(FileOp op, int nth, int number);
    static void reset(); // forget every rule and restart the counts
    static int count(FileOp op); // operations of that kind seen since the reset
    static void check(FileOp op); // called by the reader and writer at every step
};

// The failure number of a system call's errno.
int failureFromErrno(int error);

// Text of a file name as it goes to the file system (UTF-8 on Linux).
QString fileSystemName(const QString& name);

// True for a name that stays in the working folder: not empty, no folder separator, no NUL, not "." or "..".
// The reader and writer refuse any other name with 52, so a user or set name cannot reach another folder.
bool isPlainFileName(const QString& name);

// The most bytes (UTF-8, as the file system holds them) a user or set name may take: the longest
// file name built from one, "<name> 32767.log" with the lock's ".lock.rmlock" after it, then still
// fits the 255 bytes of a file name.
inline constexpr int kLongestNamePart = 255 - 10 - 12;

// True for a user or set name that can become part of a file name in the working folder: not "."
// or "..", no folder separator of either system, no control character, no leading ":" (which Qt
// would read as one of the program's own embedded files), and at most kLongestNamePart bytes.
// Dots elsewhere are fine ("Lesson 1..5"). Both programs check their names with this one rule.
bool isSafeNamePart(const QString& name);
bool isNamePartTooLong(const QString& name);

// Reads records field by field, as the data files are laid out.
class RecordReader {
public:
    RecordReader();
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Files the programs only read may be UTF-8 as well, as today's editors save them; the files
    // they write stay Shift_JIS, so those are read as Shift_JIS only.
    enum class Decoding { ShiftJis, Detect };

    // 53 when missing, 70 when denied, 71 on an I/O fault, 52 bad name, 75 no regular file, 7 a
    // file or line past the bounds of shared_folder.h; with Detect, 321 for UTF-16.
    void open(const QString& name, Decoding decoding = Decoding::ShiftJis);
    bool atEnd() const; // true once the last field and its line end are consumed
    QString readText();
    // The next text field's bytes exactly as the file holds them, for writing back unchanged
    // (RecordField::rawText) a field that did not decode cleanly.
    QByteArray readRawText();
    qint16 readInt16();
    qint32 readInt32();
    QString readLine(); // a whole line without its line end
    // Everything not yet read, as the file holds it (without the blank lines at its end), in one read
    // step: a reader of many lines of its own form parses them without a text made of each.
    QByteArray readRest();
    void close();
    bool isOpen() const { return m_open; }
    bool isUtf8() const { return m_utf8; } // the open file was read as UTF-8 (Detect only)

private:
    // The next field as an integer within [lowest, highest]; a failure leaves the field unread.
    double readInteger(double lowest, double highest);
    QByteArray nextFieldBytes();
    void consumeLineEnd();
    QString decodeField(const QByteArray& bytes) const;

    QByteArray m_data;
    qsizetype m_pos = 0;
    qsizetype m_contentEnd = 0;
    bool m_afterComma = false; // a comma was the last separator, so one more field follows on its line
    bool m_open = false;
    bool m_utf8 = false;
};

// One field of a record to write: a text (written in double quotes) or an integer.
class RecordField {
public:
    RecordField(const QString& text)
        : m_value(text)
    {
    }
    RecordField(const char* text)
        : m_value(QString::fromUtf8(text))
    {
    }
    RecordField(qint64 number)
        : m_value(number)
    {
    }
    RecordField(int number)
        : m_value(qint64(number))
    {
    }
    RecordField(qint16 number)
        : m_value(qint64(number))
    {
    }

    // A text field's bytes as RecordReader::readRawText gave them, written back unchanged: in
    // double quotes, or bare when they hold a quote (then they came from a bare field).
    static RecordField rawText(const QByteArray& bytes)
    {
        RecordField field(qint64(0));
        field.m_value = bytes;
        return field;
    }

    const std::variant<QString, qint64, QByteArray>& value() const { return m_value; }

private:
    std::variant<QString, qint64, QByteArray> m_value;
};

class FileReplacement;

// Writes a file record by record and replaces the old file in one step when closed, so a crash
// or a failure at any step leaves the old file whole. Where the folder takes no new file, the file
// is rewritten in place (FileReplacement): a failure still leaves the old content, but a crash in
// the middle of that rewrite can leave it part old, part new. A close that fails throws 70 for a
// denied or read-only file, 71 for an I/O error, a full disk, a quota or a size limit; the old file
// is then whole, and Retry (close() again) starts the replacement afresh.
class RecordWriter {
public:
    RecordWriter();
    ~RecordWriter(); // an unclosed writer leaves the old file as it was
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // The programs write Shift_JIS; a hand-edited word list that came in as UTF-8 is written back
    // as UTF-8 (without a byte-order mark), so characters beyond code page 932 survive the editor.
    enum class Encoding { ShiftJis, Utf8 };

    // 70 when denied, 71 on an I/O fault, 52 bad name, 75 a link that may not be written through.
    void create(const QString& name, Encoding encoding = Encoding::ShiftJis);
    // 5 for a text holding a double quote or a line break (neither can stand inside a field) or a
    // character the encoding cannot hold; the refused record leaves no trace.
    void writeRecord(std::initializer_list<RecordField> fields);
    // One record's bytes as writeRecord writes them, for a file that goes out by other means (a
    // step of a larger change); throws as writeRecord does.
    static QByteArray recordBytes(std::initializer_list<RecordField> fields, Encoding encoding);
    // A record already in the file's byte form, its line end included (a progress log's line, which
    // progress_log.h makes for every writer of a log), appended as it is.
    void writeEncoded(const QByteArray& record);
    void close(); // commits; does nothing on a writer that is not open
    bool isOpen() const { return m_active; }

private:
    void openTarget();

    QString m_name;
    Encoding m_encoding = Encoding::ShiftJis;
    QByteArray m_buffer; // records so far; written out whole when the file is closed
    std::unique_ptr<FileReplacement> m_file;
    bool m_active = false;
};

} // namespace kuru
