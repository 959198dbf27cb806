#include "window_registry.h"

#include "toolkit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmapCache>
#include <QWidget>
#include <QWindow>

namespace kuru {

Program::Program(Toolkit& toolkit)
    : m_toolkit(toolkit)
{
}

bool Program::anyLoaded() const
{
    for (const FormSlotBase* slot : m_slots)
        if (slot->loaded())
            return true;
    return false;
}

struct Program::ModalLoop {
    QEventLoop loop;
    std::function<bool()> done;
};

void Program::handle(const std::function<void()>& handler)
{
    if (ended())
        return;
    {
        // The depth must come back down whatever leaves the handler, or the natural end never comes.
        ++m_depth;
        const auto depthBack = qScopeGuard([this] { --m_depth; });
        try {
            handler();
        } catch (const ProgramEnded&) {
            m_endedAtOnce = true;
            // Only the outermost handler of the program or of a nested loop may stop the exception:
            // beyond it lies Qt's event dispatch, which an exception must not cross.
            if (m_depth > m_nestedBase + 1)
                throw;
            for (ModalLoop* modal : m_modalLoops)
                modal->loop.quit();
        }
    }
    if (m_depth == 0 && m_closeAllDue && !ended()) {
        closeAll();
        return;
    }
    if (m_depth == 0 && !ended() && !anyLoaded()) {
        m_endedNaturally = true;
        if (onNaturalEnd)
            onNaturalEnd();
    }
}

void Program::closeBox(Form& form, QCloseEvent* event)
{
    event->ignore();
    handle([&form] { form.requestClose(); });
}

void Program::runModalLoop(const std::function<bool()>& done)
{
    if (ended() || done())
        return;
    ModalLoop modal;
    modal.done = done;
    const int savedBase = m_nestedBase;
    m_nestedBase = m_depth;
    m_modalLoops.push_back(&modal);
    modal.loop.exec();
    m_modalLoops.pop_back();
    m_nestedBase = savedBase;
    if (m_endedAtOnce)
        throw ProgramEnded {};
}

void Program::letPendingEventsRun()
{
    const int savedBase = m_nestedBase;
    m_nestedBase = m_depth;
    QCoreApplication::processEvents();
    m_nestedBase = savedBase;
    if (m_endedAtOnce)
        throw ProgramEnded {};
}

void Program::closeAll()
{
    if (m_depth > 0) {
        m_closeAllDue = true;
        return;
    }
    m_closeAllDue = false;
    handle([this] {
        for (FormSlotBase* slot : m_slots)
            slot->close();
    });
}

void Program::wakeModalLoops()
{
    for (ModalLoop* modal : m_modalLoops)
        if (modal->done())
            modal->loop.quit();
}

void showAndRaise(QWidget* widget)
{
    widget->show();
    widget->raise();
    widget->activateWindow();
}

namespace {

// Waits on a window's native surface for its first expose, which comes right before its first paint.
class FirstFrameHook : public QObject {
public:
    FirstFrameHook(QWindow* surface, std::function<void()> finish)
        : QObject(surface)
        , m_finish(std::move(finish))
    {
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_finish && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            const std::function<void()> finish = std::move(m_finish);
            m_finish = nullptr;
            deleteLater();
            finish();
        }
        return false;
    }

private:
    std::function<void()> m_finish;
};

} // namespace

void beforeFirstFrame(QWidget* window, std::function<void()> finish)
{
    QWindow* surface = window->windowHandle();
    if (!surface || surface->isExposed()) {
        finish();
        return;
    }
    new FirstFrameHook(surface, std::move(finish));
}

void hideForDisposal(QWidget* widget)
{
    widget->hide();
    // Qt caches what the style draws for a window under keys of that opening (its palettes among
    // them), so once the window has gone its entries are never asked for again; left there, logging
    // in over and over fills the pixmap cache to its limit. Open windows draw theirs again.
    QPixmapCache::clear();
}

void makeApplicationModal(QWidget* widget)
{
    widget->setWindowModality(Qt::ApplicationModal);
}

} // namespace kuru
