#include "lock_file.h"

#include "records.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru {

namespace {

// What a lock file says about its holder.
struct Holder {
    qint64 pid = 0;
    QByteArray program;
    QByteArray host;
    QByteArray machineId;
    QByteArray bootId;
};

QByteArray programOf(const QByteArray& procExe)
{
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(procExe.constData(), target.data(), size_t(target.size()));
    if (length <= 0)
        return {};
    target.truncate(length);
    if (target.endsWith(" (deleted)"))
        target.chop(10);
    return target.mid(target.lastIndexOf('/') + 1);
}

const Holder& thisHolder()
{
    static const Holder self = [] {
        Holder h;
        h.pid = ::getpid();
        h.program = programOf("/proc/self/exe");
        h.host = QSysInfo::machineHostName().toUtf8();
        h.machineId = QSysInfo::machineUniqueId();
        h.bootId = QSysInfo::bootUniqueId();
        return h;
    }();
    return self;
}

QByteArray contentOf(const Holder& h)
{
    return QByteArray::number(h.pid) + '\n' + h.program + '\n' + h.host + '\n' + h.machineId + '\n' + h.bootId + '\n';
}

// A few lines at most: anything longer is not a lock file of ours and is judged by its age.
bool readHolder(const QByteArray& path, Holder* holder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray bytes(4096, '\0');
    ssize_t length;
    do
        length = ::read(fd, bytes.data(), size_t(bytes.size()));
    while (length < 0 && errno == EINTR);
    ::close(fd);
    if (length <= 0)
        return false;
    bytes.truncate(length);
    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    holder->pid = lines.value(0).toLongLong(&ok);
    holder->program = lines.value(1);
    holder->host = lines.value(2);
    holder->machineId = lines.value(3);
    holder->bootId = lines.value(4);
    return ok && holder->pid > 0;
}

bool isRunning(qint64 pid, const QByteArray& program)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    // A process id taken again by another program after a reboot-free while.
    const QByteArray running = programOf("/proc/" + QByteArray::number(pid) + "/exe");
    return running.isEmpty() || program.isEmpty() || running == program;
}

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
    , m_path(QFile::encodeName(fileSystemName(m_name)))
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
        if (::lstat(m_path.constData(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            return Attempt::Held;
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
    const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
            ::unlink(m_path.constData());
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
    return true;
}

LockFile::Attempt LockFile::attemptRecordLock()
{
    const QByteArray guarded = QFile::encodeName(fileSystemName(m_guarded));
    const int fd = ::open(guarded.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

bool LockFile::isStale(const QByteArray& path) const
{
    const Holder& self = thisHolder();
    Holder holder;
    if (readHolder(path, &holder)) {
        const bool sameMachine = holder.host == self.host
            && (holder.machineId.isEmpty() || self.machineId.isEmpty() || holder.machineId == self.machineId);
        if (sameMachine) {
            if (!holder.bootId.isEmpty() && !self.bootId.isEmpty() && holder.bootId != self.bootId)
                return true;
            // A live holder on this machine keeps its lock, stopped or not.
            return !isRunning(holder.pid, holder.program);
        }
    }
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    // A file stamped far in the future by a wrong clock would otherwise never age.
    return m_staleMs > 0 && std::abs(ageMs(st)) > m_staleMs;
}

bool LockFile::removeStale()
{
    // Two copies that both judge the lock stale must not both remove it: the second would remove the
    // first one's new lock. Only the holder of "<lock>.rmlock" removes, after looking again.
    const QByteArray remover = m_path + ".rmlock";
    const int fd = ::open(remover.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st { };
        // A remover that died in between leaves its file: gone after the stale time.
        if (error == EEXIST && ::lstat(remover.constData(), &st) == 0 && S_ISREG(st.st_mode)
            && std::abs(ageMs(st)) > std::max(m_staleMs, 1))
            ::unlink(remover.constData());
        errno = error;
        return false;
    }
    ::fchmod(fd, 0666);
    ::close(fd);
    struct stat st { };
    bool removed = false;
    int error = 0;
    if (::lstat(m_path.constData(), &st) != 0)
        removed = errno == ENOENT;
    else if (S_ISREG(st.st_mode) && isStale(m_path)) {
        removed = ::unlink(m_path.constData()) == 0 || errno == ENOENT;
        error = errno;
    }
    ::unlink(remover.constData());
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
    return ::lstat(m_path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_device
        && st.st_ino == m_inode;
}

void LockFile::release(bool removeFile)
{
    if (m_mode == Mode::LockFile && removeFile && stillOurs())
        ::unlink(m_path.constData());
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
    if (::lstat(m_path.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_dev == m_device && st.st_ino == m_inode) {
            // Ours, however long it was silent: nobody took it, so it is fresh again from now.
            ::futimens(m_fd, nullptr);
            return Check::Held;
        }
    } else if (errno == ENOENT) {
        // Removed as stale but not taken: made again, unless another copy is quicker.
        int error = 0;
        if (createLockFile(&error) || error != EEXIST)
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
