// A lock file beside a shared data file, so copies of the programs on one working folder take turns.
#pragma once

#include <QString>

#include <memory>
#include <mutex>

#include <sys/types.h>

class QTimer;

namespace kuru {

// Thrown by a save whose lock path is not a plain file (LockFile::blocked()): the message names it.
struct LockBlocked {
    QString text;
};

// "<file>.lock" beside the file it guards. Works for copies on one machine and on machines sharing a
// network folder: a lock whose holder is gone is taken over, so a copy that was killed never blocks
// the next start. The file says who holds it in the lines Qt's QLockFile writes (process id, program,
// host name, machine id, boot id), so older copies and this one understand each other's locks.
//
// When a lock is stale: on the holder's own machine, when its process is no longer running (a live
// holder of this account, started when the lock says, keeps it however long it is silent, a stopped
// one too); from another machine, another account, a process started at another time than the lock
// says, or when the file cannot be read, when it was left untouched for longer than the stale time.
// Lock files can be written by every account, so what they say of a holder is checked, not believed. A holder that
// keeps its lock longer than a save therefore refreshes it (keepFresh), and one that was stopped or suspended for
// longer than the stale time may find it taken by a copy on another machine: confirm() says so before it saves, and
// from then on the other copy's lock is never touched.
//
// Lock files are made readable and writable for every account (0666), as the folder's data files
// are shared, so an account can take over a stale lock another account left. A lock path that is a
// folder (or anything but a plain file) cannot be taken over at all and is reported, never waited on.
//
// Where no lock file can be made (a folder where new files cannot be created while its files can be
// rewritten), the guarded file itself carries the lock: an open-file record lock (fcntl), which the
// kernel, and network file systems that support record locks, keep between processes and machines.
//
// One object may be used from two threads (the refresh timer and a saving thread).
class LockFile {
public:
    static constexpr int StaleMs = 30000;
    static constexpr int RefreshMs = 10000; // a third of StaleMs: two missed refreshes still hold
    static constexpr int SaveWaitMs = 3000; // how long a save waits for another copy's save
    // How long taking a set to drill waits: long enough for a copy that is just closing it.
    static constexpr int OpenWaitMs = 500;

    // staleMs other than StaleMs is for tests, which cannot wait half a minute.
    explicit LockFile(const QString& guardedFile, int staleMs = StaleMs);
    ~LockFile(); // unlocks
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    static QString lockFileName(const QString& guardedFile);

    // Takes the lock, waiting at most timeoutMs for a live holder; false when it is still held
    // then, when the lock path is not a plain file (blocked()), or when neither a lock file nor a
    // record lock on the guarded file could be made.
    bool tryLock(int timeoutMs);
    // After a failed tryLock: true when a live holder has it, false when no lock could be made at
    // all (a read-only folder whose guarded file does not exist or cannot be opened for writing),
    // where going on without the lock beats losing the work.
    bool heldByAnother() const;
    // After a failed tryLock: the lock path is a folder or another thing that is not a plain file,
    // which no copy can ever take; blockedText() is the message that names it.
    bool blocked() const;
    QString blockedText() const;
    // Removes the lock file, but only while it is still this holder's own.
    void unlock();
    bool isLocked() const;
    // Whether the lock is a record lock on the guarded file rather than a lock file.
    bool onGuardedFile() const;

    enum class Check {
        Held, // still this holder's (refreshed now), or taken back because nobody else took it
        Lost, // another copy took it over: it is left alone from now on, unlock() included
        NotHeld, // there was no lock to check
        // The lock file was gone (removed as stale) and is this holder's again: another copy may
        // have taken it, used the guarded file and gone meanwhile, which only the file itself shows.
        Remade,
    };
    // Before a save under a long-held lock: whether the lock is still this holder's.
    Check confirm();
    bool lost() const;

    // Touches the lock file so that it does not look stale while it is held. Only this holder's own
    // file is touched: a file another copy made in its place meanwhile is left alone.
    void refresh();
    // Refreshes the lock from the event loop every RefreshMs for as long as it is held.
    void keepFresh();
    // The timer keepFresh() started, so tests can run its tick without waiting; null before.
    QTimer* refreshTimer() const { return m_timer.get(); }

private:
    enum class Attempt { Taken, Held, Blocked, NoLock };
    enum class Mode { None, LockFile, RecordLock };
    Attempt attempt();
    Attempt attemptRecordLock();
    bool createLockFile(int* createErrno);
    bool isStale(const QString& path) const;
    bool removeStale();
    bool stillOurs() const;
    void release(bool removeFile);

    QString m_guarded;
    QString m_name;
    QString m_path; // the lock file's path in the working folder, reached beneath it
    int m_staleMs;
    mutable std::mutex m_mutex;
    Mode m_mode = Mode::None;
    int m_fd = -1; // the lock file, or the guarded file carrying the record lock
    dev_t m_device = 0;
    ino_t m_inode = 0;
    Attempt m_last = Attempt::NoLock;
    bool m_lost = false;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace kuru
