#include "lock_file.h"

#include "beneath.h"
#include "lock_holder.h"
#include "records.h"
#include "shared_folder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru {

namespace {

using namespace lockholder;

qint64 ageMs(const struct stat& st)
{
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::currentMSecsSinceEpoch() - modified;
}

bool cannotCreateHere(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

LockFile::LockFile(const QString& guardedFile, int staleMs)
    : m_guarded(guardedFile)
    , m_name(lockFileName(guardedFile))
    , m_path(fileSystemName(m_name))
    , m_staleMs(staleMs)
{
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
    std::lock_guard guard(m_mutex);
    if (m_mode != Mode::None)
        return true;
    m_lost = false;
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    int pauseMs = 20;
    for (;;) {
        m_last = attempt();
        if (m_last != Attempt::Held || deadline.hasExpired())
            return m_last == Attempt::Taken;
        QThread::msleep(ulong(std::min<qint64>(pauseMs, std::max<qint64>(deadline.remainingTime(), 1))));
        pauseMs = std::min(pauseMs * 2, 500);
    }
}

LockFile::Attempt LockFile::attempt()
{
    // A few rounds: a stale file removed, or one that vanished between two looks, is tried again.
    for (int round = 0; round < 4; ++round) {
        int error = 0;
        if (createLockFile(&error))
            return Attempt::Taken;
        if (error != EEXIST)
            return attemptRecordLock();
        struct stat st { };
        if (const int looked = beneath::status(m_path, &st)) {
            if (looked == ENOENT)
                continue;
            // A link or another thing on the way to the lock: nobody can take it through there.
            return looked == ELOOP || looked == ENOTDIR || looked == EXDEV ? Attempt::Blocked : Attempt::Held;
        }
        if (!S_ISREG(st.st_mode))
            return Attempt::Blocked;
        if (!isStale(m_path))
            return Attempt::Held;
        if (!removeStale()) {
            // A stale lock file in a folder where nothing can be removed any more: the guarded file
            // itself can still carry the lock.
            if (cannotCreateHere(errno))
                return attemptRecordLock();
            return Attempt::Held;
        }
    }
    return Attempt::Held;
}

bool LockFile::createLockFile(int* createErrno)
{
    const int fd = beneath::openFile(m_path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        *createErrno = errno;
        return false;
    }
    // Past the umask: another account must be able to take over what this one leaves behind.
    ::fchmod(fd, 0666);
    const QByteArray content = contentOf(thisHolder());
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *createErrno = n < 0 ? errno : ENOSPC;
            ::close(fd);
            (void)beneath::removeFile(m_path);
            return false;
        }
        done += n;
    }
    ::fdatasync(fd); // best effort: a lock that is not on the disk after a power cut is no harm
    struct stat st { };
    ::fstat(fd, &st);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_mode = Mode::LockFile;
    noteHeld(m_path, true);
    return true;
}

LockFile::Attempt LockFile::attemptRecordLock()
{
    const int fd = beneath::openFile(fileSystemName(m_guarded), O_RDWR | O_NONBLOCK | O_NOCTTY, 0, beneath::Links::Own);
    if (fd < 0)
        return Attempt::NoLock;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Attempt::NoLock;
    }
    // An open-file lock, not a classic process one: closing another descriptor of the same file
    // (every in-place save does) must not let it go.
    struct flock range { };
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EAGAIN || error == EACCES ? Attempt::Held : Attempt::NoLock;
    }
    m_fd = fd;
    m_mode = Mode::RecordLock;
    return Attempt::Taken;
}

bool LockFile::isStale(const QString& path) const
{
    const Holder& self = thisHolder();
    Holder holder;
    if (readHolder(path, &holder)) {
        const bool sameMachine = holder.host == self.host
            && (holder.machineId.isEmpty() || self.machineId.isEmpty() || holder.machineId == self.machineId);
        if (sameMachine) {
            if (!holder.bootId.isEmpty() && !self.bootId.isEmpty() && holder.bootId != self.bootId)
                return true;
            if (!isRunning(holder.pid, holder.program))
                return true;
            // A live holder on this machine keeps its lock, stopped or not; one the lock only names
            // ages like any other.
            if (vouchedFor(holder))
                return holder.pid == qint64(::getpid()) && !isHeldHere(path);
        }
    }
    struct stat st { };
    if (beneath::status(path, &st) != 0)
        return false;
    // A file stamped far in the future by a wrong clock would otherwise never age.
    return m_staleMs > 0 && std::abs(ageMs(st)) > m_staleMs;
}

