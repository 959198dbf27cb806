#include "backups.h"

#include "beneath.h"
#include "file_replacement.h"
#include "records.h"
#include "shared_folder.h"
#include "system_calls.h"

#include <exception>

namespace kuru {

namespace {

bool makeFolder()
{
    return beneath::makeFolders(Backups::folderName()) == 0;
}

bool keepCopy(const QString& fileName)
{
    if (!isPlainFileName(fileName))
        return false;
    // Read as every data file is read: a named pipe or a huge file there never holds the save up.
    QByteArray content;
    struct stat original { };
    const int unread = beneath::readFile(fileName, kLargestReadFile, &content, beneath::Links::Own, &original);
    if (unread == failure::FileNotFound)
        return true;
    if (unread != 0)
        return false;

    // A folder that is a link could lead the copies out of the working folder: the folder is made
    // and reached beneath it, never through a link.
    if (!makeFolder())
        return false;

    // Saving an unchanged file again must not push the older versions out.
    QByteArray newest;
    if (beneath::readFile(Backups::copyName(fileName, 1), kLargestReadFile, &newest, beneath::Links::Kept) == 0
        && newest == content)
        return true;

    // The new copy is written aside and synced before any older one moves, so a full disk or a
    // crash leaves every generation as it was and no half copy behind. Never rewritten in place:
    // that would overwrite the newest copy before it moved down.
    FileReplacement copy;
    if (copy.begin(fileSystemName(Backups::copyName(fileName, 1)), false) != 0)
        return false;
    // A copy is no more readable to others than the file it keeps.
    copy.keepPermissions(original.st_mode & 07777);
    if (copy.prepare(content) != 0)
        return false;

    for (int generation = Backups::Generations; generation > 1; --generation) {
        const QString older = fileSystemName(Backups::copyName(fileName, generation));
        const QString newer = fileSystemName(Backups::copyName(fileName, generation - 1));
        if (!beneath::exists(newer))
            continue;
        // rename(2) itself: QFile::rename falls back to copying, which a full disk would leave half done.
        if (beneath::renameFile(newer, older) != 0)
            return false;
    }
    return copy.install() == 0;
}

} // namespace

QString Backups::folderName()
{
    return QStringLiteral("backup");
}

QString Backups::copyName(const QString& fileName, int generation)
{
    return folderName() + u'/' + fileName + u'.' + QString::number(generation);
}

QString Backups::apartName(const QString& fileName)
{
    // Short: the longest log name leaves a dozen bytes of a file name free.
    for (int n = 1;; ++n) {
        const QString name = folderName() + u'/' + fileName + QStringLiteral(".kept") + QString::number(n);
        if (!beneath::exists(fileSystemName(name)))
            return name;
    }
}

bool Backups::keepApart(const QString& apartName, const QByteArray& content) noexcept
{
    try {
        if (!makeFolder())
            return false;
        FileReplacement copy;
        return copy.begin(fileSystemName(apartName), false) == 0 && copy.commit(content) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool Backups::keep(const QString& fileName) noexcept
{
    try {
        return keepCopy(fileName);
    } catch (const std::exception&) {
        return false; // out of memory for a copy: the save itself still goes ahead
    }
}

} // namespace kuru
