#include "main_form.h"

#include "accessibility.h"
#include "drill_commands.h"
#include "drill_run.h"
#include "plain_text.h"
#include "range_dialog.h"
#include "toolkit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace kuru::drill {

メインフォーム::メインフォーム(DrillRun& app)
    : m_app(app)
    , m_data(*app.drillData)
    , m_cycle(*app.drillData, app.Module1, app.toolkit, *this)
    , m_deck(*app.drillData, app.Module1, app.toolkit, *this)
    , m_session(*app.drillData, app.Module1, m_deck, m_cycle, app.toolkit, *this)
{
    buildWindow();
    connectControls();
    showTextsPlain(this);
    nameControls(this,
        { { "Label1", "問題" }, { "Label2", "答え" }, { "Panels_1", "進み具合" }, { "Panels_2", "残り時間" },
            { "ProgressBar1", "達成率" }, { "Image1_0", "難度ランプ1" }, { "Image1_1", "難度ランプ2" },
            { "Image1_2", "難度ランプ3" }, { "Image1_3", "難度ランプ4" }, { "Image1_4", "難度ランプ5" } });
}

メインフォーム::~メインフォーム() = default;

void メインフォーム::run(const std::function<void()>& handler)
{
    m_app.program.handle([&] { m_session.run(handler); });
}

void メインフォーム::load()
{
    run([this] { m_loadRefused = !m_session.load(); });
}

void メインフォーム::unload()
{
    Timer1->stop();
    m_session.unload();
    // An open history window takes in the record this close has just written.
    m_app.refreshHistory();
}

void メインフォーム::closeEvent(QCloseEvent* event)
{
    event->ignore();
    run([this] { requestClose(); });
}

void メインフォーム::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_data.DeckLoaded && !m_session.unloaded())
        run([this] { RefreshCounter(); });
}

void メインフォーム::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

// --- The two control states -------------------------------------------------------------------

void メインフォーム::setAnswerState(bool answer)
{
    Command1->setEnabled(!answer);
    Command2->setEnabled(answer);
    Command3->setEnabled(answer);
    Command4->setEnabled(!answer);
    const auto follows = [answer](Enabled rule, bool current) {
        return rule == Enabled::InAnswer ? answer : rule == Enabled::InQuestion ? !answer : current;
    };
    for (const DrillCommandRow& row : drillCommands()) {
        if (QAction* item = commandItem(row.command))
            item->setEnabled(follows(row.itemEnabled, item->isEnabled()));
        if (row.picture)
            Buttons[row.button]->setEnabled(follows(row.buttonEnabled, Buttons[row.button]->isEnabled()));
    }
    // Disabling the focused button would pass the focus on to the quit button; the keyboard goes
    // to the button that carries the drill on instead.
    (answer ? static_cast<QWidget*>(Command2) : Command1)->setFocus();
}

QAction* メインフォーム::commandButton(DrillCommand command) const
{
    const int place = toolbarPlace(command);
    return place > 0 ? Buttons[place] : nullptr;
}

void メインフォーム::enterQuestionState()
{
    setAnswerState(false);
}

void メインフォーム::ShowAnswer()
{
    Label2->setText(m_data.Meanings[m_data.CurrentIndex]);
    setAnswerState(true);
    Announcer::say(this, Label2->text());
}

// --- What the deck and the question cycle show ------------------------------------------------

void メインフォーム::setCaption(const QString& text)
{
    setWindowTitle(text);
}

void メインフォーム::setMinuteTimer(bool running)
{
    if (running)
        Timer1->start();
    else
        Timer1->stop();
}

void メインフォーム::showTimeText(const QString& text)
{
    Panels[2]->setText(text);
}

void メインフォーム::disableLevelButtons()
{
    // The buttons that depend on the state or the mode wait for the first question to set them.
    for (const DrillCommandRow& row : drillCommands())
        if (row.picture && row.buttonEnabled != Enabled::Always)
            Buttons[row.button]->setEnabled(false);
}

void メインフォーム::showCounter(const QString& text)
{
    Panels[1]->setText(text);
}

// A rate above 100 (record 0 at level 1 with every other word) fills the bar; the tool tip
// still tells the rate itself.
void メインフォーム::showAchievement(qint16 rate, const QString& toolTip)
{
    ProgressBar1->setValue(std::clamp(int(rate), 0, 100));
    ProgressBar1->setToolTip(toolTip);
}

void メインフォーム::showQuestionLines(const QString& question, const QString& answer)
{
    Label1->setText(question);
    Label2->setText(answer);
    // Said after the question state has moved the focus, so the word is said once, by the button.
    Announcer::say(this, question);
    if (menuspeakauto->isChecked() && menuspeakauto->isEnabled())
        m_app.toolkit.speak(question);
}

void メインフォーム::repaintQuestionLines()
{
    Label1->repaint();
    Label2->repaint();
}

