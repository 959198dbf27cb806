#include "chosen_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru::edit {

namespace {

// The working folder's file replacement reaches only files beneath the working folder, and Qt's
// QSaveFile renames a short file over the old one after a failed flush (Qt 6.4): an export goes to
// any folder, so it has its own few checked POSIX steps.
int retried(const std::function<int()>& call)
{
    int result = 0;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return step < 0 ? errno : ENOSPC;
        written += step;
    }
    return 0;
}

// A new temporary file beside the target, never one that was there: its descriptor, or -1 and errno.
int createTemporary(const QByteArray& folder, const QByteArray& name, QByteArray* temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary
            = folder + "/." + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = retried(
            [&] { return ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int writeChosenFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    if (name.isEmpty())
        return EISDIR;
    QByteArray temporary;
    const int fd = createTemporary(folder, name, &temporary);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (error == 0 && retried([&] { return ::fsync(fd); }) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), (folder + '/' + name).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    // The new name lasts through a power cut once the folder is synced; a folder that cannot be
    // synced leaves the file in place all the same.
    const int folderFd = retried([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

QString chosenFileFailureText(const QString& path, int error)
{
    QString why;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        why = QStringLiteral("そのフォルダーがありません。");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        why = QStringLiteral("そのフォルダーには書き込めません。");
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        why = QStringLiteral("ディスクがいっぱいです。");
        break;
    case EISDIR:
        why = QStringLiteral("その名前のフォルダーがあります。");
        break;
    default:
        why = QStringLiteral("エラー %1").arg(error);
        break;
    }
    return QStringLiteral("「%1」に書き出せませんでした。%2").arg(path, why);
}

} // namespace kuru::edit
