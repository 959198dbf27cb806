#include "progress_saver.h"

#include "backups.h"
#include "beneath.h"
#include "levels.h"
#include "lock_file.h"
#include "progress_log.h"
#include "records.h"

#include <algorithm>

namespace kuru::drill {

ProgressSaver::ProgressSaver(const LevelColumn& levels)
    : m_levels(levels)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(SaveDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        tick();
        if (m_afterTick)
            m_afterTick();
    });
}

ProgressSaver::~ProgressSaver()
{
    stop();
}

void ProgressSaver::writeNewLog(const QString& fileName, int lastIndex)
{
    Backups::keep(fileName);
    RecordWriter log;
    log.create(fileName);
    for (int i = 0; i <= lastIndex; ++i)
        log.writeEncoded(progressLogLine(kNewWordLevel));
    log.close();
}

void ProgressSaver::start(const QString& fileName, int lastIndex, LockFile* setLock)
{
    stop();
    m_lock = setLock;
    m_fileName = fileName;
    m_lastIndex = std::clamp(lastIndex, -1, kDeckSize - 1);
    m_handed = present();
    {
        std::lock_guard lock(m_mutex);
        m_backupsKept = false;
        m_failed = false;
        m_apartName.clear();
        m_lockLost = false;
        m_apartKept = false;
        m_noticeDue = false;
        m_refused = false;
        m_active = true;
    }
    // The log as the load found it (or made it): any later replacement not of this copy's shows.
    noteWritten();
}

ProgressSaver::Levels ProgressSaver::present() const
{
    return Levels(m_levels.begin(), m_levels.begin() + (m_lastIndex + 1));
}

bool ProgressSaver::noteLevels()
{
    if (!saveDue())
        return false;
    if (!m_timer.isActive())
        m_timer.start();
    return true;
}

bool ProgressSaver::saveDue() const
{
    if (!m_active)
        return false;
    if (!std::equal(m_handed.begin(), m_handed.end(), m_levels.begin()))
        return true;
    std::lock_guard lock(m_mutex);
    return m_failed && !m_busy && !m_job;
}

void ProgressSaver::tick()
{
    if (!saveDue())
        return;
    m_handed = present();
    // Checked here as well as on the writing thread, so the learner hears of a lost set at once.
    if (!logStillOurs(m_handed))
        return;
    std::lock_guard lock(m_mutex);
    // A save still waiting for the thread is simply replaced: only the newest levels matter.
    m_job = m_handed;
    m_failed = false;
    if (!m_thread.joinable()) {
        m_quit = false;
        m_thread = std::thread([this] { writeLoop(); });
    }
    m_wake.notify_one();
}

bool ProgressSaver::stop()
{
    m_timer.stop();
    {
        std::lock_guard lock(m_mutex);
        m_active = false;
        m_job.reset();
        m_quit = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_backupsKept;
}

void ProgressSaver::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && !m_job; });
}

int ProgressSaver::savesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

bool ProgressSaver::lastSaveFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

void ProgressSaver::holdWritesUntilStop(std::function<void()> reached)
{
    std::lock_guard lock(m_mutex);
    m_holdReached = std::move(reached);
}

void ProgressSaver::holdIfAsked()
{
    std::unique_lock lock(m_mutex);
    if (!m_holdReached)
        return;
    m_holdReached();
    m_wake.wait(lock, [this] { return m_quit; });
}

void ProgressSaver::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_job; });
        if (!m_job)
            break;
        const Levels levels = std::move(*m_job);
        m_job.reset();
        m_busy = true;
        const bool keepBackup = !m_backupsKept;
        m_backupsKept = true;
        lock.unlock();
        // The version from before the window opened is what the backups are for: it is kept once,
        // before the first save of this opening replaces it.
        if (keepBackup)
            Backups::keep(m_fileName);
        const Written written = write(levels);
        lock.lock();
        m_busy = false;
        m_failed = written == Written::Failed;
        m_written += written == Written::Log ? 1 : 0;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}

ProgressSaver::Written ProgressSaver::write(const Levels& levels)
{
    if (!logStillOurs(levels))
        return Written::Apart;
    try {
        RecordWriter log;
        log.create(m_fileName);
        for (qint16 level : levels)
            log.writeEncoded(progressLogLine(level));
        holdIfAsked();
        log.close();
        noteWritten();
        return Written::Log;
    } catch (const FileFailure&) {
        // No dialog here: the next change tries again, and the closing save reports a fault that lasts.
        return Written::Failed;
    }
}

