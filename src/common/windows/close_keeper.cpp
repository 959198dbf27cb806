#include "close_keeper.h"

#include "close_log.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kuru {

bool isCloseRequest(const void* xcbEvent, const CloseRequestAtoms& atoms, std::uint32_t& window)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The high bit only says that the event came through SendEvent, as a window manager's does.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE || atoms.protocols == XCB_ATOM_NONE)
        return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    if (message->format != 32 || message->type != atoms.protocols || message->data.data32[0] != atoms.deleteWindow)
        return false;
    window = message->window;
    return true;
}

namespace {

// The atoms as the X server numbers them; none where the windows are not X11 ones.
std::optional<CloseRequestAtoms> x11Atoms()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto ask = [connection](const char* name) {
        return xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t protocols = ask("WM_PROTOCOLS");
    const xcb_intern_atom_cookie_t deleteWindow = ask("WM_DELETE_WINDOW");
    const auto answer = [connection](xcb_intern_atom_cookie_t cookie) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const std::uint32_t atom = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    const CloseRequestAtoms atoms { answer(protocols), answer(deleteWindow) };
    if (atoms.protocols == XCB_ATOM_NONE || atoms.deleteWindow == XCB_ATOM_NONE)
        return std::nullopt;
    return atoms;
}

// Only a window that has its native window already can be the one a request names; asking any
// other for its id would make it one.
QWindow* windowWithId(std::uint32_t id)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == WId(id))
            return window;
    return nullptr;
}

// Takes the requests for our windows out of the X event stream before Qt handles them, so that Qt
// cannot drop one; the rest (Qt's own hidden windows) it leaves to Qt.
class X11CloseRequests : public QAbstractNativeEventFilter {
public:
    X11CloseRequests(CloseRequestKeeper& keeper, const CloseRequestAtoms& atoms)
        : m_keeper(keeper)
        , m_atoms(atoms)
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        std::uint32_t id = 0;
        if (type != "xcb_generic_event_t" || !isCloseRequest(message, m_atoms, id))
            return false;
        QWindow* window = windowWithId(id);
        if (!window)
            return false;
        m_keeper.requestReached(window);
        return true;
    }

private:
    CloseRequestKeeper& m_keeper;
    CloseRequestAtoms m_atoms;
};

bool holds(const std::vector<QPointer<QWindow>>& windows, const QWindow* window)
{
    return std::any_of(
        windows.begin(), windows.end(), [window](const QPointer<QWindow>& held) { return held == window; });
}

} // namespace

CloseRequestKeeper::CloseRequestKeeper()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    if (const std::optional<CloseRequestAtoms> atoms = x11Atoms()) {
        m_x11 = std::make_unique<X11CloseRequests>(*this, *atoms);
        QCoreApplication::instance()->installNativeEventFilter(m_x11.get());
    }
}

CloseRequestKeeper::~CloseRequestKeeper()
{
    if (m_x11 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_x11.get());
}

void CloseRequestKeeper::requestReached(QWindow* window)
{
    if (!holds(m_waiting, window))
        m_waiting.emplace_back(window);
    if (isBlocked(window)) {
        qCInfo(closeRequests).noquote() << "a close request for" << closeLogName(window)
                                        << "came while it is blocked - it waits until it is free";
        return;
    }
    qCInfo(closeRequests).noquote() << "a close request for" << closeLogName(window) << "came";
    deliverSoon();
}

bool CloseRequestKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (event->type() == QEvent::WindowBlocked) {
        std::erase_if(m_blocked, [](const QPointer<QWindow>& held) { return held.isNull(); });
        if (!isBlocked(window))
            m_blocked.emplace_back(window);
    } else if (event->type() == QEvent::WindowUnblocked) {
        std::erase_if(m_blocked, [window](const QPointer<QWindow>& held) { return held.isNull() || held == window; });
        if (holds(m_waiting, window))
            deliverSoon();
    }
    return false;
}

// From the event loop, so that the handler that answered the box runs to its end first.
void CloseRequestKeeper::deliverSoon()
{
    if (m_deliveryDue)
        return;
    m_deliveryDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryDue = false;
            deliverToFreeWindows();
        },
        Qt::QueuedConnection);
}

void CloseRequestKeeper::deliverToFreeWindows()
{
    // A close runs the window's unload, whose questions let requests come meanwhile: the list is
    // read afresh after each one.
    for (;;) {
        std::erase_if(m_waiting, [](const QPointer<QWindow>& window) {
            if (window && window->isVisible())
                return false;
            if (window)
                qCInfo(closeRequests).noquote() << closeLogName(window) << "closed before its close request reached it";
            return true;
        });
        const auto free = std::find_if(
            m_waiting.begin(), m_waiting.end(), [this](const QPointer<QWindow>& window) { return !isBlocked(window); });
        if (free == m_waiting.end())
            return;
        const QPointer<QWindow> window = *free;
        m_waiting.erase(free);
        // The close box's way: the window's own close handling decides, as for a request Qt passes on.
        window->close();
    }
}

bool CloseRequestKeeper::isBlocked(const QWindow* window) const
{
    return holds(m_blocked, window);
}

} // namespace kuru
