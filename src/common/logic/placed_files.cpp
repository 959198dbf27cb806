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

SetsPlan planSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed,
    const QSet<QString>& deferred)
{
    SetsPlan plan;
    const PlacedFiles places = scanPlaces(deferred, &plan.error);
    QHash<QString, QList<int>> waiting;
    for (int i = 0; i < before.size(); ++i)
        waiting[renamed.value(before[i], before[i])].append(i);
    QList<int> newPlaceOf(before.size(), -1);
    QList<int> oldPlaceOf(after.size(), -1);
    for (int j = 0; j < after.size(); ++j) {
        QList<int>& same = waiting[after[j]];
        if (!same.isEmpty()) {
            oldPlaceOf[j] = same.takeFirst();
            newPlaceOf[oldPlaceOf[j]] = j;
        }
    }
    QSet<QString> locks;
    const auto lockable = [&](const PlacedFile& file, const QString& name) {
        if (file.generation == 0 && file.kind != PlacedFile::History)
            locks.insert(name);
    };
    const auto move = [&](const QString& from, const QString& to, const PlacedFile& file, const QString& setName) {
        plan.moves.append({ from, to });
        // A log's record of the list version it is at goes where the log goes.
        if (file.kind == PlacedFile::Log && file.generation == 0 && beneath::exists(versionOfLog(from)))
            plan.moves.append({ versionOfLog(from), versionOfLog(to) });
        lockable(file, from);
        lockable(file, to);
        if (!plan.movedSets.contains(setName))
            plan.movedSets.append(setName);
    };

    QSet<QString> asideUsed;
    for (int i = 0; i < before.size(); ++i) {
        const int j = newPlaceOf[i];
        if (j == i)
            continue;
        if (j >= 0) {
            for (const PlacedFile& file : places.value(i))
                move(placedName(file, i), placedName(file, j), file, after[j]);
            continue;
        }
        if (places.value(i).isEmpty())
            continue;
        // Taken out: kept aside under its name; a second set of that name aside gets a number.
        QString folderName = asideFolderName(before[i]);
        for (int n = 2; asideUsed.contains(folderName) || !scanAside(folderName, &plan.error).isEmpty(); ++n)
            folderName = asideFolderName(before[i]) + QStringLiteral(" (%1)").arg(n);
        asideUsed.insert(folderName);
        for (const PlacedFile& file : places.value(i))
            move(placedName(file, i), asideName(file, folderName), file, before[i]);
    }
    QSet<QString> restored;
    for (int j = 0; j < after.size(); ++j) {
        if (oldPlaceOf[j] == j)
            continue;
        // Files at a place beyond the old list belong to no set that we know of: they are put
        // where nobody reads them rather than handed to the set that arrives there.
        if (j >= before.size()) {
            for (const PlacedFile& file : places.value(j)) {
                const QString name = placedName(file, j);
                QString target = leftoverFolderName() + u'/' + name;
                for (int n = 2; beneath::exists(target); ++n)
                    target = leftoverFolderName() + u'/' + name + u'.' + QString::number(n);
                move(name, target, file, after[j]);
            }
        }
        if (oldPlaceOf[j] >= 0 || restored.contains(after[j]))
            continue;
        restored.insert(after[j]);
        const QString folderName = asideFolderName(after[j]);
        for (const PlacedFile& file : scanAside(folderName, &plan.error))
            move(asideName(file, folderName), placedName(file, j), file, after[j]);
    }
    // A set renamed in the editor keeps the record of its words, and every version of them kept.
    for (auto it = renamed.begin(); it != renamed.end(); ++it) {
        if (it.key() == it.value() || !before.contains(it.key()))
            continue;
        if (beneath::exists(listRecordName(it.key())))
            plan.moves.append({ listRecordName(it.key()), listRecordName(it.value()) });
        for (int version = newestVersion(it.key(), 1); version > 0; --version)
            if (beneath::exists(versionRecordName(it.key(), 1, version)))
                plan.moves.append(
                    { versionRecordName(it.key(), 1, version), versionRecordName(it.value(), 1, version) });
    }
    plan.lockFiles = QStringList(locks.begin(), locks.end());
    plan.lockFiles.sort();
    return plan;
}

} // namespace kuru::follow
