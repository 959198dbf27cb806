#include "follow_deferred.h"

#include "beneath.h"
#include "follow_store.h"
#include "placed_files.h"
#include "records.h"
#include "shared_folder.h"

#include <QSet>

namespace kuru::follow {

namespace {

// The user and place of a log's file (its log, history or a backup of either), or -1.
int unitOf(const QString& path, QString* user)
{
    PlacedFile file;
    const int place = placeOfPath(path, file);
    if (place < 0 || file.kind == PlacedFile::Scores)
        return -1;
    *user = file.user;
    return place;
}

// The log a version record "follow/logs/<log>.txt" speaks for, or empty.
QString logOfVersionRecord(const QString& path)
{
    const QString prefix = folder() + QStringLiteral("/logs/");
    if (!path.startsWith(prefix) || !path.endsWith(QStringLiteral(".txt")))
        return {};
    return path.mid(prefix.size()).chopped(4);
}

} // namespace

QList<Deferred> readDeferred()
{
    QByteArray bytes;
    if (beneath::readFile(deferredRecordName(), kLargestReadFile, &bytes, beneath::Links::Kept) != 0)
        return {};
    const std::optional<QList<QStringList>> records = decodeOwnRecords(bytes);
    if (!records)
        return {};
    QList<Deferred> deferred;
    for (const QStringList& record : *records) {
        PlacedFile file;
        // Only a file of ours at a place: a record naming anything else is not ours at all.
        if (record.size() != 2 || placeOfPath(record[0], file) < 0 || !isJournalPath(record[0]))
            return {};
        deferred.append({ record[0], record[1] });
    }
    return deferred;
}

QByteArray deferredBytes(const QList<Deferred>& deferred)
{
    QList<QStringList> records;
    for (const Deferred& file : deferred)
        records.append({ file.path, file.setName });
    return encodeRecords(records);
}

QList<Move> holdBack(QList<Move>* moves, const QStringList& heldLogs)
{
    QSet<QString> held;
    for (const QString& log : heldLogs) {
        QString user;
        const int place = unitOf(log, &user);
        if (place >= 0)
            held.insert(user + u'\t' + QString::number(place));
    }
    QSet<QString> sources;
    for (const Move& move : *moves)
        sources.insert(move.source);
    // A name taken by a file that does not move stays taken.
    QSet<QString> taken;
    for (const Move& move : *moves)
        if (!sources.contains(move.target) && beneath::exists(move.target))
            taken.insert(move.target);
    const auto waits = [&](const Move& move) {
        QString user;
        const int place = unitOf(move.source, &user);
        if (place >= 0 && held.contains(user + u'\t' + QString::number(place)))
            return true;
        // A log's version record goes, or stays, with its log: one left at its target by a log that
        // is gone is stale and is replaced.
        const QString log = logOfVersionRecord(move.source);
        if (!log.isEmpty())
            return taken.contains(log);
        return taken.contains(move.target);
    };
    QList<Move> waiting;
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = 0; i < moves->size(); ++i) {
            if (!waits(moves->at(i)))
                continue;
            // What stays where it is keeps its name taken in turn.
            taken.insert(moves->at(i).source);
            waiting.append(moves->takeAt(i--));
            changed = true;
        }
    }
    return waiting;
}

QList<Move> movesOfDeferred(const QList<Deferred>& deferred, const QStringList& sets)
{
    QList<Move> moves;
    for (const Deferred& waiting : deferred) {
        PlacedFile file;
        if (!beneath::exists(waiting.path) || placeOfPath(waiting.path, file) < 0)
            continue;
        QString target;
        const qsizetype place = sets.indexOf(waiting.setName);
        if (waiting.setName.isEmpty()) {
            target = leftoverFolderName() + u'/' + waiting.path;
            for (int n = 2; beneath::exists(target); ++n)
                target = leftoverFolderName() + u'/' + waiting.path + u'.' + QString::number(n);
        } else if (place < 0) {
            target = asideName(file, asideFolderName(waiting.setName));
        } else {
            target = placedName(file, int(place));
        }
        if (target == waiting.path)
            continue;
        moves.append({ waiting.path, target });
        if (file.kind == PlacedFile::Log && file.generation == 0 && beneath::exists(versionOfLog(waiting.path)))
            moves.append({ versionOfLog(waiting.path), versionOfLog(target) });
    }
    return moves;
}

QHash<QString, QString> waitingPlaces(const QList<Deferred>& deferred, const QStringList& sets)
{
    QHash<QString, QString> places;
    for (const Deferred& waiting : deferred)
        places.insert(waiting.path, QString());
    QSet<QString> arriving;
    for (const Deferred& waiting : deferred) {
        PlacedFile file;
        const qsizetype place = waiting.setName.isEmpty() ? -1 : sets.indexOf(waiting.setName);
        if (place < 0 || placeOfPath(waiting.path, file) < 0)
            continue;
        const QString name = placedName(file, int(place));
        // No follow-up leaves two files waiting for one name; where a record says so, the first counts.
        if (arriving.contains(name))
            continue;
        arriving.insert(name);
        places.insert(name, waiting.path);
    }
    return places;
}

QList<Deferred> deferredOf(const QList<Move>& moves, const QStringList& before)
{
    QList<Deferred> deferred;
    for (const Move& move : moves) {
        PlacedFile file;
        const int place = placeOfPath(move.source, file);
        if (place >= 0)
            deferred.append({ move.source, before.value(place) });
    }
    return deferred;
}

QString deferredLogAt(int place, const QString& user, const QStringList& sets)
{
    PlacedFile log { PlacedFile::Log, user, 0 };
    const QString name = placedName(log, place);
    const QList<Deferred> deferred = readDeferred();
    for (const Deferred& waiting : deferred)
        if (waiting.path == name)
            return name;
    for (const Move& move : movesOfDeferred(deferred, sets))
        if (move.target == name)
            return name;
    return {};
}

} // namespace kuru::follow
