// The user list "ログイン.txt" and the rules a user or set name must meet to name a file.
#pragma once

#include <QString>
#include <QStringList>

namespace kuru::drill {

inline constexpr const char* kUserListFile = "ログイン.txt";

// Whether a user name can stand in the user list and form a progress-log name in the working folder.
bool isSafeUserName(const QString& name);
// Replaces the user list with one quoted record per name. Throws FileFailure.
void writeUserList(const QStringList& names);

} // namespace kuru::drill
