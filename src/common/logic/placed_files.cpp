#include "placed_files.h"

#include "backups.h"
#include "beneath.h"
#include "follow_store.h"
#include "follow_versions.h"
#include "problem_list.h"
#include "records.h"
#include "set_files.h"

#include <QSet>

namespace kuru::follow {

namespace {

// A backup's generation, ".<n>" after the name it keeps; false for a backup name without one.
bool takeGeneration(QString* name, bool backup, PlacedFile& file)
{
    file.generation = 0;
    if (!backup)
        return true;
    const qsizetype dot = name->lastIndexOf(u'.');
    bool number = false;
    file.generation = dot < 0 ? 0 : name->mid(dot + 1).toInt(&number);
    if (!number || file.generation < 1)
        return false;
    name->truncate(dot);
    return true;
}

// A file's name aside, where the place has left it: "<user>.log", "<user>.hst", "ﾗﾝｸ.txt".
bool parseAside(QString name, bool backup, PlacedFile& file)
{
    if (!takeGeneration(&name, backup, file))
        return false;
    if (!backup && name == scoresPrefix() + QStringLiteral(".txt")) {
        file.kind = PlacedFile::Scores;
        file.user.clear();
        return true;
    }
    const bool log = name.endsWith(QStringLiteral(".log"));
    if ((!log && !name.endsWith(QStringLiteral(".hst"))) || name.size() <= 4)
        return false;
    file.kind = log ? PlacedFile::Log : PlacedFile::History;
    file.user = name.chopped(4);
    return true;
}

using PlacedFiles = QHash<int, QList<PlacedFile>>;

PlacedFiles scanPlaces(const QSet<QString>& deferred, int* error)
{
    PlacedFiles places;
    PlacedFile file;
    int unlisted = 0;
    for (const QString& name : beneath::entries(QStringLiteral("."), true, &unlisted))
        if (const int place = parsePlaced(name, false, file); place >= 0 && !deferred.contains(name))
            places[place].append(file);
    *error = unlisted;
    const QString backups = Backups::folderName();
    for (const QString& name : beneath::entries(backups, true, &unlisted))
        if (const int place = parsePlaced(name, true, file); place >= 0 && !deferred.contains(backups + u'/' + name))
            places[place].append(file);
    *error = *error ? *error : unlisted;
    return places;
}

QList<PlacedFile> scanAside(const QString& folderName, int* error)
{
    QList<PlacedFile> files;
    PlacedFile file;
    const auto take = [&](const QString& folder, bool backup) {
        int unlisted = 0;
        for (const QString& name : beneath::entries(folder, true, &unlisted))
            if (parseAside(name, backup, file))
                files.append(file);
        *error = *error ? *error : unlisted;
    };
    take(folderName, false);
    take(folderName + QStringLiteral("/backup"), true);
    return files;
}

} // namespace

QString placedName(const PlacedFile& file, int place)
{
    const QString name = setFileName({ SetFile::Kind(file.kind), file.user, place });
    return file.generation ? Backups::copyName(name, file.generation) : name;
}

QString asideName(const PlacedFile& file, const QString& folderName)
{
    QString name = file.kind == PlacedFile::Scores
        ? scoresPrefix() + QStringLiteral(".txt")
        : file.user + (file.kind == PlacedFile::Log ? QStringLiteral(".log") : QStringLiteral(".hst"));
    if (file.generation)
        name = QStringLiteral("backup/") + name + u'.' + QString::number(file.generation);
    return folderName + u'/' + name;
}

int placeOfPath(const QString& path, PlacedFile& file)
{
    const QString backups = Backups::folderName() + u'/';
    if (path.startsWith(backups))
        return parsePlaced(path.mid(backups.size()), true, file);
    return path.contains(u'/') ? -1 : parsePlaced(path, false, file);
}

int parsePlaced(QString name, bool backup, PlacedFile& file)
{
    if (!takeGeneration(&name, backup, file))
        return -1;
    const std::optional<SetFile> parsed = parseSetFile(name);
    // The game keeps no backups of its tables.
    if (!parsed || (backup && parsed->kind == SetFile::Scores))
        return -1;
    file.kind = PlacedFile::Kind(parsed->kind);
    file.user = parsed->user;
    return parsed->place;
}

bool isJournalPath(const QString& path)
{
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts)
        if (!isPlainFileName(part))
            return false;
    PlacedFile file;
    // The editor's save of 問題.txt moves and makes word lists in the same journal as the list.
    if (parts.size() == 1)
        return parsePlaced(parts[0], false, file) >= 0 || path == QString::fromUtf8(kProblemListFile)
            || (path.size() > 4 && path.endsWith(QStringLiteral(".csv")) && isSafeNamePart(path.chopped(4)));
    if (parts[0] == Backups::folderName())
        return parts.size() == 2 && parsePlaced(parts[1], true, file) >= 0;
    if (parts[0] != folder())
        return false;
    if (parts.size() == 2)
        return path == setsRecordName() || path == deferredRecordName();
    if (parts[1] == u"lists")
        return parts.size() == 3 && parts[2].endsWith(QStringLiteral(".txt"));
    if (parts[1] == u"logs")
        return parts.size() == 3 && parts[2].endsWith(QStringLiteral(".log.txt"))
            && parsePlaced(parts[2].chopped(4), false, file) >= 0;
    if (parts[1] == u"versions") {
        bool number = false;
        return parts.size() == 4 && parts[3].endsWith(QStringLiteral(".txt")) && parts[3].chopped(4).toInt(&number) > 0
            && number;
    }
    if (parts[1] == u"leftover")
        return parts.size() == 3 || (parts.size() == 4 && parts[2] == u"backup");
    if (parts[1] == u"aside")
        return parts.size() == 4 || (parts.size() == 5 && parts[3] == u"backup");
    return false;
}

