// Who holds a lock file, as the file says and as this machine can check it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kuru::lockholder {

// What a lock file says about its holder.
struct Holder {
    qint64 pid = 0;
    QByteArray program;
    QByteArray host;
    QByteArray machineId;
    QByteArray bootId;
    qint64 account = -1; // the holder's user id; -1 in a lock of an older copy
    QByteArray started; // the process's start time in clock ticks since the boot, as /proc tells it
};

// This process as a lock file names it.
const Holder& thisHolder();
// The lines a lock file holds: those Qt's QLockFile writes, then the account and the start time.
QByteArray contentOf(const Holder& holder);
// A few lines at most: anything longer is not a lock file of ours and is judged by its age.
bool readHolder(const QString& path, Holder* holder);
// Whether the process is still running the program the lock names.
bool isRunning(qint64 pid, const QByteArray& program);
// Lock files are writable by every account, so what one says of its holder may be planted: a live
// process is taken for the holder only when it is of this very account, and started when the lock
// says. Anything else is judged by the lock's age, as a holder on another machine is, and a real
// holder of another account keeps its lock fresh.
bool vouchedFor(const Holder& holder);

// The lock files this process holds now. A lock file that names this very process but is not
// among them was left behind by one of its own earlier locks (an unlink that failed): nobody holds it.
bool isHeldHere(const QString& path);
void noteHeld(const QString& path, bool held);

} // namespace kuru::lockholder