void メインフォーム::showLamps(int lit)
{
    for (int i = 0; i < 5; ++i)
        Image1[i]->setPixmap(lit >= i + 1 ? m_lightOn : m_lightOff);
}

// --- What the session decides -----------------------------------------------------------------

void メインフォーム::closeRangeDialog()
{
    if (m_rangeDialog)
        m_rangeDialog->reject();
}

void メインフォーム::showResult()
{
    m_app.showResult();
}

void メインフォーム::RefreshCounter()
{
    showCounter(counterText(m_data, m_app.Module1));
}

void メインフォーム::tellProgress()
{
    const QString counter = counterText(m_data, m_app.Module1).remove(u' ');
    Announcer::say(this,
        counter + QStringLiteral(", ")
            + (Timer1->isActive() ? timeText(m_data.MinutesLeft) : QStringLiteral("時間の制限なし")));
}

// --- Commands ---------------------------------------------------------------------------------

void メインフォーム::CopyWord()
{
    // A clipboard that cannot take the text leaves it as it was; the drill goes on.
    m_app.toolkit.clearClipboard();
    m_app.toolkit.setClipboardText(copyWordText(m_data));
}

void メインフォーム::CopyRange()
{
    m_app.toolkit.clearClipboard();
    m_app.toolkit.setClipboardText(copyRangeText(m_data, m_app.Module1));
}

void メインフォーム::ShowAchievement()
{
    const qint16 rate = m_cycle.AchievementRate();
    if (rate < 100)
        m_app.toolkit.messageBox(QStringLiteral("あなたの達成率は") + QString::number(rate) + QStringLiteral("％"),
            Buttons::Ok, Icon::Information, QStringLiteral("達成率"));
    else
        m_app.toolkit.messageBox(QStringLiteral("あなたはこの問題を全てマスターしました！"), Buttons::Ok, Icon::None,
            QStringLiteral("達成率 100%!!"));
}

void メインフォーム::setModeElements(bool automatic)
{
    menumode->setChecked(automatic);
    commandButton(DrillCommand::ToggleMode)->setChecked(!automatic);
    for (const DrillCommandRow& row : drillCommands()) {
        if (QAction* item = commandItem(row.command); item && row.itemEnabled == Enabled::InManualMode)
            item->setEnabled(!automatic);
        if (row.picture && row.buttonEnabled == Enabled::InManualMode)
            Buttons[row.button]->setEnabled(!automatic);
    }
}

void メインフォーム::OpenRangeDialog()
{
    {
        範囲設定 dialog(m_app, m_cycle, this);
        dialog.setWindowModality(Qt::ApplicationModal);
        bool finished = false;
        connect(&dialog, &QDialog::finished, this, [this, &finished] {
            finished = true;
            m_app.program.wakeModalLoops();
        });
        m_rangeDialog = &dialog;
        const auto closed = qScopeGuard([this] { m_rangeDialog = nullptr; });
        dialog.show();
        m_app.program.runModalLoop([&finished] { return finished; });
    }
    // The study time ran out meanwhile: the dialog was closed unstored and the drill ends instead.
    if (!m_session.goesOn())
        return;
    m_cycle.ResetPass();
    m_cycle.NextQuestion();
    repaintQuestionLines();
}

void メインフォーム::OpenHelp()
{
    // The help viewer's failure is no concern of the drill.
    m_app.toolkit.openHelp(QStringLiteral("クルミナさん.hlp"), 11);
}

void メインフォーム::OpenEditor()
{
    // Installed, the editor stands beside the drill; in the build tree, in its own folder beside
    // the drill's; otherwise the search path finds it.
    const QString here = QCoreApplication::applicationDirPath();
    QString editor = QStringLiteral("kurumina-edit");
    for (const QString& candidate :
        { here + QStringLiteral("/kurumina-edit"), here + QStringLiteral("/../edit/kurumina-edit") })
        if (m_app.toolkit.fileExists(candidate)) {
            editor = candidate;
            break;
        }
    // The editor opens the set being drilled, so a mistake seen in a question is one step from its fix.
    if (!m_app.toolkit.startProgram(editor, { QStringLiteral("--set"), m_app.Module1.SetName }))
        m_app.toolkit.messageBox(QStringLiteral("問題集エディター（kurumina-edit）を起動できませんでした。"),
            Buttons::Ok, Icon::Critical, QStringLiteral("クルミナさん"));
}

void メインフォーム::OpenAbout()
{
    m_app.showAbout();
}

void メインフォーム::ReLogin()
{
    requestClose();
    m_app.showLogin();
}

void メインフォーム::ChangeSet()
{
    requestClose();
    m_app.showSelection();
}

// --- The study time ---------------------------------------------------------------------------

void メインフォーム::MinuteTick()
{
    m_app.program.handle([this] { m_session.MinuteTick(); });
}

} // namespace kuru::drill
