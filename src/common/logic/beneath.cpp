#include "beneath.h"

#include "records.h"
#include "shared_folder.h"
#include "system_calls.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <dirent.h>

namespace kuru::beneath {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kLinkDepth = 40;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Cleared once the kernel says it has no openat2; the walk below does the same in more calls.
std::atomic<bool> g_kernelConfines { true };

// The parts of a relative path; false for one that would leave the working folder.
bool partsOf(const QString& path, QList<QByteArray>* parts)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return false;
        if (part != u".")
            parts->append(QFile::encodeName(fileSystemName(part)));
    }
    return true;
}

// A folder reached through an open that refused a link: ELOOP, whatever the kernel called it.
int folderError(int at, const QByteArray& name, int error)
{
    struct stat st { };
    if (error == ENOTDIR && sys().fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return ELOOP;
    return error;
}

// Opens the folders of `parts` one by one, each without following a link, creating the missing
// ones when asked.
int walk(const QList<QByteArray>& parts, bool make, Descriptor* folder)
{
    Descriptor current;
    for (const QByteArray& part : parts) {
        const int at = current.get() < 0 ? AT_FDCWD : current.get();
        int fd = retried([&] { return sys().openat(at, part.constData(), kFolderFlags, 0); });
        if (fd < 0 && errno == ENOENT && make) {
            if (sys().mkdirat(at, part.constData(), 0777) != 0 && errno != EEXIST)
                return errno;
            fd = retried([&] { return sys().openat(at, part.constData(), kFolderFlags, 0); });
        }
        if (fd < 0)
            return folderError(at, part, errno);
        current.reset(fd);
    }
    *folder = std::move(current);
    return 0;
}

int openFolder(const QList<QByteArray>& parts, bool make, Descriptor* folder)
{
    if (parts.isEmpty()) {
        folder->reset();
        return 0;
    }
    if (g_kernelConfines.load(std::memory_order_relaxed)) {
        const QByteArray joined = parts.join('/');
        const int fd = retried(
            [&] { return sys().openBeneath(AT_FDCWD, joined.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
        if (fd >= 0) {
            folder->reset(fd);
            return 0;
        }
        // No openat2 here: the kernel is older, or a sandbox's filter refuses calls it does not know
        // (ENOSYS, or EPERM in older container profiles), or the structure is newer than the kernel's.
        // The walk below is as safe, in more calls.
        if (errno == ENOSYS || errno == EPERM || errno == EINVAL || errno == E2BIG)
            g_kernelConfines = false;
        else if (!(errno == ENOENT && make))
            return errno == EXDEV ? ELOOP : errno; // a link on the way that leads out, or any other
    }
    return walk(parts, make, folder);
}

// The end of this account's own link at spot, taken in place of the link: its folder opened as
// the link says (the learner's own choice, followed as he meant it), its name the last part.
int followOwnLink(Spot* spot)
{
    for (int depth = 0; depth < kLinkDepth; ++depth) {
        struct stat st { };
        if (sys().fstatat(spot->at(), spot->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // No file at the name itself is a plain new file; none at a link's end is a dangling link.
            if (depth == 0)
                return errno == ENOENT ? 0 : errno;
            return errno == ENOENT || errno == ENOTDIR ? ELOOP : errno;
        }
        if (!S_ISLNK(st.st_mode))
            return 0;
        // The link itself, held open, so that the owner checked is the owner of the link read.
        Descriptor link(retried(
            [&] { return sys().openat(spot->at(), spot->name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0); }));
        if (link.get() < 0)
            return errno;
        if (sys().fstat(link.get(), &st) != 0)
            return errno;
        if (!S_ISLNK(st.st_mode))
            continue; // replaced meanwhile: looked at again
        if (st.st_uid != ::geteuid())
            return ELOOP;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(link.get(), "", target.data(), size_t(target.size()));
        if (length <= 0)
            return ELOOP;
        target.truncate(length);
        const qsizetype slash = target.lastIndexOf('/');
        if (slash >= 0) {
            const QByteArray folderPart = slash == 0 ? QByteArray("/") : target.left(slash);
            const int fd = retried([&] {
                return sys().openat(spot->at(), folderPart.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
            });
            if (fd < 0)
                return errno == ENOENT || errno == ENOTDIR ? ELOOP : errno;
            spot->folder.reset(fd);
        }
        spot->name = target.mid(slash + 1);
        if (spot->name.isEmpty() || spot->name == "." || spot->name == "..")
            return ELOOP;
    }
    return ELOOP;
}

} // namespace

Descriptor::~Descriptor()
{
    reset();
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        (void)sys().close(m_fd);
    m_fd = fd;
}

int Spot::at() const
{
    return folder.get() < 0 ? AT_FDCWD : folder.get();
}

int locate(const QString& path, Spot* spot, Links links, bool makeFolders)
{
    QList<QByteArray> parts;
    if (!partsOf(path, &parts) || parts.isEmpty())
        return EXDEV;
    spot->name = parts.takeLast();
    if (const int error = openFolder(parts, makeFolders, &spot->folder))
        return error;
    return links == Links::Own ? followOwnLink(spot) : 0;
}

int openFile(const QString& path, int flags, mode_t mode, Links links)
{
    Spot spot;
    if (const int error = locate(path, &spot, links)) {
        errno = error;
        return -1;
    }
    return retried(
        [&] { return sys().openat(spot.at(), spot.name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode); });
}

int readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, Links links, struct stat* status)
{
    const int fd = openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, links);
    if (fd < 0) {
        // A socket or a device without its driver cannot be opened at all; a path out of the folder
        // is no file of ours.
        const int error = errno;
        return error == ENXIO || error == ENODEV || error == EXDEV ? failure::PathFileAccess : failureFromErrno(error);
    }
    const Descriptor file(fd);
    return readOpenFile(fd, maxBytes, bytes, status);
}

int status(const QString& path, struct stat* st)
{
    Spot spot;
    if (const int error = locate(path, &spot))
        return error;
    return sys().fstatat(spot.at(), spot.name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int renameFile(const QString& from, const QString& to)
{
    Spot source;
    Spot target;
    if (const int error = locate(from, &source))
        return error;
    if (const int error = locate(to, &target))
        return error;
    return sys().renameat(source.at(), source.name.constData(), target.at(), target.name.constData()) == 0 ? 0 : errno;
}

int removeFile(const QString& path)
{
    Spot spot;
    if (const int error = locate(path, &spot))
        return error;
    return sys().unlinkat(spot.at(), spot.name.constData(), 0) == 0 ? 0 : errno;
}

int removeFolder(const QString& path)
{
    Spot spot;
    if (const int error = locate(path, &spot))
        return error;
    return sys().unlinkat(spot.at(), spot.name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int makeFolders(const QString& path)
{
    QList<QByteArray> parts;
    if (!partsOf(path, &parts))
        return EXDEV;
    Descriptor folder;
    return openFolder(parts, true, &folder);
}

int syncFolder(const QString& path)
{
    QList<QByteArray> parts;
    if (!partsOf(path, &parts))
        return EXDEV;
    Descriptor folder;
    if (const int error = openFolder(parts, false, &folder))
        return error;
    if (folder.get() < 0) {
        folder.reset(retried([] { return sys().openat(AT_FDCWD, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); }));
        if (folder.get() < 0)
            return errno;
    }
    const int result = retried([&] { return sys().fsync(folder.get()); }) == 0 ? 0 : errno;
    // Some file systems cannot sync a folder; the renames in it stand.
    return result == EINVAL ? 0 : result;
}

int presence(const QString& path, bool* present)
{
    struct stat st { };
    const int error = status(path, &st);
    *present = error == 0;
    return error == ENOENT ? 0 : error;
}

bool exists(const QString& path)
{
    struct stat st { };
    return status(path, &st) == 0;
}

bool isFolder(const QString& path)
{
    struct stat st { };
    return status(path, &st) == 0 && S_ISDIR(st.st_mode);
}

QStringList entries(const QString& folder, bool filesOnly, int* error)
{
    // A folder that is not there has no names; any other failure is told, so that it never passes
    // for an empty folder.
    const auto failed = [error](int number) {
        if (error)
            *error = number == ENOENT || number == ENOTDIR ? 0 : number;
        return QStringList();
    };
    if (error)
        *error = 0;
    QList<QByteArray> parts;
    Descriptor opened;
    if (!partsOf(folder, &parts))
        return failed(EXDEV);
    if (const int refused = openFolder(parts, false, &opened))
        return failed(refused);
    const int fd
        = opened.get() < 0 ? sys().openat(AT_FDCWD, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0) : opened.release();
    if (fd < 0)
        return failed(errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int number = errno;
        ::close(fd);
        return failed(number);
    }
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (filesOnly) {
            struct stat st { };
            const bool folderEntry = entry->d_type == DT_DIR
                || (entry->d_type == DT_UNKNOWN && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(st.st_mode));
            if (folderEntry)
                continue;
        }
        names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    names.sort();
    return names;
}

} // namespace kuru::beneath
