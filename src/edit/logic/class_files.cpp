#include "class_files.h"

#include "follow_deferred.h"
#include "follow_versions.h"
#include "records.h"
#include "set_files.h"

namespace kuru::edit {

ClassFiles::ClassFiles(const QStringList& sets)
    : m_sets(sets)
    , m_waiting(follow::waitingPlaces(follow::readDeferred(), sets))
{
    QHash<QString, int> seen;
    for (const QString& name : sets) {
        const int occurrence = ++seen[name];
        m_occurrences << occurrence;
        m_newest << (isSafeNamePart(name) ? follow::newestVersion(name, occurrence) : 0);
    }
}

QString ClassFiles::whereNow(const QString& name) const
{
    const auto waiting = m_waiting.constFind(name);
    return waiting == m_waiting.constEnd() ? name : *waiting;
}

QString ClassFiles::logOf(const QString& user, int place) const
{
    return whereNow(progressLogName(user, place));
}

QString ClassFiles::historyOf(const QString& user, int place) const
{
    return whereNow(historyFileName(user, place));
}

std::optional<int> ClassFiles::olderVersion(const QString& path, int place) const
{
    // A log without a record of its own is at the newest words; only a kept older version can be behind.
    if (m_newest.value(place) < 2)
        return std::nullopt;
    const std::optional<int> version = follow::readLogVersion(path);
    if (!version || *version >= m_newest[place])
        return std::nullopt;
    return version;
}

std::optional<QList<qint16>> ClassFiles::carried(const QList<qint16>& levels, int place, int version) const
{
    if (place < 0 || place >= m_sets.size())
        return std::nullopt;
    return follow::followThroughVersions(levels, m_sets[place], m_occurrences[place], version, m_newest[place]);
}

} // namespace kuru::edit
