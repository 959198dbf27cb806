#include "records.h"

#include "text.h"
#include "text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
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
        // EIO, ENOSPC, EDQUOT, EFBIG (a file-size limit) and the rest of the device faults: once space
        // is freed, a retry can succeed.
        return failure::DiskNotReady;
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

void RecordReader::open(const QString& name, Decoding decoding)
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
    // Decided on the whole file before its NUL bytes go, which tell UTF-16 apart.
    const TextEncoding encoding = decoding == Decoding::Detect ? detectTextEncoding(data) : TextEncoding::ShiftJis;
    if (encoding == TextEncoding::Utf16)
        throw FileFailure { failure::BadFileFormat };
    m_utf8 = encoding == TextEncoding::Utf8;
    data.remove(0, m_utf8 ? utf8MarkLength(data) : 0);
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
    return decodeField(nextFieldBytes());
}

QString RecordReader::decodeField(const QByteArray& bytes) const
{
    return m_utf8 ? decodeUtf8(bytes) : decodeShiftJis(bytes);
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

QByteArray RecordReader::readRawText()
{
    FileFaults::check(FileOp::Read);
    return nextFieldBytes();
}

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
    return decodeField(line);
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

namespace {

// Qt 6.4's QSaveFile renames an empty or partial file over the old one after a failed flush or sync,
// so the replacement is done here over POSIX calls with every return checked.

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

int writeAll(int fd, const QByteArray& bytes, bool atStart)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        const ssize_t n = atStart ? ::pwrite(fd, data, size_t(left), offset) : ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
        offset += n;
    }
    return 0;
}

int readAll(int fd, QByteArray* bytes)
{
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(bytes->size() - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0) {
            bytes->truncate(done);
            break;
        }
        done += n;
    }
    return 0;
}

int syncFile(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

int closeFile(int* fd)
{
    const int result = ::close(*fd);
    *fd = -1;
    // After EINTR the descriptor is gone on Linux; the data was synced before.
    return result == 0 || errno == EINTR ? 0 : errno;
}

int syncFolder(const QByteArray& folder)
{
    // Makes the rename last through a power cut. A folder that cannot be opened or synced
    // (some network file systems refuse it) is no failure of the save; only an I/O error is.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error == EIO ? EIO : 0;
}

QByteArray resolvedTarget(const QString& path, bool followLinks)
{
    // A file reached through a link is replaced where it lies, as the earlier writer did.
    QFileInfo info(path);
    int depth = 128;
    while (followLinks && --depth > 0 && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return QFile::encodeName(depth > 0 ? info.filePath() : path);
}

} // namespace

FileReplacement::~FileReplacement()
{
    abandon();
}

void FileReplacement::abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    m_temp.clear();
    m_inPlace = false;
    m_prepared = false;
}

int FileReplacement::begin(const QString& path, bool allowInPlace)
{
    abandon();
    m_target = resolvedTarget(path, allowInPlace);
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray prefix = slash < 0 ? QByteArray() : m_target.left(slash + 1);
    const QByteArray base = m_target.mid(slash + 1);
    struct stat old { };
    const bool exists = ::stat(m_target.constData(), &old) == 0;

    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const QByteArray suffix = QByteArray::number(QRandomGenerator::system()->generate(), 36);
        QByteArray name = '.' + base + '.' + suffix + ".tmp";
        if (name.size() > NAME_MAX)
            name = ".kurumina." + suffix + ".tmp";
        m_temp = prefix + name;
        m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = m_fd >= 0 ? 0 : errno;
    }
    if (error == 0) {
        if (exists)
            (void)::fchmod(m_fd, old.st_mode & 07777); // the new version keeps the old one's permissions
        return 0;
    }
    m_temp.clear();
    // A folder that takes no new file while the file itself is writable (a shared folder set up
    // that way): the file is rewritten in place rather than the session lost.
    if (allowInPlace && (error == EACCES || error == EPERM) && exists && S_ISREG(old.st_mode)) {
        m_fd = ::open(m_target.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd >= 0) {
            m_inPlace = true;
            return 0;
        }
    }
    return error;
}

int FileReplacement::rewriteInPlace(const QByteArray& content)
{
    struct stat st { };
    if (::fstat(m_fd, &st) != 0)
        return errno;
    QByteArray old(qsizetype(st.st_size), Qt::Uninitialized);
    if (const int error = readAll(m_fd, &old))
        return error;

    // A size limit would cut the rewrite, and the putting back of the old content, short.
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && rlim_t(qMax(content.size(), old.size())) > limit.rlim_cur)
        return EFBIG;
    // The space is taken before any old byte is overwritten, so a full disk stops the rewrite
    // while the old content is still whole.
    if (content.size() > old.size()) {
        if (const int error = ::posix_fallocate(m_fd, 0, off_t(content.size()))) {
            while (::ftruncate(m_fd, off_t(old.size())) != 0 && errno == EINTR) { }
            return error;
        }
    }
    int error = writeAll(m_fd, content, true);
    if (!error && ::ftruncate(m_fd, off_t(content.size())) != 0)
        error = errno;
    if (!error)
        error = syncFile(m_fd);
    if (error) {
        // Whatever was written is taken back as far as the device still allows.
        if (writeAll(m_fd, old, true) == 0 && ::ftruncate(m_fd, off_t(old.size())) == 0)
            (void)::fsync(m_fd);
    }
    return error;
}

int FileReplacement::prepare(const QByteArray& content)
{
    if (m_fd < 0 || m_prepared)
        return EBADF;
    int error = m_inPlace ? rewriteInPlace(content) : writeAll(m_fd, content, false);
    if (!error && !m_inPlace)
        error = syncFile(m_fd);
    const int closed = closeFile(&m_fd);
    if (!error)
        error = closed;
    if (error) {
        abandon();
        return error;
    }
    m_prepared = true;
    return 0;
}

int FileReplacement::install()
{
    if (!m_prepared)
        return EBADF;
    if (m_inPlace) {
        abandon();
        return 0;
    }
    if (::rename(m_temp.constData(), m_target.constData()) != 0) {
        const int error = errno;
        abandon();
        return error;
    }
    m_temp.clear();
    m_prepared = false;
    return syncFolder(folderOf(m_target));
}

int FileReplacement::commit(const QByteArray& content)
{
    if (const int error = prepare(content))
        return error;
    return install();
}

RecordWriter::RecordWriter() = default;
RecordWriter::~RecordWriter() = default;

void RecordWriter::openTarget()
{
    const QString path = fileSystemName(m_name);
    QFileInfo info(path);
    if (info.exists() && (info.isDir() || !info.isWritable()))
        throw FileFailure { failure::PermissionDenied };
    auto file = std::make_unique<FileReplacement>();
    if (const int error = file->begin(path))
        throw FileFailure { failureFromErrno(error == ENOENT ? EACCES : error) };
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
        } else if (const auto* raw = std::get_if<QByteArray>(&field.value())) {
            record += raw->contains('"') ? *raw : '"' + *raw + '"';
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
    const int error = m_file->commit(m_buffer);
    m_file.reset();
    if (error)
        throw FileFailure { failureFromErrno(error) };
    m_buffer.clear();
    m_active = false;
}

} // namespace kuru
