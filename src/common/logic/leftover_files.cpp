#include "leftover_files.h"

#include "backups.h"
#include "system_calls.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace kuru {

namespace {

bool removeIfLeftOver(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW: a link of that name is somebody's, not ours; O_NONBLOCK: a FIFO does not hang the start.
    const int fd = sys().open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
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
    remove = remove && sys().unlink(name.constData()) == 0;
    (void)sys().close(fd);
    return remove;
}

int removeTemporaries(const QDir& folder)
{
    int removed = 0;
    const QStringList names = folder.entryList({ QStringLiteral(".*.tmp") }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (LeftoverFiles::isTemporaryName(name) && removeIfLeftOver(folder.filePath(name)))
            ++removed;
    return removed;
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
    const QDir dir(folder);
    int removed = removeTemporaries(dir);
    const QFileInfo backups(dir.filePath(Backups::folderName()));
    // A backup folder that is a link leads elsewhere; nothing is removed there.
    if (backups.isDir() && !backups.isSymLink())
        removed += removeTemporaries(QDir(backups.filePath()));
    return removed;
}

} // namespace kuru
