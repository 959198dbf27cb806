// The follow-up of 問題.txt: every set's files (logs, histories, high scores, backups) brought to the
// set's new place, in one journal, and the files that waited for a drilling copy brought after it.
#pragma once

#include "follow_deferred.h"
#include "follow_journal.h"
#include "follow_locks.h"
#include "progress_follow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kuru::follow {

// A follow-up of 問題.txt made ready: what moves now and the locks of the files it moves (a
// high-score table being saved is waited for), and what waits for a copy drilling with it: that
// learner's files of the set, which follow when the copy has closed; no other learner waits.
struct SetsStep {
    Locks locks;
    QList<Move> moves;
    QList<Deferred> deferred; // every file that waits after this step, earlier ones too
    QStringList movedSets;
};

// Plans the step from `before` to `after` and takes its locks. `renamed` maps a set's old name to its
// new one (what the editor renamed); a set renamed by hand is found by its words. A refusal is
// returned; nothing is changed.
std::optional<FollowOutcome> prepareSets(
    SetsStep& step, const QStringList& before, const QStringList& after, QHash<QString, QString> renamed);

// The records the step writes with its moves: the sets' order and the files that wait.
QList<NewContent> contentsOf(const SetsStep& step, const QStringList& after);

// Prepares and carries out a step at once.
FollowOutcome followSets(const QStringList& before, const QStringList& after, const QHash<QString, QString>& renamed);

// The files that waited for a copy drilling with them go to their sets' places in `sets` once that
// copy has let them go; the rest wait on.
FollowOutcome followDeferred(const QStringList& sets);

// The start of every follow-up: the folder, the lock, and an interrupted follow-up finished. Nothing
// when the follow-up may go on; else what the caller returns (an opening goes on by place where the
// folder cannot keep a follow-up; an editor's save is refused rather than made without one).
std::optional<FollowOutcome> beginFollowUp(FollowLock& lock, bool opening);

} // namespace kuru::follow
