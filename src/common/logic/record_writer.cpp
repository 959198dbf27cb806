// The writer of records: each field in the files' form, the whole file replaced at its close.
#include "records.h"

#include "beneath.h"
#include "file_replacement.h"

#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru {

namespace {

// A lone surrogate has no UTF-8 form; it fails like a character outside code page 932.
bool encodeUtf8(const QString& text, QByteArray* out)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    *out = std::move(bytes);
    return true;
}

} // namespace

RecordWriter::RecordWriter() = default;
RecordWriter::~RecordWriter() = default;

void RecordWriter::openTarget()
{
    const QString path = fileSystemName(m_name);
    // A file that refuses this account is refused before any work goes into its replacement.
    beneath::Spot spot;
    if (const int error = beneath::locate(path, &spot, beneath::Links::Own))
        throw FileFailure { failureFromErrno(error == ENOENT ? EACCES : error) };
    struct stat st { };
    if (::fstatat(spot.at(), spot.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && (S_ISDIR(st.st_mode) || ::faccessat(spot.at(), spot.name.constData(), W_OK, AT_EACCESS) != 0))
        throw FileFailure { failure::PermissionDenied };
    auto file = std::make_unique<FileReplacement>();
    if (const int error = file->begin(path))
        throw FileFailure { failureFromErrno(error == ENOENT ? EACCES : error) };
    m_file = std::move(file);
}

void RecordWriter::create(const QString& name, Encoding encoding)
{
    FileFaults::check(FileOp::Open);
    if (!isPlainFileName(name))
        throw FileFailure { failure::BadFileName };
    m_name = name;
    m_encoding = encoding;
    m_buffer.clear();
    m_file.reset();
    openTarget();
    m_active = true;
}

QByteArray RecordWriter::recordBytes(std::initializer_list<RecordField> fields, Encoding encoding)
{
    QByteArray record;
    bool first = true;
    for (const RecordField& field : fields) {
        if (!first)
            record += ',';
        first = false;
        if (const auto* text = std::get_if<QString>(&field.value())) {
            QByteArray bytes;
            // A quote cannot stand inside a quoted field, a line break would end the record where
            // it stands, and a character outside the encoding cannot be written at all: each fails
            // instead of writing a damaged record.
            if (text->contains(u'"') || text->contains(u'\r') || text->contains(u'\n')
                || !(encoding == Encoding::Utf8 ? encodeUtf8(*text, &bytes) : encodeShiftJis(*text, &bytes)))
                throw FileFailure { failure::BadArgument };
            record += '"' + bytes + '"';
        } else if (const auto* raw = std::get_if<QByteArray>(&field.value())) {
            record += raw->contains('"') ? *raw : '"' + *raw + '"';
        } else {
            record += QByteArray::number(std::get<qint64>(field.value()));
        }
    }
    return record + "\r\n";
}

void RecordWriter::writeRecord(std::initializer_list<RecordField> fields)
{
    FileFaults::check(FileOp::Write);
    m_buffer += recordBytes(fields, m_encoding);
}

void RecordWriter::writeEncoded(const QByteArray& record)
{
    FileFaults::check(FileOp::Write);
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
