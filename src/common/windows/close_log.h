// A log of what becomes of the close requests the window system gives our windows, for a run that
// asks for it: QT_LOGGING_RULES="kurumina.close.info=true".
#pragma once

#include <QLoggingCategory>

#include <memory>

class QObject;
class QString;
class QWindow;

namespace kuru {

Q_DECLARE_LOGGING_CATEGORY(closeRequests)

// How the log names a window: its caption, or its object name where it has none.
QString closeLogName(const QWindow* window);

// A close request to a window that a modal window blocks waits (CloseRequestKeeper) until the window
// is free, so the log tells when each window becomes blocked, by which window, and when it is free
// again, as well as every request that comes from the window system (the keeper's lines), every one
// that reaches a window and every window that is hidden. A request the window manager never sent
// leaves no line at all. The log costs nothing unless asked for when
// this is made; it ends with this object.
class CloseRequestLog {
public:
    CloseRequestLog();
    ~CloseRequestLog();
    CloseRequestLog(const CloseRequestLog&) = delete;
    CloseRequestLog& operator=(const CloseRequestLog&) = delete;

private:
    std::unique_ptr<QObject> m_watcher;
};

} // namespace kuru
