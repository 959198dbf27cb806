// The user list "ログイン.txt" and the rules a user or set name must meet to name a file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kuru::drill {

inline constexpr const char* kUserListFile = "ログイン.txt";

// Whether a user name can stand in the user list and form a progress-log name in the working folder.
bool isSafeUserName(const QString& name);
// Replaces the user list with one quoted record per name. Throws FileFailure.
void writeUserList(const QStringList& names);

// The user list's names with the bytes the file holds for each, so that a name that does not decode
// cleanly goes back unchanged. Throws FileFailure (53 when there is no list).
struct UserListFile {
    QStringList names;
    QList<QByteArray> bytes;
};
UserListFile readUserList();

// What one login window did to the list it loaded: which of the loaded entries (by position) it
// still holds, and the names it added, in order.
struct UserListChanges {
    QList<QByteArray> loaded;
    QList<int> kept;
    QStringList added;
};

// The list as it stands on disk now, with the window's deletions and additions applied: another
// copy's registrations and deletions made meanwhile stay. A deleted name that stands several times
// takes out the same occurrence it was in the loaded list.
struct UserListEntry {
    QByteArray bytes; // a name from the file, written back as it was
    QString added; // a new name, written under the rules of every text field
    bool isAdded = false;
};
QList<UserListEntry> mergeUserList(const QList<QByteArray>& onDisk, const UserListChanges& changes);

// The login window's save: under the list's lock file, re-reads the list, merges the changes and
// replaces the file. False when another copy held the lock for longer than a save can wait (then
// nothing was written). Throws FileFailure when the file cannot be read or written, except when
// the file already holds the merged list record for record: then nothing is lost. LockBlocked
// when the lock's path is taken by a folder.
bool saveUserListChanges(const UserListChanges& changes);

} // namespace kuru::drill
