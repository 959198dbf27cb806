/*
 * Runs this test executable again as a child through QProcess and talks to it over its pipes. The
 * parent reads single bytes or whole lines with bounded waits, writes to its stdin, signals it or
 * kills it, and stamps each line taken with the milliseconds since launch. The child side writes
 * one byte once it holds a lock and then blocks reading stdin until the parent closes it. A child
 * still running when the object goes is killed and reaped.
 */
#include "child_process.h"

#include "lock_file.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <signal.h>
#include <unistd.h>

namespace kuru::test {

ChildProcess::ChildProcess(const QStringList& arguments)
    : ChildProcess(arguments, Options {})
{
}

ChildProcess::ChildProcess(const QStringList& arguments, const Options& options)
{
    if (options.offscreen) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
    }
    if (!options.workingDirectory.isEmpty())
        m_process.setWorkingDirectory(options.workingDirectory);
    // Without keepErrors the child's stderr goes straight to this process's stderr, so errors()
    // then has nothing to read.
    m_process.setProcessChannelMode(options.keepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    // Started just before start(), so timeOfLine values count from the launch.
    m_clock.start();
    m_process.start(QCoreApplication::applicationFilePath(), arguments);
}

ChildProcess::~ChildProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        killAndReap();
}

bool ChildProcess::started(int timeoutMs)
{
    return m_process.state() == QProcess::Running || m_process.waitForStarted(timeoutMs);
}

char ChildProcess::nextByte(int timeoutMs)
{
    if (!waitForBytes(1, timeoutMs))
        return 0;
    char byte = 0;
    m_process.getChar(&byte);
    return byte;
}

bool ChildProcess::waitForBytes(qint64 count, int timeoutMs)
{
    // The remaining time is clamped to at least 1 so that -1, which QProcess reads as waiting
    // forever, is never passed.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_process.bytesAvailable() < count) {
        // A child that has ended may still have left bytes in the pipe: the wait reads them in.
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) || deadline.hasExpired())
            return m_process.bytesAvailable() >= count;
    }
    return true;
}

void ChildProcess::takeLines()
{
    while (m_process.canReadLine()) {
        // trimmed() drops the line end, "\r\n" included, so prefixes are compared against the bare
        // text.
        m_lines << m_process.readLine().trimmed();
        m_times << m_clock.elapsed();
    }
}

int ChildProcess::waitForLine(const QByteArray& prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        takeLines();
        // m_matched keeps its place across calls, so each line is returned at most once; the
        // post-increment returns the match's index and moves past it.
        for (; m_matched < m_lines.size(); ++m_matched)
            if (m_lines[m_matched].startsWith(prefix))
                return m_matched++;
        // Every line read so far is checked before a child that has ended yields -1.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return -1;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void ChildProcess::listen(int timeMs)
{
    const QDeadlineTimer deadline(timeMs);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    takeLines();
}

void ChildProcess::write(const QByteArray& bytes)
{
    m_process.write(bytes);
    // Waits up to 10 s so the bytes reach the child before the test's next step.
    m_process.waitForBytesWritten(10000);
}

bool ChildProcess::signal(int number)
{
    const qint64 pid = m_process.processId();
    // processId() is 0 when no process is running, so nothing is sent then.
    return pid > 0 && ::kill(pid_t(pid), number) == 0;
}

int ChildProcess::finish(int timeoutMs)
{
    // Closing stdin makes the child's read in waitForParent() reach end of file.
    m_process.closeWriteChannel();
    return waitForExit(timeoutMs);
}

int ChildProcess::waitForExit(int timeoutMs)
{
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs)) {
        killAndReap();
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool ChildProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    killAndReap();
    // False when the child had already exited normally between the state check and the kill.
    return m_process.exitStatus() == QProcess::CrashExit;
}

void ChildProcess::killAndReap()
{
    m_process.kill();
    // Reaps it, waiting at most 10 s, so exitStatus() reflects its end.
    m_process.waitForFinished(10000);
}

void tellParent(char byte)
{
    // Exit code 3 when the byte cannot be written, as when the parent is gone.
    if (::write(STDOUT_FILENO, &byte, 1) != 1)
        ::_exit(3);
}

void waitForParent()
{
    char byte;
    // read() returns 0 at end of file or -1 on error, and either ends the loop; any bytes the
    // parent writes are discarded.
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
}

int holdLockUntilLetGo(const QString& file)
{
    LockFile lock(file);
    // tryLock(0) does not wait; a lock already held exits with 2 without writing, so the parent's
    // nextByte() gets 0.
    if (!lock.tryLock(0))
        return 2;
    tellParent('.');
    waitForParent();
    return 0;
}

} // namespace kuru::test
