#include "shared_folder.h"

#include "records.h"

#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kuru {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kLinkDepth = 40;
constexpr qsizetype kReadChunk = 64 * 1024;

QByteArray linkTarget(const QByteArray& link)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length < 0)
        return QByteArray();
    target.truncate(length);
    // A relative target is taken from the link's own folder, as the kernel takes it.
    const qsizetype slash = link.lastIndexOf('/');
    if (!target.startsWith('/') && slash >= 0)
        target.prepend(link.left(slash + 1));
    return target;
}

} // namespace

int linkRefusal(const QByteArray& path)
{
    const uid_t self = ::geteuid();
    QByteArray current = path;
    for (int depth = 0; depth < kLinkDepth; ++depth) {
        struct stat st { };
        if (::lstat(current.constData(), &st) != 0) {
            // No file at the path itself is a plain new file; no file at a link's end is a dangling link.
            if (depth == 0)
                return 0;
            return errno == ENOENT || errno == ENOTDIR ? ELOOP : errno;
        }
        if (!S_ISLNK(st.st_mode))
            return 0;
        if (st.st_uid != self)
            return ELOOP;
        current = linkTarget(current);
        if (current.isEmpty())
            return ELOOP;
    }
    return ELOOP;
}

int readRegularFile(const QByteArray& path, qint64 maxBytes, QByteArray* bytes)
{
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        // A socket or a device without its driver cannot be opened at all.
        return errno == ENXIO || errno == ENODEV ? failure::PathFileAccess : failureFromErrno(errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return failureFromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return failure::PathFileAccess;
    if (st.st_size > maxBytes)
        return failure::TooLarge;

    // The size is only a hint (a file may grow meanwhile, some report none): reading stops one byte
    // past the bound whatever it said.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == data.size()) {
            if (done > maxBytes)
                return failure::TooLarge;
            data.resize(qMin<qint64>(done + kReadChunk, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failureFromErrno(errno);
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return failure::TooLarge;
    data.truncate(done);
    *bytes = std::move(data);
    return 0;
}

int refusalOfFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileSystemName(fileName));
    if (linkRefusal(path) != 0)
        return failure::PathFileAccess;
    struct stat st { };
    if (::stat(path.constData(), &st) != 0)
        return 0; // a missing or unreachable file is the readers' and writers' own case
    if (!S_ISREG(st.st_mode))
        return failure::PathFileAccess;
    return st.st_size > kLargestReadFile ? failure::TooLarge : 0;
}

QString refusedFileText(const QString& fileName, int failureNumber)
{
    switch (failureNumber) {
    case failure::PathFileAccess:
        return QStringLiteral("ファイル「%1」は使えません。ふつうのファイルではないか（フォルダー、名前付きパイプ、"
                              "装置など）、ほかのユーザーが作ったリンクか、行き先のないリンクです。")
            .arg(fileName);
    case failure::TooLarge:
        return QStringLiteral("ファイル「%1」は大きすぎるため読み込めません（ファイルは%2MB、1行は%3バイトまでです）。")
            .arg(fileName)
            .arg(kLargestReadFile >> 20)
            .arg(kLongestReadLine);
    default:
        return QString();
    }
}

} // namespace kuru