bool isJournalTemp(const QString& path)
{
    const QString prefix = pendingFolderName() + u'/';
    if (!path.startsWith(prefix))
        return false;
    const QString number = path.mid(prefix.size());
    bool ok = false;
    const int index = number.toInt(&ok);
    return ok && index >= 0 && QString::number(index) == number;
}

QStringList logsOfPlace(int place, int* error)
{
    QStringList logs;
    PlacedFile file;
    for (const QString& name : beneath::entries(QStringLiteral("."), true, error))
        if (parsePlaced(name, false, file) == place && file.kind == PlacedFile::Log)
            logs.append(name);
    return logs;
}

QString versionOfLog(const QString& path)
{
    // A log in the working folder has its record in follow/logs; one aside or left over, beside it.
    return path.contains(u'/') ? path + QStringLiteral(".version") : logVersionName(path);
}

namespace {

// planSets in its steps: each set's place found by name, then its files moved, put aside or brought back.
class SetsPlanner {
public:
    SetsPlanner(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed,
        const QSet<QString>& deferred)
        : m_before(before)
        , m_after(after)
        , m_renamed(renamed)
        , m_places(scanPlaces(deferred, &m_plan.error))
        , m_newPlaceOf(before.size(), -1)
        , m_oldPlaceOf(after.size(), -1)
    {
    }

    SetsPlan plan()
    {
        matchPlaces();
        for (int i = 0; i < m_before.size(); ++i)
            moveFromOldPlace(i);
        for (int j = 0; j < m_after.size(); ++j)
            fillNewPlace(j);
        moveRenamedRecords();
        m_plan.lockFiles = QStringList(m_locks.begin(), m_locks.end());
        m_plan.lockFiles.sort();
        return m_plan;
    }

private:
    // Each name of `after` takes the first place of that name in `before` not taken yet.
    void matchPlaces()
    {
        QHash<QString, QList<int>> waiting;
        for (int i = 0; i < m_before.size(); ++i)
            waiting[m_renamed.value(m_before[i], m_before[i])].append(i);
        for (int j = 0; j < m_after.size(); ++j) {
            QList<int>& same = waiting[m_after[j]];
            if (!same.isEmpty()) {
                m_oldPlaceOf[j] = same.takeFirst();
                m_newPlaceOf[m_oldPlaceOf[j]] = j;
            }
        }
    }

