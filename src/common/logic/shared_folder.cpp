#include "shared_folder.h"

#include "beneath.h"
#include "records.h"
#include "system_calls.h"

#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kuru {

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;

} // namespace

int linkRefusal(const QString& path)
{
    beneath::Spot spot;
    const int error = beneath::locate(path, &spot, beneath::Links::Own);
    return error == ELOOP || error == EXDEV ? ELOOP : 0;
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
    return readOpenFile(fd, maxBytes, bytes);
}

int readOpenFile(int fd, qint64 maxBytes, QByteArray* bytes, struct stat* status)
{
    struct stat st { };
    if (sys().fstat(fd, &st) != 0)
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
    if (status)
        *status = st;
    return 0;
}

int refusalOfFile(const QString& fileName)
{
    beneath::Spot spot;
    if (const int error = beneath::locate(fileName, &spot, beneath::Links::Own))
        return error == ELOOP || error == EXDEV ? failure::PathFileAccess : 0;
    struct stat st { };
    if (::fstatat(spot.at(), spot.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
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
