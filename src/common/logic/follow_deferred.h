// The files of a set that stay at their old place when 問題.txt is reordered while a copy drills
// with them: a learner's log, history and backups of that set. Everything else moves at once, so
// no other learner waits; these follow when that copy has closed, at the next opening.
#pragma once

#include "follow_journal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kuru::follow {

// A file that waits, and the set it belongs to (empty: no set, it goes to the leftovers).
struct Deferred {
    QString path;
    QString setName;
    bool operator==(const Deferred&) const = default;
};

// "follow/deferred.txt"; a record that is not ours in every line reads as none.
QList<Deferred> readDeferred();
QByteArray deferredBytes(const QList<Deferred>& deferred);

// Takes out of `moves` every move that must wait and returns them: each move of a held log's files
// (its log, history and backups, by user and place), each move onto a name that stays taken (by a
// file that waits, or one that is there and does not move), and the version record of a log that waits.
QList<Move> holdBack(QList<Move>* moves, const QStringList& heldLogs);

// Where each waiting file goes now that its set is at its place in `sets` (aside when it left it,
// to the leftovers when it has none); the version records of logs go with them.
QList<Move> movesOfDeferred(const QList<Deferred>& deferred, const QStringList& sets);

// The waiting files of `moves`, each with the set that a file at its source belongs to in `before`.
QList<Deferred> deferredOf(const QList<Move>& moves, const QStringList& before);

// The files of the sets' places in `sets` while files wait, for a reader that takes each set's files
// where they really are: the name a waiting file will have at its set's place (as movesOfDeferred
// moves it) maps to where it waits, and the name where a file waits, unless a file of that set waits
// to come there, maps to an empty path: what is there belongs to another set, aside or the leftovers.
// Names of no waiting file are not in it. Reads no file.
QHash<QString, QString> waitingPlaces(const QList<Deferred>& deferred, const QStringList& sets);

// Whether a user's log at a place waits, or another set's log waits to go there: then that user may
// not drill the set there until the copy drilling with it has closed. Its name, or empty.
QString deferredLogAt(int place, const QString& user, const QStringList& sets);

} // namespace kuru::follow
