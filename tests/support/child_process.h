// A second real process for the tests that need one: this same test executable started again in
// one of its child modes (another copy of a program, a lock holder, a process to kill or signal).
// The parent side waits only with a bound and kills a child still running when it goes, so a
// failing test leaves no process behind; the child side has the few steps every child mode shares.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kuru::test {

class ChildProcess {
public:
    struct Options {
        QString workingDirectory; // empty: this process's current folder
        bool offscreen = false; // its windows on the offscreen platform
        bool keepErrors = false; // its stderr kept for errors(); otherwise it goes to this process's
    };

    // Starts this executable with `arguments` (the child mode first).
    explicit ChildProcess(const QStringList& arguments);
    ChildProcess(const QStringList& arguments, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Whether it started; errorString() says why not.
    bool started(int timeoutMs = 10000);
    QString errorString() const { return m_process.errorString(); }

    // The next byte it writes ('.' once it holds what it took, say), or 0 when it ended or stayed
    // silent for timeoutMs.
    char nextByte(int timeoutMs = 30000);
    // Waits until it has written `count` bytes in all that were not read yet; false when it ended
    // or stopped writing first.
    bool waitForBytes(qint64 count, int timeoutMs = 30000);

    // Line by line: waits until a line after the ones already matched starts with `prefix`;
    // returns its index in lines(), or -1 when it ended or timeoutMs passed.
    int waitForLine(const QByteArray& prefix, int timeoutMs = 20000);
    // Takes in what it says for timeMs (a bounded wait, for a kill at a chosen moment).
    void listen(int timeMs);
    // Every line so far, and when each came, in ms of elapsed().
    const QList<QByteArray>& lines() const { return m_lines; }
    qint64 timeOfLine(int index) const { return m_times.value(index, -1); }
    qint64 elapsed() const { return m_clock.elapsed(); }

    void write(const QByteArray& bytes);
    // Sends a signal (SIGTERM, SIGHUP, ...); false when it could not be sent.
    bool signal(int number);

    // Closes its stdin, which a waiting child takes as "let go", and waits for its end: its exit
    // code, or -1 when it crashed or did not end in time (it is then killed).
    int finish(int timeoutMs = 30000);
    // Waits for an end it is bringing about itself, stdin left open: as finish().
    int waitForExit(int timeoutMs = 30000);
    // Ends it as a crash would (SIGKILL): no unload, its lock files stay behind. True when the kill
    // is what ended it.
    bool kill();

    // Everything it wrote to stdout and was not read yet; its stderr when kept.
    QByteArray output() { return m_process.readAllStandardOutput(); }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    void takeLines();
    void killAndReap();

    QProcess m_process;
    QElapsedTimer m_clock;
    QList<QByteArray> m_lines;
    QList<qint64> m_times;
    int m_matched = 0;
};

// --- In the child ---------------------------------------------------------------------------

// Tells the parent, with one byte on stdout, that it holds what it took; a parent that is gone
// ends the child.
void tellParent(char byte = '.');
// Blocks until the parent closes the child's stdin (or is gone).
void waitForParent();
// The child mode "--hold <file>" that several tests share: takes the file's lock, tells the parent
// and keeps the lock until let go. Needs a QCoreApplication (the lock file names its program).
// Exit code 0, or 2 when the lock was taken already.
int holdLockUntilLetGo(const QString& file);

} // namespace kuru::test
