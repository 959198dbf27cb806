// The progress log's saves between the drill window's opening and its closing.
#pragma once

#include "drill_data.h"

#include <QString>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include <ctime>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace kuru {
class LockFile;
}

namespace kuru::drill {

// Puts every changed level into the progress log within about a second, so a crash, kill -9 or a
// power cut costs at most the last moment of a drill. The session calls noteLevels() after each
// handler of the window, which starts the saver's own save timer when a save became due; its tick,
// SaveDelayMs later, only copies the levels and hands them to a thread of this class, which writes
// them through RecordWriter (an atomic replace), so the next word never waits for the disk;
// finish() writes the closing save. What it does not do: show any dialog (a failed save is tried
// again at the next change, and the closing save's steps report through the caller), or rotate the
// backups more than once per opening (they keep the versions from before the window opened).
//
// Every save first makes sure that the set's lock is still this copy's. A copy stopped or suspended
// for longer than the lock's stale time may find that a copy on another machine took the set over
// meanwhile: then the log is never written again by this copy (it holds the other copy's answers
// now), this opening's levels go to a file of their own in the backup folder instead, and
// takeLostLockNotice() gives the learner's message once. That copy may have closed and removed its
// lock before this one wakes: the log is then no longer the file this copy last wrote (another
// inode, size or time), and the same holds.
class ProgressSaver {
public:
    // One save per half second at most, so an answer is on the disk well within a second.
    static constexpr int SaveDelayMs = 500;

    // It sees the deck's level column only: the levels are all it writes.
    explicit ProgressSaver(const LevelColumn& levels);
    ~ProgressSaver(); // waits for a save being written
    ProgressSaver(const ProgressSaver&) = delete;
    ProgressSaver& operator=(const ProgressSaver&) = delete;

    // At the load, for a learner without a log: `fileName` made with the new word's level for words
    // 0..lastIndex, whatever was in its place kept among the backups first. Throws FileFailure.
    static void writeNewLog(const QString& fileName, int lastIndex);
    // The window loaded: levels 0..lastIndex are what the log `fileName` now holds; `lock`, when
    // given, is the set's lock held from the load to the unload.
    void start(const QString& fileName, int lastIndex, LockFile* lock = nullptr);
    // After every handler: true when a level differs from the last save handed on (or that save
    // failed); the save timer then starts unless it runs already, so changes close together share
    // one save. One comparison of the levels.
    bool noteLevels();
    // The save timer's tick: hands the present levels to the writing thread, unless nothing changed.
    void tick();
    // Runs after each tick of the save timer, on the timer's thread (the session tells a lost set).
    void afterEachTick(std::function<void()> done) { m_afterTick = std::move(done); }
    // The single-shot timer noteLevels() starts, so tests can fire its tick without waiting.
    QTimer* saveTimer() { return &m_timer; }
    // Before the closing save: drops a save not yet begun and waits for one being written, so the
    // two never race; no save follows until the next start(). True when an in-between save
    // already kept the version from before the opening among the backups.
    bool stop();
    // The closing save, on the caller's thread, once the saves in between have stopped: the version from before the
    // opening is kept among the backups (unless a save in between kept it), then the log is written step by step (its
    // creation, each record, its close), each step through `runStep`, which may repeat a failed step or end the
    // program. A log whose set another copy took over is not written: the levels are kept apart instead.
    using StepRunner = std::function<void(const std::function<void()>& step)>;
    void finish(const StepRunner& runStep);

    // After the lock was found another copy's: the message for the learner, once; empty otherwise.
    QString takeLostLockNotice();
    bool lockLost() const;
    QString keptApartName() const; // "backup/<log>.kept<n>", empty while the lock holds

    // Blocks until the writing thread has nothing left to do (tests and benchmarks).
    void waitIdle();
    // Test hook: from now on each save, in the middle of its write (its records made, the file not
    // yet replaced), calls `reached` on the writing thread and then waits there for stop(), so a
    // test always meets the closing save with a save in progress. An empty function: no holding.
    // `reached` runs under the saver's lock and must not call the saver.
    void holdWritesUntilStop(std::function<void()> reached);
    int savesWritten() const;
    bool lastSaveFailed() const;

private:
    using Levels = std::vector<qint16>;
    // A level differs from the last save handed on, or that save failed.
    bool saveDue() const;
    void writeLoop();
    enum class Written { Failed, Log, Apart };
    Written write(const Levels& levels);
    // Before a save: true when the log is still this copy's to write; otherwise keeps the levels apart.
    bool logStillOurs(const Levels& levels);
    void keepApart(const Levels& levels, bool refused = false);
    // Which file the log is now, and was when this copy last wrote it (or loaded it).
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    FileIdentity logIdentity() const;
    FileIdentity lastWritten() const;
    void noteWritten();
    void holdIfAsked();
    Levels present() const;

    const LevelColumn& m_levels;
    QTimer m_timer;
    std::function<void()> m_afterTick;
    LockFile* m_lock = nullptr;
    QString m_fileName;
    int m_lastIndex = -1;
    bool m_active = false;
    Levels m_handed; // the levels of the last save handed on (what the log holds once it is written)

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Levels> m_job;
    bool m_busy = false;
    bool m_quit = false;
    bool m_backupsKept = false;
    bool m_failed = false;
    int m_written = 0;
    std::function<void()> m_holdReached;
    std::thread m_thread;

    // Both threads may find the lock lost; the kept-apart file is written by one at a time.
    std::mutex m_apartMutex;
    QString m_apartName; // under m_mutex
    bool m_lockLost = false; // under m_mutex
    bool m_apartKept = false; // under m_mutex: the last levels kept apart reached the disk
    bool m_noticeDue = false; // under m_mutex
    // under m_mutex: the log's place holds what may not be written (another account's link, a pipe),
    // rather than a log another copy took
    bool m_refused = false;
    FileIdentity m_lastWritten; // under m_mutex
};

} // namespace kuru::drill
