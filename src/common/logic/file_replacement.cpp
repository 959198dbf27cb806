#include "file_replacement.h"

#include "system_calls.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kuru {

namespace {

// Qt 6.4's QSaveFile renames an empty or partial file over the old one after a failed flush or sync,
// so the replacement is done here over POSIX calls with every return checked.

int writeAll(int fd, const QByteArray& bytes, bool atStart)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        const ssize_t n = retried([&] {
            return atStart ? sys().pwrite(fd, data, size_t(left), offset) : sys().write(fd, data, size_t(left));
        });
        if (n < 0)
            return errno;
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
        const ssize_t n
            = retried([&] { return sys().pread(fd, bytes->data() + done, size_t(bytes->size() - done), off_t(done)); });
        if (n < 0)
            return errno;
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
    return retried([&] { return sys().fsync(fd); }) == 0 ? 0 : errno;
}

int truncateFile(int fd, qsizetype size)
{
    return retried([&] { return sys().ftruncate(fd, off_t(size)); }) == 0 ? 0 : errno;
}

int reserveSpace(int fd, qsizetype size)
{
    // posix_fallocate gives its error as its result and, like the calls above, may be interrupted.
    int error = 0;
    do
        error = sys().fallocate(fd, 0, off_t(size));
    while (error == EINTR);
    return error;
}

// Called once the content is synced (or the save is given up), so a failing close has nothing
// left to report; after EINTR the descriptor is gone on Linux all the same.
void closeFile(int* fd)
{
    (void)sys().close(*fd);
    *fd = -1;
}

void syncFolder(int folder)
{
    // Makes the rename last through a power cut. It comes after the rename, when the new file is
    // already the one every reader sees, so nothing it meets makes the save a failure: a folder
    // that cannot be opened or synced (some network file systems refuse it) or an I/O error here
    // leaves the new content in place, and a Retry could do no more than this call did.
    beneath::Descriptor opened;
    if (folder == AT_FDCWD) {
        opened.reset(retried([] { return sys().openat(AT_FDCWD, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); }));
        if (opened.get() < 0)
            return;
        folder = opened.get();
    }
    (void)retried([&] { return sys().fsync(folder); });
}

// What is at the file's name now: 0 (nothing there reads as no file) or the errno of the look.
int oldFile(const beneath::Spot& spot, struct stat* old)
{
    *old = {};
    if (sys().fstatat(spot.at(), spot.name.constData(), old, AT_SYMLINK_NOFOLLOW) == 0)
        return 0;
    *old = {};
    return errno == ENOENT ? 0 : errno;
}

} // namespace

FileReplacement::~FileReplacement()
{
    abandon();
}

void FileReplacement::abandon()
{
    if (m_fd >= 0)
        (void)sys().close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        (void)sys().unlinkat(m_spot.at(), m_temp.constData(), 0);
    m_temp.clear();
    m_inPlace = false;
    m_prepared = false;
}

int FileReplacement::begin(const QString& path, bool allowInPlace)
{
    abandon();
    // Another account's link, or one that leads nowhere, is refused either way: the new file would
    // appear wherever its maker pointed it. In place, a file reached through the learner's own link
    // is replaced where it lies, as the earlier writer did; otherwise the link itself is replaced.
    if (const int error = beneath::locate(path, &m_spot, beneath::Links::Own))
        return error;
    if (!allowInPlace) {
        if (const int error = beneath::locate(path, &m_spot, beneath::Links::Kept))
            return error;
    }
    return startBeside(allowInPlace);
}

