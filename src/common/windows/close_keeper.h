// Close requests of the window system, each carried out once its window can take it.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractNativeEventFilter;
class QWindow;

namespace kuru {

// The two X11 atoms a window manager's close request is made of.
struct CloseRequestAtoms {
    std::uint32_t protocols = 0; // WM_PROTOCOLS
    std::uint32_t deleteWindow = 0; // WM_DELETE_WINDOW
};

// Whether an X event (an xcb_generic_event_t) is a close request, as a window manager's close box
// or another client sends it; if so, `window` is the window it asks to close.
bool isCloseRequest(const void* xcbEvent, const CloseRequestAtoms& atoms, std::uint32_t& window);

// Makes every close request of the window system count. Qt drops a request to a window that a modal
// window blocks before any close event is made, and nothing asks again: a close box clicked behind a
// message box, or a request that comes while the box is still waiting for its answer (a busy
// machine answers it late), was lost for good. On X11 the keeper takes each request for one of our
// windows from the event stream before Qt sees it and hands it to the window from the event loop,
// as the close box would: at once when the window is free, else as soon as no modal window blocks it
// any more. A window that has closed by then gets none, and requests that wait together for one
// window count as one. Elsewhere (a native Wayland session) Qt's own handling stays.
// One instance per process, made after the QApplication and before the first window.
class CloseRequestKeeper : public QObject {
public:
    CloseRequestKeeper();
    ~CloseRequestKeeper() override;
    CloseRequestKeeper(const CloseRequestKeeper&) = delete;
    CloseRequestKeeper& operator=(const CloseRequestKeeper&) = delete;

    // The window system asks this window to close: what the X11 filter calls for every request.
    void requestReached(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliverSoon();
    void deliverToFreeWindows();
    bool isBlocked(const QWindow* window) const;

    // Windows that a modal window blocks now, as Qt has told them.
    std::vector<QPointer<QWindow>> m_blocked;
    // Windows with a request that has not reached them yet.
    std::vector<QPointer<QWindow>> m_waiting;
    std::unique_ptr<QAbstractNativeEventFilter> m_x11;
    bool m_deliveryDue = false;
};

} // namespace kuru