bool LockFile::removeStale()
{
    // Two copies that both judge the lock stale must not both remove it: the second would remove the
    // first one's new lock. Only the holder of "<lock>.rmlock" removes, after looking again.
    const QString remover = m_path + QStringLiteral(".rmlock");
    const int fd = beneath::openFile(remover, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st { };
        // A remover that died in between leaves its file: gone after the stale time.
        if (error == EEXIST && beneath::status(remover, &st) == 0 && S_ISREG(st.st_mode)
            && std::abs(ageMs(st)) > std::max(m_staleMs, 1))
            (void)beneath::removeFile(remover);
        errno = error;
        return false;
    }
    ::fchmod(fd, 0666);
    ::close(fd);
    struct stat st { };
    bool removed = false;
    int error = 0;
    if (const int looked = beneath::status(m_path, &st))
        removed = looked == ENOENT;
    else if (S_ISREG(st.st_mode) && isStale(m_path)) {
        error = beneath::removeFile(m_path);
        removed = error == 0 || error == ENOENT;
    }
    (void)beneath::removeFile(remover);
    errno = error;
    return removed;
}

bool LockFile::heldByAnother() const
{
    std::lock_guard guard(m_mutex);
    return m_mode == Mode::None && m_last == Attempt::Held;
}

bool LockFile::blocked() const
{
    std::lock_guard guard(m_mutex);
    return m_mode == Mode::None && m_last == Attempt::Blocked;
}

QString LockFile::blockedText() const
{
    return QStringLiteral("「%1」のロックファイル「%2」の場所に、ファイルでないもの（フォルダーなど）があるため、"
                          "「%1」を使えません。\n「%2」を消すか名前を変えてから、もう一度試してください。")
        .arg(m_guarded, m_name);
}

bool LockFile::stillOurs() const
{
    struct stat st { };
    return beneath::status(m_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_device && st.st_ino == m_inode;
}

void LockFile::release(bool removeFile)
{
    if (m_mode == Mode::LockFile) {
        if (removeFile && stillOurs())
            (void)beneath::removeFile(m_path);
        noteHeld(m_path, false);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_mode = Mode::None;
}

void LockFile::unlock()
{
    m_timer.reset();
    std::lock_guard guard(m_mutex);
    // Our descriptor keeps our file's inode in use, so a file another copy made in its place always
    // has another one, and is left alone.
    release(true);
}

bool LockFile::isLocked() const
{
    std::lock_guard guard(m_mutex);
    return m_mode != Mode::None;
}

bool LockFile::onGuardedFile() const
{
    std::lock_guard guard(m_mutex);
    return m_mode == Mode::RecordLock;
}

LockFile::Check LockFile::confirm()
{
    std::lock_guard guard(m_mutex);
    if (m_lost)
        return Check::Lost;
    if (m_mode == Mode::None)
        return Check::NotHeld;
    if (m_mode == Mode::RecordLock)
        return Check::Held; // the kernel keeps it for as long as the file stays open
    struct stat st { };
    const int looked = beneath::status(m_path, &st);
    if (looked == 0) {
        if (S_ISREG(st.st_mode) && st.st_dev == m_device && st.st_ino == m_inode) {
            // Ours, however long it was silent: nobody took it, so it is fresh again from now.
            ::futimens(m_fd, nullptr);
            return Check::Held;
        }
    } else if (looked == ENOENT) {
        // Removed as stale: made again, unless another copy is quicker. Whether a copy took it and
        // has gone again meanwhile, the lock file cannot tell; the caller looks at its own file.
        int error = 0;
        if (createLockFile(&error))
            return Check::Remade;
        if (error != EEXIST)
            return Check::Held;
    } else {
        return Check::Held; // cannot look (an I/O fault): nothing says another copy has it
    }
    release(false);
    m_lost = true;
    return Check::Lost;
}

bool LockFile::lost() const
{
    std::lock_guard guard(m_mutex);
    return m_lost;
}

void LockFile::refresh()
{
    std::lock_guard guard(m_mutex);
    // Through our own descriptor: only our own file can be touched, never one made in its place.
    // Stamped "now" by the file system that holds it (a network folder's server), so a holder whose
    // own clock runs wrong still looks alive.
    if (m_mode == Mode::LockFile)
        ::futimens(m_fd, nullptr);
}

void LockFile::keepFresh()
{
    if (m_timer || !isLocked())
        return;
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(std::min(RefreshMs, std::max(m_staleMs / 3, 1)));
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { refresh(); });
    m_timer->start();
}

} // namespace kuru
