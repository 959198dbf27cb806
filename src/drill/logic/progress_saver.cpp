#include "progress_saver.h"

#include "backups.h"
#include "records.h"

#include <algorithm>

namespace kuru::drill {

ProgressSaver::ProgressSaver(const DrillData& data)
    : m_data(data)
{
}

ProgressSaver::~ProgressSaver()
{
    stop();
}

void ProgressSaver::start(const QString& fileName, int lastIndex)
{
    stop();
    m_fileName = fileName;
    m_lastIndex = std::clamp(lastIndex, -1, DrillData::DeckSize - 1);
    m_handed = present();
    std::lock_guard lock(m_mutex);
    m_backupsKept = false;
    m_failed = false;
    m_active = true;
}

ProgressSaver::Levels ProgressSaver::present() const
{
    return Levels(m_data.Levels.begin(), m_data.Levels.begin() + (m_lastIndex + 1));
}

bool ProgressSaver::noteLevels()
{
    if (!m_active)
        return false;
    if (!std::equal(m_handed.begin(), m_handed.end(), m_data.Levels.begin()))
        return true;
    std::lock_guard lock(m_mutex);
    return m_failed && !m_busy && !m_job;
}

void ProgressSaver::tick()
{
    if (!noteLevels())
        return;
    m_handed = present();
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
        const bool written = write(levels);
        lock.lock();
        m_busy = false;
        m_failed = !written;
        m_written += written ? 1 : 0;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}

bool ProgressSaver::write(const Levels& levels)
{
    try {
        RecordWriter log;
        log.create(m_fileName);
        for (qint16 level : levels)
            log.writeRecord({ level });
        holdIfAsked();
        log.close();
        return true;
    } catch (const FileFailure&) {
        // No dialog here: the next change tries again, and the closing save reports a fault that lasts.
        return false;
    }
}

} // namespace kuru::drill
