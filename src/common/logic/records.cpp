#include "records.h"

#include "beneath.h"
#include "shared_folder.h"
#include "text.h"
#include "text_encoding.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kuru {

namespace {

struct FaultRule {
    FileOp op;
    int nth;
    int number;
};

// The counts are atomic because the drill's in-between saves run on a thread of their own.
struct FaultState {
    std::vector<FaultRule> rules;
    std::atomic<int> counts[4] = { 0, 0, 0, 0 };
};

FaultState& faults()
{
    static FaultState state;
    return state;
}

} // namespace

int failureFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return failure::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
        return failure::PermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
        return failure::BadFileName;
    case ELOOP:
        return failure::PathFileAccess;
    default:
        // EIO, ENOSPC, EDQUOT, EFBIG (a file-size limit) and the rest of the device faults: once space
        // is freed, a retry can succeed.
        return failure::DiskNotReady;
    }
}

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Bytes that may trail the last record without making another one: blank lines and a DOS end mark.
bool isTrailingFiller(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\x1a';
}

qsizetype longestLine(QByteArrayView data)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= data.size(); ++i) {
        if (i == data.size() || isLineEnd(data[i])) {
            longest = qMax(longest, i - start);
            start = i + 1;
        }
    }
    return longest;
}

// Whether a line is longer than the readers take. Lines run from one CR or LF to the next; the
// stretches between LFs, found by memchr, are looked into for CRs only where one is too long, since
// reading every byte of a school's files was most of the cost of opening them.
bool hasOverlongLine(const QByteArray& data)
{
    const char* const bytes = data.constData();
    const qsizetype size = data.size();
    for (qsizetype start = 0; start <= size;) {
        const void* lf = std::memchr(bytes + start, '\n', size_t(size - start));
        const qsizetype stop = lf ? static_cast<const char*>(lf) - bytes : size;
        if (stop - start > kLongestReadLine
            && longestLine(QByteArrayView(bytes + start, stop - start)) > kLongestReadLine)
            return true;
        start = stop + 1;
    }
    return false;
}

} // namespace

void FileFaults::failAt(FileOp op, int nth, int number)
{
    faults().rules.push_back({ op, nth, number });
}

void FileFaults::reset()
{
    FaultState& state = faults();
    state.rules.clear();
    for (std::atomic<int>& count : state.counts)
        count = 0;
}

int FileFaults::count(FileOp op)
{
    return faults().counts[int(op)];
}

void FileFaults::check(FileOp op)
{
    FaultState& state = faults();
    const int seen = ++state.counts[int(op)];
    for (const FaultRule& rule : state.rules)
        if (rule.op == op && rule.nth == seen)
            throw FileFailure { rule.number };
}

