#include "leftover_files.h"

#include "backups.h"
#include "beneath.h"
#include "follow_store.h"
#include "system_calls.h"

#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace kuru {

namespace {

// How deep "follow" goes: follow/aside/<set>/backup.
constexpr int kFollowDepth = 3;

bool removeIfLeftOver(int folder, const QByteArray& name)
{
    // O_NOFOLLOW: a link of that name is somebody's, not ours; O_NONBLOCK: a FIFO does not hang the start.
    const int fd = sys().openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool remove = false;
    struct stat st { };
    if (sys().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && std::time(nullptr) - st.st_mtime >= LeftoverFiles::MinimumAgeSeconds) {
        // The writer holds an exclusive lock from the creation to the rename; a shared one is
        // refused while it does. The lock held here keeps the file ours until it is gone.
        remove = sys().lock(fd, false) == 0;
    }
    remove = remove && sys().unlinkat(folder, name.constData(), 0) == 0;
    (void)sys().close(fd);
    return remove;
}

// The leftovers in one folder, and in its subfolders while `depth` lasts; a subfolder that is a
// link leads elsewhere and is never entered.
int removeTemporaries(int folder, int depth)
{
    const int listed = sys().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    QList<QByteArray> temporaries;
    QList<QByteArray> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (LeftoverFiles::isTemporaryName(QFile::decodeName(name)))
            temporaries.append(name);
        else if (depth > 0 && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN))
            folders.append(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray& name : temporaries)
        removed += removeIfLeftOver(folder, name) ? 1 : 0;
    for (const QByteArray& name : folders) {
        const beneath::Descriptor sub(
            sys().openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
        if (sub.get() >= 0)
            removed += removeTemporaries(sub.get(), depth - 1);
    }
    return removed;
}

int removeTemporariesIn(int base, const QString& folder, int depth)
{
    const beneath::Descriptor sub(
        sys().openat(base, QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    return sub.get() < 0 ? 0 : removeTemporaries(sub.get(), depth);
}

} // namespace

bool LeftoverFiles::isTemporaryName(const QString& fileName)
{
    // "." + the target's name + "." + a random number in base 36 (at most 32 bits) + ".tmp".
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-z]{1,7}\\.tmp$"));
    return pattern.match(fileName).hasMatch();
}

int LeftoverFiles::removeIn(const QString& folder)
{
    // The working folder is the person's own choice; everything beneath it is reached without a link.
    const beneath::Descriptor base(
        sys().openat(AT_FDCWD, QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (base.get() < 0)
        return 0;
    return removeTemporaries(base.get(), 0) + removeTemporariesIn(base.get(), Backups::folderName(), 0)
        + removeTemporariesIn(base.get(), follow::folder(), kFollowDepth);
}

} // namespace kuru
