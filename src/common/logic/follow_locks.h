// The locks a follow-up takes: the same lock files as every save of the files it moves, and the
// one lock that lets one follow-up at a time run in a folder.
#pragma once

#include "beneath.h"
#include "follow_store.h"
#include "lock_file.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kuru::follow {

// The locks a follow-up holds: the same lock files as every save of these files. A class's worth
// of them is taken and given back on a few threads, as each lock file is made and synced.
class Locks {
public:
    Locks() = default;
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;
    ~Locks();

    // Takes every lock that no other copy holds, waiting at most waitMs for each; returns the files
    // another copy holds. A folder where no lock file can be made goes on without.
    QStringList takeWhatIsFree(const QStringList& files, int waitMs = 0);
    // False when another copy holds one of them (held() names it).
    bool take(const QStringList& files, int waitMs)
    {
        const QStringList refused = takeWhatIsFree(files, waitMs);
        m_held = refused.value(0);
        return refused.isEmpty();
    }
    bool take(const QString& file, int waitMs) { return take(QStringList { file }, waitMs); }
    QString held() const { return m_held; }

private:
    std::vector<std::unique_ptr<LockFile>> m_locks;
    QString m_held;
};

// One follow-up at a time in a folder, whichever copy runs it; waits as a save waits. Without its
// lock there is no follow-up at all: two copies moving the same files at once would lose them.
struct FollowLock {
    // Something other than a folder of ours where "follow" should be (a link, a file).
    const bool inTheWay = beneath::exists(folder()) && !beneath::isFolder(folder());
    // The folder is made first: without it no lock file could be made and the wait would be in vain.
    const bool usable = !inTheWay && ensureFolder();
    LockFile lock { setsRecordName() };
    const bool held = usable && lock.tryLock(LockFile::SaveWaitMs);
    const bool busy = usable && !held && lock.heldByAnother();
};

} // namespace kuru::follow
