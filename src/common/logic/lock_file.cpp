#include "lock_file.h"

#include "records.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

namespace kuru {

LockFile::LockFile(const QString& guardedFile)
    : m_name(lockFileName(guardedFile))
    , m_lock(std::make_unique<QLockFile>(fileSystemName(m_name)))
{
    m_lock->setStaleLockTime(StaleMs);
}

LockFile::~LockFile()
{
    unlock();
}

QString LockFile::lockFileName(const QString& guardedFile)
{
    return guardedFile + QStringLiteral(".lock");
}

bool LockFile::tryLock(int timeoutMs)
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(timeoutMs);
}

bool LockFile::heldByAnother() const
{
    return !m_lock->isLocked() && m_lock->error() == QLockFile::LockFailedError;
}

void LockFile::unlock()
{
    m_timer.reset();
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool LockFile::isLocked() const
{
    return m_lock->isLocked();
}

void LockFile::refresh()
{
    if (!m_lock->isLocked())
        return;
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock->getLockInfo(&pid, &host, &program) || pid != QCoreApplication::applicationPid())
        return;
    // Stamped "now" by the file system that holds it (a network folder's server), so a holder
    // whose own clock runs wrong still looks alive.
    ::utimensat(AT_FDCWD, QFile::encodeName(fileSystemName(m_name)).constData(), nullptr, 0);
}

void LockFile::keepFresh()
{
    if (m_timer || !m_lock->isLocked())
        return;
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(RefreshMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { refresh(); });
    m_timer->start();
}

} // namespace kuru
