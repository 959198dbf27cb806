#include "lock_holder.h"

#include "beneath.h"
#include "shared_folder.h"

#include <QList>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru::lockholder {

namespace {

// Field 22 of /proc/<pid>/stat: with the boot id, it tells one process from a later one that got
// the same process id.
QByteArray startTimeOf(qint64 pid)
{
    QByteArray stat;
    if (readRegularFile("/proc/" + QByteArray::number(pid) + "/stat", 4096, &stat) != 0)
        return {};
    // The program's name in parentheses may hold blanks and parentheses itself: fields count from the last one.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.value(19); // field 22, the third after the name being fields[0]
}

// The account a process runs as, -1 when it cannot be told.
qint64 accountOf(qint64 pid)
{
    struct stat st { };
    if (::stat(("/proc/" + QByteArray::number(pid)).constData(), &st) != 0)
        return -1;
    return qint64(st.st_uid);
}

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

std::mutex g_heldMutex;
QSet<QString>& heldHere()
{
    static QSet<QString> held;
    return held;
}

} // namespace

const Holder& thisHolder()
{
    static const Holder self = [] {
        Holder h;
        h.pid = ::getpid();
        h.program = programOf("/proc/self/exe");
        h.host = QSysInfo::machineHostName().toUtf8();
        h.machineId = QSysInfo::machineUniqueId();
        h.bootId = QSysInfo::bootUniqueId();
        h.account = qint64(::geteuid());
        h.started = startTimeOf(h.pid);
        return h;
    }();
    return self;
}

QByteArray contentOf(const Holder& h)
{
    return QByteArray::number(h.pid) + '\n' + h.program + '\n' + h.host + '\n' + h.machineId + '\n' + h.bootId + '\n'
        + QByteArray::number(h.account) + '\n' + h.started + '\n';
}

bool readHolder(const QString& path, Holder* holder)
{
    const int fd = beneath::openFile(path, O_RDONLY | O_NONBLOCK);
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
    bool accountOk = false;
    holder->account = lines.value(5).toLongLong(&accountOk);
    if (!accountOk)
        holder->account = -1;
    holder->started = lines.value(6);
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

bool vouchedFor(const Holder& holder)
{
    if (holder.account != qint64(::geteuid()) || accountOf(holder.pid) != holder.account)
        return false;
    return !holder.started.isEmpty() && startTimeOf(holder.pid) == holder.started;
}

bool isHeldHere(const QString& path)
{
    std::lock_guard guard(g_heldMutex);
    return heldHere().contains(path);
}

void noteHeld(const QString& path, bool held)
{
    std::lock_guard guard(g_heldMutex);
    if (held)
        heldHere().insert(path);
    else
        heldHere().remove(path);
}

} // namespace kuru::lockholder
