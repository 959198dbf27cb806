#include "backups.h"

#include "records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace kuru {

namespace {

bool keepCopy(const QString& fileName)
{
    if (!isPlainFileName(fileName))
        return false;
    const QString path = fileSystemName(fileName);
    QFile current(path);
    if (!current.exists())
        return true;
    if (!current.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = current.readAll();
    if (current.error() != QFileDevice::NoError)
        return false;
    current.close();

    // A folder that is a link could lead the copies out of the working folder.
    const QFileInfo folder(Backups::folderName());
    if (folder.isSymLink() || (folder.exists() && !folder.isDir()))
        return false;
    if (!folder.exists() && !QDir::current().mkdir(Backups::folderName()))
        return false;

    // Saving an unchanged file again must not push the older versions out.
    QFile newest(fileSystemName(Backups::copyName(fileName, 1)));
    if (newest.open(QIODevice::ReadOnly)) {
        const bool same = newest.readAll() == content && newest.error() == QFileDevice::NoError;
        newest.close();
        if (same)
            return true;
    }

    for (int generation = Backups::Generations; generation > 1; --generation) {
        const QString older = fileSystemName(Backups::copyName(fileName, generation));
        const QString newer = fileSystemName(Backups::copyName(fileName, generation - 1));
        if (!QFileInfo::exists(newer) && !QFileInfo(newer).isSymLink())
            continue;
        QFile::remove(older);
        if (!QFile::rename(newer, older))
            return false;
    }

    // Written aside and renamed into place, so a crash leaves no half copy behind.
    QSaveFile copy(fileSystemName(Backups::copyName(fileName, 1)));
    copy.setDirectWriteFallback(false);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    if (copy.write(content) != content.size())
        return false;
    return copy.commit();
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

bool Backups::keep(const QString& fileName) noexcept
{
    try {
        return keepCopy(fileName);
    } catch (const std::exception&) {
        return false; // out of memory for a copy: the save itself still goes ahead
    }
}

} // namespace kuru
