// The editor's save of one set's word list, apart from its window: what keeps a list from being
// saved, the question of saving it as UTF-8, and the save itself under the learners' follow-up.
#pragma once

#include "progress_follow.h"
#include "word_set_file.h"

#include <QList>
#include <QString>

#include <optional>

namespace kuru::edit {

// What stands in the way of a save: a text that Shift_JIS cannot hold in a Shift_JIS list (saving
// it as UTF-8 would mend it), and every other problem of the file as the list is now.
struct SaveCheck {
    std::optional<SaveProblem> beyondShiftJis;
    QList<SaveProblem> problems;
};
SaveCheck checkBeforeSave(const QString& setName, const WordSet& set);

// The question that offers UTF-8, naming what Shift_JIS cannot hold.
QString utf8Question(const SaveProblem& beyondShiftJis);
// The refusal that names the problems to mend (the first ten, then how many more).
QString problemsText(const QString& setName, const QList<SaveProblem>& problems);
// Why a word list could not be read or written, for the teacher.
QString wordListFailureText(const QString& file, int number, bool writing);

// Writes the list: at a place in 問題.txt under the follow-up that brings the learners' levels along
// (a log a drilling copy holds follows later), elsewhere as a plain file nobody has levels for yet.
FollowOutcome saveWordSet(const QString& setName, int place, const WordSet& set);

} // namespace kuru::edit
