#include "close_log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace kuru {

Q_LOGGING_CATEGORY(closeRequests, "kurumina.close", QtWarningMsg)

QString closeLogName(const QWindow* window)
{
    if (!window)
        return QStringLiteral("no window");
    const QString title = window->title();
    return QStringLiteral("\"%1\"").arg(title.isEmpty() ? window->objectName() : title);
}

namespace {

class CloseWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        const auto* window = static_cast<const QWindow*>(watched);
        switch (event->type()) {
        case QEvent::Close:
            qCInfo(closeRequests).noquote() << "a close request reached" << closeLogName(window);
            break;
        case QEvent::WindowBlocked:
            qCInfo(closeRequests).noquote()
                << closeLogName(window) << "is blocked by" << closeLogName(QGuiApplication::modalWindow());
            break;
        case QEvent::WindowUnblocked:
            qCInfo(closeRequests).noquote() << closeLogName(window) << "is free again";
            break;
        case QEvent::Hide:
            if (window->isTopLevel())
                qCInfo(closeRequests).noquote() << closeLogName(window) << "is hidden";
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

CloseRequestLog::CloseRequestLog()
{
    if (!closeRequests().isInfoEnabled() || !QCoreApplication::instance())
        return;
    m_watcher = std::make_unique<CloseWatcher>();
    QCoreApplication::instance()->installEventFilter(m_watcher.get());
}

CloseRequestLog::~CloseRequestLog()
{
    if (m_watcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_watcher.get());
}

} // namespace kuru
