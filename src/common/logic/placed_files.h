// The files that stand for a set at its place in 問題.txt (the learners' logs and histories with
// their backups, the game's high scores), and the moves that take them along with their sets.
#pragma once

#include "follow_journal.h"
#include "set_files.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kuru::follow {

// The files that stand for a set at a place: each learner's log and history (and their backups),
// and the game's high-score table.
struct PlacedFile {
    enum Kind { Log, History, Scores } kind;
    QString user;
    int generation = 0; // 0 the file itself, else its copy in "backup"
};

// A file's name at a place ("太郎 2.log", "ﾗﾝｸ2.txt", "backup/太郎 2.log.1"), and aside in a folder,
// where the place leaves the name ("<folder>/太郎.log", "<folder>/ﾗﾝｸ.txt", "<folder>/backup/太郎.log.1").
QString placedName(const PlacedFile& file, int place);
QString asideName(const PlacedFile& file, const QString& folderName);
// The place of a path of the working folder or its backup folder, as parsePlaced, or -1.
int placeOfPath(const QString& path, PlacedFile& file);

// The place of a file name such as "太郎 2.log" or "ﾗﾝｸ2.txt" (or, with `backup`, "太郎 2.log.1"),
// or -1 for any other file.
int parsePlaced(QString name, bool backup, PlacedFile& file);

// True for a path that a journal of ours may name as a file to move or write: a placed file in the
// working folder or its backup folder, 問題.txt and a word list, the sets record, a list record, a
// kept version of a list, a log's record of its version, a file aside or a leftover. Nothing else
// (an absolute path, "..", a folder, a file of any other name) is one of ours.
bool isJournalPath(const QString& path);
// True for one of the journal's own temporary names, "follow/pending/<number>".
bool isJournalTemp(const QString& path);

// Every log of the set at a place, for the learners who ever drilled it.
// `error` gets the errno of a working folder that could not be listed: then no log is known.
QStringList logsOfPlace(int place, int* error = nullptr);

// The moves that take every set's files from its place in `before` to its place in `after`,
// found by name (`renamed` maps a name of `before` to its new name): a set taken out goes aside
// under its name, a set of a name kept aside comes back, and files at a place beyond `before`
// go to the leftovers rather than to the set that arrives there.
struct SetsPlan {
    QList<follow::Move> moves;
    QStringList lockFiles; // the logs and high-score tables that move or are moved onto
    QStringList movedSets; // for the message
    int error = 0; // a folder of the files that could not be listed: the plan is not to be carried out
};

// Where a log's record of its list version lies: follow/logs/<log>.txt for a log of the working
// folder, "<path>.version" beside one aside or left over.
QString versionOfLog(const QString& path);

// Files of `deferred` (they wait for a copy drilling with them, see follow_deferred.h) belong to no
// set at their place and are left out.
SetsPlan planSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed,
    const QSet<QString>& deferred = {});

} // namespace kuru::follow
