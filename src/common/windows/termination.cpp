#include "termination.h"

#include "window_registry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QtGlobal>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kuru {

namespace {

constexpr int kSignals[] = { SIGTERM, SIGHUP, SIGINT };
constexpr int kSignalCount = int(std::size(kSignals));

int g_pipe[2] = { -1, -1 };
struct sigaction g_before[kSignalCount];
struct sigaction g_fileSizeBefore;
bool g_installed[kSignalCount] = {};

extern "C" void onEndSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    // A full pipe already holds a request, so a byte that does not fit loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Closes a dialog as its close box would, from the event loop, so that a dialog whose own loop
// has not started yet is closed inside that loop instead of before it.
void closeLater(QWidget* window)
{
    QMetaObject::invokeMethod(
        window,
        [window = QPointer<QWidget>(window)] {
            if (window && window->isVisible())
                window->close();
        },
        Qt::QueuedConnection);
}

bool isWaitingDialog(const QWidget* widget)
{
    return widget->isWindow() && widget->isModal() && widget->isVisible();
}

// Answers every modal window that opens on the way out, such as a question an unload asks.
class DialogCloser : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (isWaitingDialog(widget))
                closeLater(widget);
        }
        return false;
    }
};

} // namespace

Termination::Termination(Program& program)
    : m_program(program)
    , m_dialogCloser(std::make_unique<DialogCloser>())
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe the signals keep their default action: the in-between saves still hold.
        qWarning("kurumina: no pipe for the orderly end on signals (errno %d)", errno);
        g_pipe[0] = g_pipe[1] = -1;
    } else {
        m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readSignals(); });
        for (int i = 0; i < kSignalCount; ++i) {
            struct sigaction action = {};
            action.sa_handler = onEndSignal;
            sigfillset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            if (::sigaction(kSignals[i], nullptr, &g_before[i]) != 0 || g_before[i].sa_handler == SIG_IGN)
                continue;
            g_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
        }
    }
    // A file-size limit then fails the write with EFBIG, which the saves report and retry, instead of
    // ending the program with the learner's session in it.
    ::sigaction(SIGXFSZ, nullptr, &g_fileSizeBefore);
    ::signal(SIGXFSZ, SIG_IGN);
#if QT_CONFIG(sessionmanager)
    // A core application (a tool or a test) has no session to end with.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(
            gui, &QGuiApplication::commitDataRequest, m_dialogCloser.get(), [this](QSessionManager&) { requestEnd(); });
#endif
}

Termination::~Termination()
{
    ::sigaction(SIGXFSZ, &g_fileSizeBefore, nullptr);
    for (int i = 0; i < kSignalCount; ++i)
        if (g_installed[i]) {
            ::sigaction(kSignals[i], &g_before[i], nullptr);
            g_installed[i] = false;
        }
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_dialogCloser.get());
    m_notifier.reset();
    for (int& end : g_pipe)
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
}

void Termination::readSignals()
{
    char bytes[64];
    bool any = false;
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        requestEnd();
}

void Termination::requestEnd()
{
    if (m_program.ended())
        return;
    if (!m_requested) {
        m_requested = true;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(m_dialogCloser.get());
    }
    if (QCoreApplication::instance())
        for (QWidget* window : QApplication::topLevelWidgets())
            if (isWaitingDialog(window))
                closeLater(window);
    m_program.closeAll();
}

} // namespace kuru
