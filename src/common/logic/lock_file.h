// A lock file beside a shared data file, so copies of the programs on one working folder take turns.
#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QTimer;

namespace kuru {

// "<file>.lock" beside the file it guards, over QLockFile. Works for copies on one machine and on
// machines sharing a network folder: a lock whose holder is gone is taken over, so a copy that was
// killed never blocks the next start. On the holder's own machine a lock of a process that is no
// longer running is stale at once; from anywhere, a lock file untouched for StaleMs is stale, so a
// holder that keeps its lock longer than a save refreshes it every RefreshMs (keepFresh).
class LockFile {
public:
    static constexpr int StaleMs = 30000;
    static constexpr int RefreshMs = 10000; // a third of StaleMs: two missed refreshes still hold
    static constexpr int SaveWaitMs = 3000; // how long a save waits for another copy's save
    // How long taking a set to drill waits: long enough for a copy that is just closing it.
    static constexpr int OpenWaitMs = 500;

    explicit LockFile(const QString& guardedFile);
    ~LockFile(); // unlocks
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    static QString lockFileName(const QString& guardedFile);

    // Takes the lock, waiting at most timeoutMs for a live holder; false when it is still held
    // then (or the folder refuses the lock file).
    bool tryLock(int timeoutMs);
    // After a failed tryLock: true when a live holder has it, false when no lock file could be
    // made at all (a folder that is read-only while its files are writable), where going on
    // without the lock beats losing the work.
    bool heldByAnother() const;
    void unlock();
    bool isLocked() const;

    // Touches the lock file so that it does not look stale while it is held. Does nothing when the
    // lock is not held or the file is no longer ours (another copy judged it stale meanwhile).
    void refresh();
    // Refreshes the lock from the event loop for as long as it is held.
    void keepFresh();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace kuru
