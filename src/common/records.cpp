#include "records.h"

#include "text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

namespace kuru {

namespace {

struct FaultRule {
    FileOp op;
    int nth;
    int number;
};

struct FaultState {
    std::vector<FaultRule> rules;
    int counts[4] = { 0, 0, 0, 0 };
};

FaultState& faults()
{
    static FaultState state;
    return state;
}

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
    default:
        return failure::DiskNotReady; // EIO, ENOSPC, EDQUOT and the rest of the device faults
    }
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Bytes that may trail the last record without making another one: blank lines and a DOS end mark.
bool isTrailingFiller(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\x1a';
}

} // namespace

void FileFaults::failAt(FileOp op, int nth, int number)
{
    faults().rules.push_back({ op, nth, number });
}

void FileFaults::reset()
{
    faults() = FaultState {};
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

bool isSafeNamePart(const QString& name)
{
    if (name == u"." || name.contains(QStringLiteral("..")) || name.startsWith(u':'))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

namespace {

// Printable ASCII, tab and line ends are the same in code page 932 (the other control codes are not:
// the converter swaps some); long files of numbers skip the converter, whose making costs more than
// the decoding of a line.
bool isPlainAscii(char16_t c)
{
    return (c >= 0x20 && c < 0x7f) || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isPlainAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return isPlainAscii(char16_t((unsigned char)c)); });
}

} // namespace

bool encodeShiftJis(const QString& text, QByteArray* out)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return isPlainAscii(c.unicode()); })) {
        if (out)
            *out = text.toLatin1();
        return true;
    }
    // Stateless, so a lone surrogate at the end is an error instead of waiting for its other half.
    QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    if (out)
        *out = bytes;
    return true;
}

bool fitsShiftJis(const QString& text)
{
    return encodeShiftJis(text, nullptr);
}

namespace {

bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

// Whether the bytes end in the first half of a two-byte character, which the decoder would hold
// back for a next call that never comes.
bool endsInHalfCharacter(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size())
        i += isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i > bytes.size();
}

} // namespace

QString decodeShiftJis(const QByteArray& bytes)
{
    if (isPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    // Bytes that are no Shift_JIS show as U+FFFD, so a damaged file reads but looks damaged.
    QStringDecoder decoder("windows-31j");
    QString text;
    if (endsInHalfCharacter(bytes))
        text = decoder.decode(bytes.first(bytes.size() - 1)) + QChar(QChar::ReplacementCharacter);
    else
        text = decoder.decode(bytes);
    text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

RecordReader::RecordReader() = default;
RecordReader::~RecordReader() = default;

void RecordReader::open(const QString& name)
{
    FileFaults::check(FileOp::Open);
    if (!isPlainFileName(name))
        throw FileFailure { failure::BadFileName };
    const QString path = fileSystemName(name);
    QFileInfo info(path);
    if (!info.exists())
        throw FileFailure { failure::FileNotFound };
    if (info.isDir())
        throw FileFailure { failure::PermissionDenied };
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw FileFailure { failureFromErrno(errno) };
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileFailure { failure::DiskNotReady };
    // A NUL byte is dropped: no field of these files can mean one, and file names cannot hold it.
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
    return decodeShiftJis(nextFieldBytes());
}

namespace {

// A number field beyond its target's range fails with 6 rather than wrapping into another level.
double integerValue(const QByteArray& field, double lowest, double highest)
{
    const double value = roundHalfEven(valueOf(QString::fromLatin1(field)));
    if (!(value >= lowest && value <= highest))
        throw FileFailure { failure::Overflow };
    return value;
}

} // namespace

qint16 RecordReader::readInt16()
{
    FileFaults::check(FileOp::Read);
    const qsizetype before = m_pos;
    const bool afterCommaBefore = m_afterComma;
    const QByteArray field = nextFieldBytes();
    try {
        return qint16(integerValue(field, -32768.0, 32767.0));
    } catch (const FileFailure&) {
        m_pos = before;
        m_afterComma = afterCommaBefore;
        throw;
    }
}

qint32 RecordReader::readInt32()
{
    FileFaults::check(FileOp::Read);
    const qsizetype before = m_pos;
    const bool afterCommaBefore = m_afterComma;
    const QByteArray field = nextFieldBytes();
    try {
        return qint32(integerValue(field, -2147483648.0, 2147483647.0));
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
    return decodeShiftJis(line);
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

RecordWriter::RecordWriter() = default;
RecordWriter::~RecordWriter() = default;

void RecordWriter::openTarget()
{
    const QString path = fileSystemName(m_name);
    QFileInfo info(path);
    if (info.exists() && (info.isDir() || !info.isWritable()))
        throw FileFailure { failure::PermissionDenied };
    auto file = std::make_unique<QSaveFile>(path);
    file->setDirectWriteFallback(false);
    errno = 0;
    if (!file->open(QIODevice::WriteOnly))
        throw FileFailure { failureFromErrno(errno == ENOENT ? EACCES : errno) };
    m_file = std::move(file);
}

void RecordWriter::create(const QString& name)
{
    FileFaults::check(FileOp::Open);
    if (!isPlainFileName(name))
        throw FileFailure { failure::BadFileName };
    m_name = name;
    m_buffer.clear();
    m_file.reset();
    openTarget();
    m_active = true;
}

void RecordWriter::writeRecord(std::initializer_list<RecordField> fields)
{
    FileFaults::check(FileOp::Write);
    QByteArray record;
    bool first = true;
    for (const RecordField& field : fields) {
        if (!first)
            record += ',';
        first = false;
        if (const auto* text = std::get_if<QString>(&field.value())) {
            QByteArray bytes;
            // A quote cannot stand inside a quoted field, and a character outside code page 932
            // cannot be written at all: both fail instead of writing a damaged record.
            if (text->contains(u'"') || !encodeShiftJis(*text, &bytes))
                throw FileFailure { failure::BadArgument };
            record += '"' + bytes + '"';
        } else {
            record += QByteArray::number(std::get<qint64>(field.value()));
        }
    }
    record += "\r\n";
    m_buffer += record;
}

void RecordWriter::close()
{
    // A second close must not replace the file just committed with an empty one.
    if (!m_active)
        return;
    FileFaults::check(FileOp::Close);
    if (!m_file)
        openTarget(); // a retry after a failed commit starts a fresh replacement file
    errno = 0;
    const bool written = m_file->write(m_buffer) == m_buffer.size();
    const int writeError = errno;
    if (!written || !m_file->commit()) {
        const int error = writeError ? writeError : errno;
        m_file.reset();
        throw FileFailure { failureFromErrno(error ? error : EIO) };
    }
    m_file.reset();
    m_buffer.clear();
    m_active = false;
}

} // namespace kuru
