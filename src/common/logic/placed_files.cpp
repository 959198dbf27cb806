#include "placed_files.h"

#include "backups.h"
#include "follow_store.h"
#include "records.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace kuru::follow {

namespace {

const QString kScoresPrefix = scoresPrefix();

QString placedName(const PlacedFile& file, int place)
{
    const QString number = QString::number(place);
    QString name = file.kind == PlacedFile::Scores
        ? kScoresPrefix + number + QStringLiteral(".txt")
        : file.user + u' ' + number + (file.kind == PlacedFile::Log ? QStringLiteral(".log") : QStringLiteral(".hst"));
    return file.generation ? Backups::copyName(name, file.generation) : name;
}

// Aside, the place leaves the name: "<user>.log", "<user>.hst", "ﾗﾝｸ.txt", "backup/<user>.log.1".
QString asideName(const PlacedFile& file, const QString& folderName)
{
    QString name = file.kind == PlacedFile::Scores
        ? kScoresPrefix + QStringLiteral(".txt")
        : file.user + (file.kind == PlacedFile::Log ? QStringLiteral(".log") : QStringLiteral(".hst"));
    if (file.generation)
        name = QStringLiteral("backup/") + name + u'.' + QString::number(file.generation);
    return folderName + u'/' + name;
}

using PlacedFiles = QHash<int, QList<PlacedFile>>;

PlacedFiles scanPlaces()
{
    PlacedFiles places;
    PlacedFile file;
    for (const QString& name : QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const int place = parsePlaced(name, false, file); place >= 0)
            places[place].append(file);
    const QString backups = Backups::folderName();
    for (const QString& name : QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const int place = parsePlaced(name, true, file); place >= 0)
            places[place].append(file);
    return places;
}

QList<PlacedFile> scanAside(const QString& folderName)
{
    QList<PlacedFile> files;
    PlacedFile file;
    // Any number stands in for the place: the names aside have none.
    const auto take = [&](const QString& name, bool backup) {
        QString placed = name;
        if (backup) {
            const qsizetype dot = placed.lastIndexOf(u'.');
            if (dot < 0)
                return;
            placed.insert(dot - 4, QStringLiteral(" 0"));
        } else {
            placed.insert(placed.size() - 4, placed.startsWith(kScoresPrefix) && placed.endsWith(u".txt") ? "0" : " 0");
        }
        if (parsePlaced(placed, backup, file) >= 0)
            files.append(file);
    };
    for (const QString& name : QDir(folderName).entryList(QDir::Files | QDir::Hidden | QDir::System))
        take(name, false);
    for (const QString& name : QDir(folderName + QStringLiteral("/backup")).entryList(QDir::Files | QDir::Hidden))
        take(name, true);
    return files;
}

} // namespace

int parsePlaced(QString name, bool backup, PlacedFile& file)
{
    file.generation = 0;
    if (backup) {
        const qsizetype dot = name.lastIndexOf(u'.');
        bool number = false;
        file.generation = dot < 0 ? 0 : name.mid(dot + 1).toInt(&number);
        if (!number || file.generation < 1)
            return -1;
        name.truncate(dot);
    }
    QString digits;
    if (!backup && name.startsWith(kScoresPrefix) && name.endsWith(QStringLiteral(".txt"))) {
        file.kind = PlacedFile::Scores;
        digits = name.mid(kScoresPrefix.size(), name.size() - kScoresPrefix.size() - 4);
    } else if (name.endsWith(QStringLiteral(".log")) || name.endsWith(QStringLiteral(".hst"))) {
        file.kind = name.endsWith(QStringLiteral(".log")) ? PlacedFile::Log : PlacedFile::History;
        const QString base = name.left(name.size() - 4);
        const qsizetype space = base.lastIndexOf(u' ');
        if (space <= 0)
            return -1;
        file.user = base.left(space);
        digits = base.mid(space + 1);
    } else {
        return -1;
    }
    bool number = false;
    const int place = digits.toInt(&number);
    // Only the programs' own spelling of the number: "02" or "+2" belongs to no place.
    if (!number || place < 0 || QString::number(place) != digits)
        return -1;
    return place;
}

QStringList logsOfPlace(int place)
{
    QStringList logs;
    PlacedFile file;
    for (const QString& name : QDir::current().entryList({ QStringLiteral("* %1.log").arg(place) }, QDir::Files))
        if (parsePlaced(name, false, file) == place && file.kind == PlacedFile::Log)
            logs.append(name);
    return logs;
}

SetsPlan planSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed)
{
    SetsPlan plan;
    const PlacedFiles places = scanPlaces();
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
        for (int n = 2; asideUsed.contains(folderName) || !scanAside(folderName).isEmpty(); ++n)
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
                for (int n = 2; QFile::exists(fileSystemName(target)); ++n)
                    target = leftoverFolderName() + u'/' + name + u'.' + QString::number(n);
                move(name, target, file, after[j]);
            }
        }
        if (oldPlaceOf[j] >= 0 || restored.contains(after[j]))
            continue;
        restored.insert(after[j]);
        const QString folderName = asideFolderName(after[j]);
        for (const PlacedFile& file : scanAside(folderName))
            move(asideName(file, folderName), placedName(file, j), file, after[j]);
    }
    // A set renamed in the editor keeps the record of its words.
    for (auto it = renamed.begin(); it != renamed.end(); ++it)
        if (it.key() != it.value() && before.contains(it.key())
            && QFile::exists(fileSystemName(listRecordName(it.key()))))
            plan.moves.append({ listRecordName(it.key()), listRecordName(it.value()) });
    plan.lockFiles = QStringList(locks.begin(), locks.end());
    plan.lockFiles.sort();
    return plan;
}

} // namespace kuru::follow
