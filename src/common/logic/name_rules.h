// What the learner is told when a user or set name cannot become part of a file name, in one
// wording for every window of both programs. The rule itself is isSafeNamePart (records.h).
#pragma once

#include <QString>

namespace kuru {

// Each names the name and says what is not allowed, so the learner can mend "問題.txt" or choose
// another user name.
QString setNameUnfitText(const QString& name);
QString setNameTooLongText(const QString& name);
QString userNameUnfitText(const QString& name);
QString userNameTooLongText(const QString& name);

// For a name that a rule has refused: the too-long text when that is why, otherwise the unfit one.
QString refusedSetNameText(const QString& name);
QString refusedUserNameText(const QString& name);

} // namespace kuru
