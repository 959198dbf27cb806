#include "drill_session.h"

#include "file_steps.h"
#include "lock_file.h"
#include "question_cycle.h"
#include "records.h"
#include "shared_folder.h"
#include "study_history.h"
#include "toolkit.h"
#include "word_deck.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace kuru::drill {

DrillSession::DrillSession(DrillData& data, const DrillSettings& settings, WordDeck& deck, QuestionCycle& cycle,
    Toolkit& toolkit, DrillSessionView& view)
    : m_data(data)
    , m_course(data)
    , m_settings(settings)
    , m_deck(deck)
    , m_cycle(cycle)
    , m_toolkit(toolkit)
    , m_view(view)
    , m_saver(data.Levels)
{
    // A lost set is told as soon as a save finds it: the learner may answer on for a long while.
    m_saver.afterEachTick([this] {
        if (m_saver.lockLost())
            m_view.runAsHandler([this] { tellLostLock(); });
    });
}

bool DrillSession::load()
{
    // A new opening: what the last one left behind has no say in it.
    m_unloaded = false;
    m_timeUpHeld = false;
    if (!m_deck.takeSet())
        return false;
    m_toolkit.seedRandom();
    beginCourse();
    if (!m_deck.readWords())
        return false;
    readLevels();
    m_cycle.beginOpening();
    startSaving(m_deck.progressLogName(), m_deck.lastIndex(), m_deck.setLock());
    runFileStep(m_toolkit, [this] { m_cycle.NextQuestion(); });
    return true;
}

void DrillSession::beginCourse()
{
    m_course.AutoMode = true;
    const qint16 timeOption = m_settings.TimeOption;
    if (timeOption == 1 || timeOption == 2) {
        m_course.MinutesLeft = timeOption == 1 ? 5 : 10;
        m_view.showTimeText(timeText(m_course.MinutesLeft));
        m_view.setMinuteTimer(true);
    } else {
        // Anything but five or ten minutes is taken as unlimited.
        m_view.setMinuteTimer(false);
    }
}

void DrillSession::readLevels()
{
    if (m_deck.readLevels(WordDeck::Missing::Expected))
        return;
    // The learner's first opening of the set: every word starts new. Made once only, so a log
    // still missing after that is a fault of the folder.
    m_toolkit.messageBox(QStringLiteral("ファイルがありません新規作成します｡"), Buttons::Ok, Icon::Information,
        QStringLiteral("新規作成"));
    writeNewLog();
    m_deck.readLevels(WordDeck::Missing::Fault);
}

void DrillSession::writeNewLog()
{
    try {
        m_saver.writeNewLog(m_deck.progressLogName(), m_deck.lastIndex());
    } catch (const FileFailure& failed) {
        // No dialog of the load covers this; name the file so the learner can look at its folder.
        m_toolkit.messageBox(
            QStringLiteral("進捗ファイル「%1」を作成できません。(%2)").arg(m_deck.progressLogName()).arg(failed.number),
            Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
        ForceQuit(m_toolkit);
    }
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

void DrillSession::unload()
{
    m_unloaded = true;
    if (!m_data.DeckLoaded) {
        m_saver.stop();
        return;
    }
    m_saver.finish([this](const std::function<void()>& step) { runFileStep(m_toolkit, step); });
    recordHistory();
    m_cycle.endOpening();
    m_deck.unload();
    tellLostLock();
}

void DrillSession::recordHistory()
{
    // The history only pictures the drill: a failure is noted for its window and the close goes on.
    const QString name = m_deck.historyName();
    try {
        StudyHistory::append(name, closingRecord(m_data.Session, m_data, m_deck.lastIndex(), HistoryClock::now()));
        m_course.HistoryTrouble.clear();
    } catch (const FileFailure& failed) {
        const QString refused = refusedFileText(name, failed.number);
        // Where new files cannot be made (only rewriting in place works), a first history cannot be started.
        if (refused.isEmpty() && failed.number == failure::PermissionDenied && !QFileInfo::exists(fileSystemName(name)))
            m_course.HistoryTrouble = QStringLiteral("作業フォルダーに新しいファイルを作れないため、学習の記録「%1」を"
                                                     "作れませんでした。(%2)")
                                          .arg(name)
                                          .arg(failed.number);
        else
            m_course.HistoryTrouble = QStringLiteral("学習の記録「%1」に書き込めませんでした。").arg(name)
                + (refused.isEmpty() ? QStringLiteral("(%1)").arg(failed.number) : refused);
    } catch (const LockBlocked& blocked) {
        m_course.HistoryTrouble = blocked.text;
    }
}

void DrillSession::run(const std::function<void()>& handler)
{
    ++m_depth;
    // The count must come back down whatever way the handler leaves, an end at once included.
    const auto done = qScopeGuard([this] { --m_depth; });
    handler();
    m_saver.noteLevels();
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
        m_course.MinutesLeft = qint16(m_course.MinutesLeft - 1);
        m_view.showTimeText(timeText(m_course.MinutesLeft));
        if (m_course.MinutesLeft != 0)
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
    m_course.AutoMode = !m_course.AutoMode;
    m_view.setModeElements(m_course.AutoMode);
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