    void lockable(const PlacedFile& file, const QString& name)
    {
        if (file.generation == 0 && file.kind != PlacedFile::History)
            m_locks.insert(name);
    }

    void move(const QString& from, const QString& to, const PlacedFile& file, const QString& setName)
    {
        m_plan.moves.append({ from, to });
        // A log's record of the list version it is at goes where the log goes.
        if (file.kind == PlacedFile::Log && file.generation == 0 && beneath::exists(versionOfLog(from)))
            m_plan.moves.append({ versionOfLog(from), versionOfLog(to) });
        lockable(file, from);
        lockable(file, to);
        if (!m_plan.movedSets.contains(setName))
            m_plan.movedSets.append(setName);
    }

    // The files of the set at old place i go to its new place, or aside when it was taken out.
    void moveFromOldPlace(int i)
    {
        const int j = m_newPlaceOf[i];
        if (j == i)
            return;
        if (j >= 0) {
            for (const PlacedFile& file : m_places.value(i))
                move(placedName(file, i), placedName(file, j), file, m_after[j]);
            return;
        }
        if (m_places.value(i).isEmpty())
            return;
        // Taken out: kept aside under its name; a second set of that name aside gets a number.
        QString folderName = asideFolderName(m_before[i]);
        for (int n = 2; m_asideUsed.contains(folderName) || !scanAside(folderName, &m_plan.error).isEmpty(); ++n)
            folderName = asideFolderName(m_before[i]) + QStringLiteral(" (%1)").arg(n);
        m_asideUsed.insert(folderName);
        for (const PlacedFile& file : m_places.value(i))
            move(placedName(file, i), asideName(file, folderName), file, m_before[i]);
    }

    // New place j: files beyond the old list go to the leftovers; a set that arrives takes back its
    // files kept aside.
    void fillNewPlace(int j)
    {
        if (m_oldPlaceOf[j] == j)
            return;
        // Files at a place beyond the old list belong to no set that we know of: they are put
        // where nobody reads them rather than handed to the set that arrives there.
        if (j >= m_before.size()) {
            for (const PlacedFile& file : m_places.value(j)) {
                const QString name = placedName(file, j);
                QString target = leftoverFolderName() + u'/' + name;
                for (int n = 2; beneath::exists(target); ++n)
                    target = leftoverFolderName() + u'/' + name + u'.' + QString::number(n);
                move(name, target, file, m_after[j]);
            }
        }
        if (m_oldPlaceOf[j] >= 0 || m_restored.contains(m_after[j]))
            return;
        m_restored.insert(m_after[j]);
        const QString folderName = asideFolderName(m_after[j]);
        for (const PlacedFile& file : scanAside(folderName, &m_plan.error))
            move(asideName(file, folderName), placedName(file, j), file, m_after[j]);
    }

    // A set renamed in the editor keeps the record of its words, and every version of them kept.
    void moveRenamedRecords()
    {
        for (auto it = m_renamed.begin(); it != m_renamed.end(); ++it) {
            if (it.key() == it.value() || !m_before.contains(it.key()))
                continue;
            if (beneath::exists(listRecordName(it.key())))
                m_plan.moves.append({ listRecordName(it.key()), listRecordName(it.value()) });
            for (int version = newestVersion(it.key(), 1); version > 0; --version)
                if (beneath::exists(versionRecordName(it.key(), 1, version)))
                    m_plan.moves.append(
                        { versionRecordName(it.key(), 1, version), versionRecordName(it.value(), 1, version) });
        }
    }

    const QStringList& m_before;
    const QStringList& m_after;
    const QHash<QString, QString>& m_renamed;
    SetsPlan m_plan;
    const PlacedFiles m_places;
    QList<int> m_newPlaceOf;
    QList<int> m_oldPlaceOf;
    QSet<QString> m_locks;
    QSet<QString> m_asideUsed;
    QSet<QString> m_restored;
};

} // namespace

SetsPlan planSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed,
    const QSet<QString>& deferred)
{
    return SetsPlanner(before, after, renamed, deferred).plan();
}

} // namespace kuru::follow
