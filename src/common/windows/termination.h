// The orderly end on SIGTERM, SIGHUP, SIGINT and at the end of the desktop session.
#pragma once

#include <memory>

class QObject;
class QSocketNotifier;

namespace kuru {

class Program;

// Ends a program in order when it is asked to from outside: every window closes as its close box
// would, so every unload runs and every file is written, and the program then ends by itself with
// status 0. The signal handler only writes a byte into a pipe that the event loop watches; nothing
// of Qt runs inside it. A signal that the program inherited as ignored (nohup) stays ignored.
// One instance per process, made after the QApplication and before the first window.
class Termination {
public:
    explicit Termination(Program& program);
    ~Termination(); // the signals go back to what they did before
    Termination(const Termination&) = delete;
    Termination& operator=(const Termination&) = delete;

    // What a signal and the session's end both come to. A dialog that waits is answered as its
    // close box or Escape would answer it, as is any dialog that opens later on the way out; the
    // windows close once no handler is running any more, so none is closed under a handler.
    void requestEnd();
    bool requested() const { return m_requested; }

private:
    void readSignals();

    Program& m_program;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_dialogCloser;
    bool m_requested = false;
};

} // namespace kuru