int FileReplacement::beginChosen(const QString& path)
{
    abandon();
    const QFileInfo target(path);
    m_spot.name = QFile::encodeName(target.fileName());
    if (m_spot.name.isEmpty())
        return EISDIR;
    // The folder the person chose, as he chose it (a link he made included): it is no shared folder
    // of the class, and only the file's own name is never followed.
    m_spot.folder.reset(retried([&] {
        return sys().openat(
            AT_FDCWD, QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    }));
    if (m_spot.folder.get() < 0)
        return errno;
    return startBeside(false);
}

int FileReplacement::startBeside(bool allowInPlace)
{
    struct stat old { };
    if (const int error = oldFile(m_spot, &old))
        return error;
    const bool exists = old.st_mode != 0 && !S_ISLNK(old.st_mode);
    const QByteArray& base = m_spot.name;

    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const QByteArray suffix = QByteArray::number(QRandomGenerator::system()->generate(), 36);
        QByteArray name = '.' + base + '.' + suffix + ".tmp";
        if (name.size() > NAME_MAX)
            name = ".kurumina." + suffix + ".tmp";
        m_temp = name;
        m_fd = retried([&] {
            return sys().openat(
                m_spot.at(), m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        });
        error = m_fd >= 0 ? 0 : errno;
    }
    if (error == 0) {
        // The lock tells the start-up clean-up of another copy that this file is being written.
        (void)sys().lock(m_fd, true);
        if (exists)
            (void)sys().fchmod(m_fd, old.st_mode & 07777); // the new version keeps the old one's permissions
        return 0;
    }
    m_temp.clear();
    // A folder that takes no new file while the file itself is writable (a shared folder set up
    // that way): the file is rewritten in place rather than the session lost.
    if (allowInPlace && (error == EACCES || error == EPERM) && exists && S_ISREG(old.st_mode)) {
        m_fd = retried([&] { return sys().openat(m_spot.at(), base.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0); });
        if (m_fd >= 0) {
            m_inPlace = true;
            return 0;
        }
        error = errno; // an I/O error there is the device's, not the folder's refusal
    }
    return error;
}

void FileReplacement::keepPermissions(mode_t mode)
{
    if (m_fd >= 0 && !m_inPlace)
        (void)sys().fchmod(m_fd, mode);
}

void FileReplacement::shareLike(const struct stat& folder)
{
    if (m_fd < 0 || m_inPlace || folder.st_mode == 0)
        return;
    (void)::fchown(m_fd, uid_t(-1), folder.st_gid);
    (void)sys().fchmod(m_fd, folder.st_mode & 0666);
}

int FileReplacement::rewriteInPlace(const QByteArray& content)
{
    struct stat st { };
    if (sys().fstat(m_fd, &st) != 0)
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
        if (const int error = reserveSpace(m_fd, content.size())) {
            (void)truncateFile(m_fd, old.size());
            return error;
        }
    }
    int error = writeAll(m_fd, content, true);
    if (!error)
        error = truncateFile(m_fd, content.size());
    if (!error)
        error = syncFile(m_fd);
    if (error) {
        // The old content, read whole above, is written back over whatever part of the new one got
        // in; only a device that refuses this too leaves the file mixed.
        if (writeAll(m_fd, old, true) == 0 && truncateFile(m_fd, old.size()) == 0)
            (void)syncFile(m_fd);
    }
    return error;
}

int FileReplacement::prepare(const QByteArray& content)
{
    if (m_fd < 0 || m_prepared)
        return EBADF;
    if (m_inPlace) {
        const int error = rewriteInPlace(content);
        closeFile(&m_fd);
        if (error) {
            abandon();
            return error;
        }
        m_prepared = true;
        return 0;
    }
    int error = writeAll(m_fd, content, false);
    if (!error)
        error = syncFile(m_fd);
    if (error) {
        abandon();
        return error;
    }
    // The descriptor, and with it the lock that keeps another copy's start-up clean-up away,
    // stays open until the rename; once the file is synced its close has nothing left to report.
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
    if (sys().renameat(m_spot.at(), m_temp.constData(), m_spot.at(), m_spot.name.constData()) != 0) {
        const int error = errno;
        abandon();
        return error;
    }
    m_temp.clear();
    m_prepared = false;
    closeFile(&m_fd);
    syncFolder(m_spot.at());
    return 0;
}

int FileReplacement::commit(const QByteArray& content)
{
    if (const int error = prepare(content))
        return error;
    return install();
}

} // namespace kuru
