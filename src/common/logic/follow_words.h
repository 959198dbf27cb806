// The follow-up of an edited word list: every learner's log of the set brought along with its
// words, through every version of the list a log was written against.
#pragma once

#include "progress_follow.h"
#include "word_matching.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kuru::follow {

// The words of a set's list as the drill reads them; nothing for a list that cannot be read.
std::optional<QList<WordRow>> readWords(const QString& setName);
// A file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& name);

// A file of another account that this one may not replace: one it cannot read or write, or any in
// a folder whose sticky bit keeps each account's files its own. Its learner follows it.
bool keptFromOthers(const QString& path);

// Which place of its name in 問題.txt `place` is (1 for the first), and the record of its words.
int occurrenceAt(int place, const QString& setName);
QString recordAt(int place, const QString& setName);

// Brings every log of the set at `place` to the list's newest words: from `before` (the record, the
// version a log without a version of its own is at) to `now` when the list changed, and from an
// older version kept for a log that a drilling copy held at an earlier edit. A log held now stays
// at its version and follows at a later opening; no copy waits for another. `othersHold`, when
// given, names the logs another copy holds while the caller holds the locks of all the rest.
FollowOutcome followWords(int place, const QString& setName, const QList<WordRow>& before, const QList<WordRow>& now,
    const QStringList* othersHold = nullptr);

} // namespace kuru::follow