void ProgressSaver::finish(const StepRunner& runStep)
{
    // No save in between may race the closing one, nor follow it.
    stop();
    if (m_fileName.isEmpty() || !logStillOurs(present()))
        return;
    // Months of levels live in this file: the version from before the window opened is kept first,
    // unless a save in between already did. Whether that copy could be made does not matter here.
    bool keepBackup = false;
    {
        std::lock_guard lock(m_mutex);
        keepBackup = !m_backupsKept;
        m_backupsKept = true;
    }
    if (keepBackup)
        Backups::keep(m_fileName);
    RecordWriter log;
    bool refused = false;
    runStep([&] {
        try {
            log.create(m_fileName);
        } catch (const FileFailure& failed) {
            if (failed.number != failure::PathFileAccess)
                throw;
            refused = true;
        }
    });
    if (refused) {
        // Something that is no log of ours took its place while the window was open (another
        // account's link, a named pipe): no Retry can write there, and the session's answers are
        // kept beside the backups instead of being lost.
        keepApart(present(), true);
        return;
    }
    for (qint16 level : present())
        runStep([&] { log.writeEncoded(progressLogLine(level)); });
    runStep([&] { log.close(); });
}

bool ProgressSaver::logStillOurs(const Levels& levels)
{
    if (!m_lock)
        return true;
    bool lost = false;
    {
        std::lock_guard lock(m_mutex);
        lost = m_lockLost;
    }
    if (!lost) {
        const LockFile::Check check = m_lock->confirm();
        // A lock made again after it went stale: a copy that took the set while this one slept and
        // has closed since left no lock, but its save replaced the log this copy last wrote.
        lost = check == LockFile::Check::Lost || (check == LockFile::Check::Remade && logIdentity() != lastWritten());
    }
    if (!lost)
        return true;
    keepApart(levels);
    return false;
}

ProgressSaver::FileIdentity ProgressSaver::logIdentity() const
{
    struct stat st { };
    if (beneath::status(m_fileName, &st) != 0)
        return {};
    return { st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec };
}

ProgressSaver::FileIdentity ProgressSaver::lastWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_lastWritten;
}

void ProgressSaver::noteWritten()
{
    const FileIdentity now = logIdentity();
    std::lock_guard lock(m_mutex);
    m_lastWritten = now;
}

void ProgressSaver::keepApart(const Levels& levels, bool refused)
{
    std::lock_guard apart(m_apartMutex);
    QString name;
    {
        std::lock_guard lock(m_mutex);
        if (m_apartName.isEmpty()) {
            m_apartName = Backups::apartName(m_fileName);
            m_noticeDue = true;
        }
        m_lockLost = true;
        m_refused = m_refused || refused;
        name = m_apartName;
    }
    // The same lines as the log, so the file can be copied back over it as it is.
    const bool kept = Backups::keepApart(name, progressLogBytes(levels));
    std::lock_guard lock(m_mutex);
    m_apartKept = kept;
}

QString ProgressSaver::takeLostLockNotice()
{
    std::lock_guard lock(m_mutex);
    if (!m_noticeDue)
        return {};
    m_noticeDue = false;
    const QString opened = m_refused
        ? QStringLiteral("学習中に、この問題の学習の記録「%1」の場所が、ほかのユーザーが作ったリンクなど、"
                         "ふつうのファイルでないものに変わったため、「%1」に保存できませんでした。")
              .arg(m_fileName)
        : QStringLiteral("学習中に、この問題の学習の記録「%1」がほかのクルミナさん（別のパソコンなど）で"
                         "開かれました。\nあちらの答えを消さないように、ここからは「%1」に保存しません。")
              .arg(m_fileName);
    if (m_apartKept)
        return opened + QStringLiteral("\nこの回の答えは「%1」に残しました。").arg(m_apartName);
    return opened + QStringLiteral("\nこの回の答えを「%1」に残すこともできませんでした。").arg(m_apartName);
}

bool ProgressSaver::lockLost() const
{
    std::lock_guard lock(m_mutex);
    return m_lockLost;
}

QString ProgressSaver::keptApartName() const
{
    std::lock_guard lock(m_mutex);
    return m_apartName;
}

} // namespace kuru::drill