QString fileSystemName(const QString& name)
{
    return name;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool isNamePartTooLong(const QString& name)
{
    return fileSystemName(name).toUtf8().size() > kLongestNamePart;
}

bool isSafeNamePart(const QString& name)
{
    if (name == u"." || name == u".." || name.startsWith(u':') || isNamePartTooLong(name))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

RecordReader::RecordReader() = default;
RecordReader::~RecordReader() = default;

void RecordReader::open(const QString& name, Decoding decoding)
{
    FileFaults::check(FileOp::Open);
    if (!isPlainFileName(name))
        throw FileFailure { failure::BadFileName };
    QByteArray data;
    if (const int failed = beneath::readFile(name, kLargestReadFile, &data))
        throw FileFailure { failed };
    if (hasOverlongLine(data))
        throw FileFailure { failure::TooLarge };
    // Decided on the whole file before its NUL bytes go, which tell UTF-16 apart.
    const TextEncoding encoding = decoding == Decoding::Detect ? detectTextEncoding(data) : TextEncoding::ShiftJis;
    if (encoding == TextEncoding::Utf16)
        throw FileFailure { failure::BadFileFormat };
    m_utf8 = encoding == TextEncoding::Utf8;
    data.remove(0, m_utf8 ? utf8MarkLength(data) : 0);
    // A NUL byte is dropped: no field of these files can mean one, and file names cannot hold it.
    if (data.contains('\0'))
        data.removeIf([](char c) { return c == '\0'; });
    m_data = std::move(data);
    m_pos = 0;
    m_contentEnd = m_data.size();
    m_afterComma = false;
    while (m_contentEnd > 0 && isTrailingFiller(m_data[m_contentEnd - 1]))
        --m_contentEnd;
    m_open = true;
}

bool RecordReader::atEnd() const
{
    // Trailing blank lines count as the end, so a file saved with an extra line end reads as written.
    return m_pos >= m_contentEnd && !m_afterComma;
}

void RecordReader::consumeLineEnd()
{
    if (m_pos < m_data.size() && m_data[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_data.size() && m_data[m_pos] == '\n')
        ++m_pos;
}

QByteArray RecordReader::nextFieldBytes()
{
    if (atEnd())
        throw FileFailure { failure::ReadPastEnd };
    const qsizetype size = m_data.size();
    while (m_pos < size && m_data[m_pos] == ' ')
        ++m_pos;

    QByteArray field;
    if (m_pos < size && m_data[m_pos] == '"') {
        const qsizetype start = m_pos + 1;
        qsizetype end = start;
        // An unclosed quote ends at the line end, so one bad line cannot swallow the rest of the file.
        while (end < size && m_data[end] != '"' && !isLineEnd(m_data[end]))
            ++end;
        field = m_data.mid(start, end - start);
        m_pos = end;
        if (m_pos < size && m_data[m_pos] == '"')
            ++m_pos;
        while (m_pos < size && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < size && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
            ++m_pos;
        field = m_data.mid(start, m_pos - start);
    }
    m_afterComma = m_pos < size && m_data[m_pos] == ',';
    if (m_afterComma)
        ++m_pos;
    else
        consumeLineEnd();
    return field;
}

QString RecordReader::readText()
{
    FileFaults::check(FileOp::Read);
    return decodeField(nextFieldBytes());
}

QString RecordReader::decodeField(const QByteArray& bytes) const
{
    return m_utf8 ? decodeUtf8(bytes) : decodeShiftJis(bytes);
}

namespace {

// A field of a few plain digits, as every level of a log is: its value without the general reading
// of a number, which would make a text of each of a class's millions of levels. -1 for any other field.
qint64 plainDigits(const QByteArray& field)
{
    const qsizetype sign = field.startsWith('-') ? 1 : 0;
    if (field.size() <= sign || field.size() > sign + 9)
        return -1;
    qint64 value = 0;
    for (qsizetype i = sign; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

// A number field beyond its target's range fails with 6 rather than wrapping into another level.
double integerValue(const QByteArray& field, double lowest, double highest)
{
    const qint64 plain = plainDigits(field);
    const double value = plain >= 0 ? double(field.startsWith('-') ? -plain : plain)
                                    : roundHalfEven(valueOf(QString::fromLatin1(field)));
    if (!(value >= lowest && value <= highest))
        throw FileFailure { failure::Overflow };
    return value;
}

} // namespace

QByteArray RecordReader::readRawText()
{
    FileFaults::check(FileOp::Read);
    return nextFieldBytes();
}

qint16 RecordReader::readInt16()
{
    return qint16(readInteger(-32768.0, 32767.0));
}

qint32 RecordReader::readInt32()
{
    return qint32(readInteger(-2147483648.0, 2147483647.0));
}

double RecordReader::readInteger(double lowest, double highest)
{
    FileFaults::check(FileOp::Read);
    const qsizetype before = m_pos;
    const bool afterCommaBefore = m_afterComma;
    const QByteArray field = nextFieldBytes();
    try {
        return integerValue(field, lowest, highest);
    } catch (const FileFailure&) {
        m_pos = before;
        m_afterComma = afterCommaBefore;
        throw;
    }
}

QString RecordReader::readLine()
{
    FileFaults::check(FileOp::Read);
    if (atEnd())
        throw FileFailure { failure::ReadPastEnd };
    const qsizetype start = m_pos;
    while (m_pos < m_data.size() && !isLineEnd(m_data[m_pos]))
        ++m_pos;
    const QByteArray line = m_data.mid(start, m_pos - start);
    consumeLineEnd();
    m_afterComma = false;
    return decodeField(line);
}

QByteArray RecordReader::readRest()
{
    FileFaults::check(FileOp::Read);
    QByteArray rest = std::move(m_data);
    rest.truncate(m_contentEnd);
    rest.remove(0, std::min(m_pos, rest.size()));
    m_data.clear();
    m_pos = 0;
    m_contentEnd = 0;
    m_afterComma = false;
    return rest;
}

void RecordReader::close()
{
    FileFaults::check(FileOp::Close);
    m_open = false;
    m_data.clear();
    m_pos = 0;
    m_contentEnd = 0;
    m_afterComma = false;
}

} // namespace kuru
