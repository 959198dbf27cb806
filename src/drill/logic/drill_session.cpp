#include "drill_session.h"

#include "toolkit.h"

#include <QScopeGuard>

namespace kuru::drill {

DrillSession::DrillSession(DrillData& data, Toolkit& toolkit, DrillSessionView& view)
    : m_data(data)
    , m_toolkit(toolkit)
    , m_view(view)
    , m_saver(data.Levels)
{
}

void DrillSession::startSaving(const QString& logName, int lastIndex, LockFile* lock)
{
    // A first question that ended the drill at once has closed the window already.
    if (!m_unloaded)
        m_saver.start(logName, lastIndex, lock);
}

void DrillSession::tellLostLock()
{
    const QString notice = m_saver.takeLostLockNotice();
    if (!notice.isEmpty())
        m_toolkit.messageBox(notice, Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
}

bool DrillSession::unload()
{
    m_unloaded = true;
    return m_saver.stop();
}

void DrillSession::run(const std::function<void()>& handler)
{
    ++m_depth;
    // The count must come back down whatever way the handler leaves, an end at once included.
    const auto done = qScopeGuard([this] { --m_depth; });
    handler();
    if (m_saver.noteLevels())
        m_view.scheduleSave();
    if (m_depth == 1 && m_timeUpHeld) {
        m_timeUpHeld = false;
        if (!m_unloaded)
            timeUp();
    }
}

void DrillSession::MinuteTick()
{
    run([this] {
        if (m_unloaded)
            return;
        m_data.MinutesLeft = qint16(m_data.MinutesLeft - 1);
        m_view.showTimeText(timeText(m_data.MinutesLeft));
        if (m_data.MinutesLeft != 0)
            return;
        if (m_depth == 1) {
            timeUp();
            return;
        }
        // Another handler waits in a dialog: the end waits until it is done. An open range dialog
        // closes at once, storing nothing.
        m_timeUpHeld = true;
        m_view.closeRangeDialog();
    });
}

void DrillSession::ToggleMode()
{
    m_data.AutoMode = !m_data.AutoMode;
    m_view.setModeElements(m_data.AutoMode);
}

void DrillSession::EndDrill()
{
    // A window closed meanwhile (the program is ending) opens no result window of its own.
    if (m_unloaded)
        return;
    m_view.closeWindow();
    m_view.showResult();
}

void DrillSession::timeUp()
{
    m_toolkit.messageBox(
        QStringLiteral("制限時間です。終了します。"), Buttons::Ok, Icon::Information, QStringLiteral("制限時間"));
    EndDrill();
}

} // namespace kuru::drill
