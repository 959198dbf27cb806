#include "follow_versions.h"

#include "beneath.h"
#include "follow_store.h"
#include "records.h"
#include "shared_folder.h"
#include "word_list.h"

namespace kuru::follow {

namespace {

QString versionsFolder(const QString& setName, int occurrence)
{
    const QString place = occurrence > 1 ? QStringLiteral("%%") + QString::number(occurrence) : QString();
    return folder() + QStringLiteral("/versions/") + fileNameFor(setName) + place;
}

// The version numbers kept, from the file names "<n>.txt" written by us; any other name is not ours.
QList<int> keptVersions(const QString& setName, int occurrence)
{
    QList<int> versions;
    for (const QString& name : beneath::entries(versionsFolder(setName, occurrence), true)) {
        if (!name.endsWith(QStringLiteral(".txt")))
            continue;
        bool ok = false;
        const QString digits = name.chopped(4);
        const int version = digits.toInt(&ok);
        if (ok && version > 0 && QString::number(version) == digits)
            versions.append(version);
    }
    std::sort(versions.begin(), versions.end());
    return versions;
}

} // namespace

QString versionRecordName(const QString& setName, int occurrence, int version)
{
    return versionsFolder(setName, occurrence) + u'/' + QString::number(version) + QStringLiteral(".txt");
}

int newestVersion(const QString& setName, int occurrence)
{
    const QList<int> versions = keptVersions(setName, occurrence);
    return versions.isEmpty() ? 0 : versions.last();
}

std::optional<QList<WordRow>> readVersion(const QString& setName, int occurrence, int version)
{
    return readWordRecord(versionRecordName(setName, occurrence, version));
}

QList<int> versionsBelow(const QString& setName, int occurrence, int version)
{
    QList<int> below = keptVersions(setName, occurrence);
    below.removeIf([version](int kept) { return kept >= version; });
    return below;
}

QString logVersionName(const QString& logName)
{
    return folder() + QStringLiteral("/logs/") + logName + QStringLiteral(".txt");
}

std::optional<int> readLogVersion(const QString& logName)
{
    QByteArray bytes;
    if (beneath::readFile(logVersionName(logName), 64, &bytes, beneath::Links::Kept) != 0)
        return std::nullopt;
    const std::optional<QList<QStringList>> records = decodeOwnRecords(bytes);
    if (!records || records->size() != 1 || records->first().size() != 1)
        return std::nullopt;
    bool ok = false;
    const QString& digits = records->first().first();
    const int version = digits.toInt(&ok);
    if (!ok || version < 1 || QString::number(version) != digits)
        return std::nullopt;
    return version;
}

QByteArray logVersionBytes(int version)
{
    return QByteArray::number(version) + "\r\n";
}

std::optional<QList<qint16>> followThroughVersions(
    const QList<qint16>& levels, const QString& setName, int occurrence, int from, int to)
{
    QList<qint16> carried = levels;
    std::optional<QList<WordRow>> words = readVersion(setName, occurrence, from);
    for (int version = from; version < to; ++version) {
        const std::optional<QList<WordRow>> next = readVersion(setName, occurrence, version + 1);
        if (!words || !next)
            return std::nullopt;
        carried = followLevels(carried.mid(0, words->size()), matchWords(*words, *next));
        words = next;
    }
    return carried;
}

} // namespace kuru::follow
