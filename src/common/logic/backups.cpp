#include "backups.h"

#include "file_replacement.h"
#include "records.h"
#include "shared_folder.h"
#include "system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace kuru {

namespace {

bool keepCopy(const QString& fileName)
{
    if (!isPlainFileName(fileName))
        return false;
    // Read as every data file is read: a named pipe or a huge file there never holds the save up.
    QByteArray content;
    const int unread = readRegularFile(QFile::encodeName(fileSystemName(fileName)), kLargestReadFile, &content);
    if (unread == failure::FileNotFound)
        return true;
    if (unread != 0)
        return false;

    // A folder that is a link could lead the copies out of the working folder.
    const QFileInfo folder(Backups::folderName());
    if (folder.isSymLink() || (folder.exists() && !folder.isDir()))
        return false;
    if (!folder.exists() && !QDir::current().mkdir(Backups::folderName()))
        return false;

    // Saving an unchanged file again must not push the older versions out.
    QByteArray newest;
    if (readRegularFile(QFile::encodeName(fileSystemName(Backups::copyName(fileName, 1))), kLargestReadFile, &newest)
            == 0
        && newest == content)
        return true;

    // The new copy is written aside and synced before any older one moves, so a full disk or a
    // crash leaves every generation as it was and no half copy behind. Never rewritten in place:
    // that would overwrite the newest copy before it moved down.
    FileReplacement copy;
    if (copy.begin(fileSystemName(Backups::copyName(fileName, 1)), false) != 0 || copy.prepare(content) != 0)
        return false;

    for (int generation = Backups::Generations; generation > 1; --generation) {
        const QString older = fileSystemName(Backups::copyName(fileName, generation));
        const QString newer = fileSystemName(Backups::copyName(fileName, generation - 1));
        if (!QFileInfo::exists(newer) && !QFileInfo(newer).isSymLink())
            continue;
        // rename(2) itself: QFile::rename falls back to copying, which a full disk would leave half done.
        if (sys().rename(QFile::encodeName(newer).constData(), QFile::encodeName(older).constData()) != 0)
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
        if (!QFileInfo::exists(fileSystemName(name)) && !QFileInfo(fileSystemName(name)).isSymLink())
            return name;
    }
}

bool Backups::keepApart(const QString& apartName, const QByteArray& content) noexcept
{
    try {
        const QFileInfo folder(folderName());
        if (folder.isSymLink() || (folder.exists() && !folder.isDir()))
            return false;
        if (!folder.exists() && !QDir::current().mkdir(folderName()))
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
