// Keeps every learner's progress logs, histories and high scores with their words and sets when
// a person edits a word list or "問題.txt".
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace kuru {

// What a follow-up brought along, for the window that asked for it.
struct FollowOutcome {
    bool ok = true; // everything brought along (or nothing to do)
    bool inUse = false; // a file that must move with its set is held by another copy: nothing was changed
    QString message; // one Japanese message for the learner when !ok (names what was not brought along)
    // When ok: something the learner is told once a run, without stopping him (the files stay by
    // place because no follow-up could be made safely in this folder).
    QString notice;
    int error = 0; // when !ok for want of a write: its errno (ENOSPC, EROFS, ...)
    // 問題.txt is no longer the list the caller read (the teacher saved it meanwhile, or an
    // interrupted save was completed): the files followed the list on the disk, which the caller
    // reads again before it takes a set by its place.
    bool listChanged = false;
};

// Opening a set (both programs' set selections): brings every learner's log of the set at `place`
// along when its list differs from the record, and every log left behind at an earlier edit (a
// copy drilling it held it then); then brings the record up to date. A log another copy holds now
// is never waited for: it keeps the version of the list it was written against and follows later.
FollowOutcome followWordList(int place, const QString& setName);

// Reading 問題.txt (both programs): logs, histories and high-score tables follow their set by name,
// to the list on the disk once the follow-up's lock is held (see listChanged).
FollowOutcome followProblemList(const QStringList& setNames);

// The editor's save of a word list, while learners may be drilling it: under the locks of every log
// no other copy holds, calls writeList (which throws kuru::FileFailure on failure), then follows the
// edit at once for those logs; the held ones follow when they are next opened. On failure nothing
// is changed and the record is unchanged.
FollowOutcome saveWordList(int place, const QString& setName, const std::function<void()>& writeList);

// A change of 問題.txt as the editor saves it: the new list; the sets renamed (old name → new name),
// whose word lists and learners' files keep with them; and the word lists of the sets added (a set
// and its file's bytes), made with the list so that no learner is offered a set without its file.
struct ProblemListChange {
    QStringList names;
    QHash<QString, QString> renamed;
    QList<QPair<QString, QByteArray>> newWordLists;
};

// The editor's save of 問題.txt: the list, the word lists it moves and makes, and every learner's
// files that follow, in one step: a crash leaves all of it as it was or all of it saved, and on a
// failure nothing is changed. Where the folder can keep no follow-up, the files change one by one,
// as before the follow-up existed. A set renamed to a name whose list is there and stays is refused.
FollowOutcome saveProblemList(const ProblemListChange& change);

} // namespace kuru
