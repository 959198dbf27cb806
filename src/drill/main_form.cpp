#include "main_form.h"

#include "about_form.h"
#include "accessibility.h"
#include "drill_app.h"
#include "last_form.h"
#include "login_form.h"
#include "range_dialog.h"
#include "select_form.h"
#include "toolkit.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace kuru::drill {

メインフォーム::メインフォーム(DrillApp& app)
    : m_app(app)
    , m_data(*app.drillData)
    , m_cycle(*app.drillData, app.Module1, app.toolkit, *this)
    , m_deck(*app.drillData, app.Module1, app.toolkit, *this, m_cycle)
{
    buildWindow();
    connectControls();
    nameControls(this,
        { { "Label1", "問題" }, { "Label2", "答え" }, { "Panels_1", "進み具合" }, { "Panels_2", "残り時間" },
            { "ProgressBar1", "達成率" }, { "Image1_0", "難度ランプ1" }, { "Image1_1", "難度ランプ2" },
            { "Image1_2", "難度ランプ3" }, { "Image1_3", "難度ランプ4" }, { "Image1_4", "難度ランプ5" } });
}

メインフォーム::~メインフォーム() = default;

void メインフォーム::connectControls()
{
    auto handler = [this](std::function<void()> operation) {
        return [this, operation = std::move(operation)] { run(operation); };
    };
    connect(Command1, &QPushButton::clicked, this, handler([this] { ShowAnswer(); }));
    connect(Command2, &QToolButton::clicked, this, handler([this] { m_cycle.AnswerYes(); }));
    connect(Command3, &QToolButton::clicked, this, handler([this] { m_cycle.AnswerNo(); }));
    connect(Command4, &QPushButton::clicked, this, handler([this] { EndDrill(); }));

    connect(menuname, &QAction::triggered, this, handler([this] { ReLogin(); }));
    connect(menuend, &QAction::triggered, this, handler([this] { EndDrill(); }));
    connect(menucopy, &QAction::triggered, this, handler([this] { CopyWord(); }));
    connect(menucopyall, &QAction::triggered, this, handler([this] { CopyRange(); }));
    connect(menuskip, &QAction::triggered, this, handler([this] { m_cycle.SkipQuestion(); }));
    connect(menusuffle, &QAction::triggered, this, handler([this] { m_cycle.ShuffleQuestions(); }));
    connect(menuparso, &QAction::triggered, this, handler([this] { ShowAchievement(); }));
    connect(menuplob, &QAction::triggered, this, handler([this] { ChangeSet(); }));
    connect(menusyokika, &QAction::triggered, this, handler([this] { m_cycle.ResetAllLevels(); }));
    connect(menudifup, &QAction::triggered, this, handler([this] { m_cycle.RaiseLevel(); }));
    connect(menudifdown, &QAction::triggered, this, handler([this] { m_cycle.LowerLevel(); }));
    connect(menucaution, &QAction::triggered, this, handler([this] { m_cycle.MarkCaution(); }));
    // Qt flips a checkable item before it reports the click; the mode reads the mark as it was.
    connect(menumode, &QAction::triggered, this, [this](bool checked) {
        menumode->setChecked(!checked);
        run([this] { ToggleMode(); });
    });
    connect(menurange, &QAction::triggered, this, handler([this] { OpenRangeDialog(); }));
    connect(memuhelp, &QAction::triggered, this, handler([this] { OpenHelp(); }));
    connect(menuver, &QAction::triggered, this, handler([this] { OpenAbout(); }));

    connect(Timer1, &QTimer::timeout, this, [this] { MinuteTick(); });

    // F2 reads the counter and the time left aloud; it changes nothing on screen, and no access key
    // or menu of the window takes it.
    auto* tellProgress = new QAction(this);
    tellProgress->setObjectName(QStringLiteral("tellProgress"));
    tellProgress->setShortcut(Qt::Key_F2);
    addAction(tellProgress);
    connect(tellProgress, &QAction::triggered, this, handler([this] { TellProgress(); }));
}

void メインフォーム::run(const std::function<void()>& handler)
{
    m_app.program.handle([&] {
        DepthGuard depth(m_handlerDepth);
        handler();
        if (m_handlerDepth == 1 && m_timeUpWaiting) {
            m_timeUpWaiting = false;
            if (!m_unloaded)
                timeUp();
        }
    });
}

void メインフォーム::load()
{
    m_unloaded = false;
    run([this] { m_loadRefused = !m_deck.load(); });
}

void メインフォーム::unload()
{
    m_unloaded = true;
    Timer1->stop();
    if (!m_loadRefused)
        m_deck.unload();
}

void メインフォーム::closeEvent(QCloseEvent* event)
{
    event->ignore();
    run([this] { requestClose(); });
}

void メインフォーム::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_data.DeckLoaded && !m_unloaded)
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
    menucaution->setEnabled(answer);
    menuskip->setEnabled(answer);
    menusuffle->setEnabled(!answer);
    menurange->setEnabled(!answer);
    menucopy->setEnabled(answer);
    Buttons[5]->setEnabled(answer);
    Buttons[10]->setEnabled(answer);
    // Disabling the focused button would pass the focus on to the quit button; the keyboard goes
    // to the button that carries the drill on instead.
    (answer ? static_cast<QWidget*>(Command2) : Command1)->setFocus();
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
    for (int index : { 5, 10, 12, 13 })
        Buttons[index]->setEnabled(false);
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

void メインフォーム::endDrill()
{
    requestClose();
    m_app.result.show();
}

void メインフォーム::RefreshCounter()
{
    showCounter(counterText(m_data, m_app.Module1));
}

void メインフォーム::TellProgress()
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

void メインフォーム::setToolbarMode(bool automatic)
{
    Buttons[11]->setChecked(!automatic);
    Buttons[12]->setEnabled(!automatic);
    Buttons[13]->setEnabled(!automatic);
}

void メインフォーム::setModeElements(bool automatic)
{
    menumode->setChecked(automatic);
    m_data.AutoMode = automatic;
    menudifup->setEnabled(!automatic);
    menudifdown->setEnabled(!automatic);
    setToolbarMode(automatic);
}

void メインフォーム::ToggleMode()
{
    setModeElements(!menumode->isChecked());
}

void メインフォーム::ToolbarDispatch(int index)
{
    run([this, index] {
        switch (index) {
        case 1:
            ReLogin();
            break;
        case 3:
            CopyRange();
            break;
        case 5:
            if (menuskip->isEnabled())
                m_cycle.SkipQuestion();
            break;
        case 6:
            m_cycle.ShuffleQuestions();
            break;
        case 7:
            ShowAchievement();
            break;
        case 8:
            ChangeSet();
            break;
        case 10:
            if (menucaution->isEnabled())
                m_cycle.MarkCaution();
            break;
        case 11:
            setToolbarMode(!m_data.AutoMode);
            ToggleMode();
            break;
        case 12:
            if (menudifup->isEnabled())
                m_cycle.RaiseLevel();
            break;
        case 13:
            if (menudifdown->isEnabled())
                m_cycle.LowerLevel();
            break;
        case 14:
            OpenRangeDialog();
            break;
        default:
            break;
        }
    });
}

void メインフォーム::OpenRangeDialog()
{
    {
        範囲設定 dialog(m_app, this);
        dialog.setWindowModality(Qt::ApplicationModal);
        bool finished = false;
        connect(&dialog, &QDialog::finished, this, [this, &finished] {
            finished = true;
            m_app.program.wakeModalLoops();
        });
        struct Open {
            範囲設定*& slot;
            ~Open() { slot = nullptr; }
        } open { m_rangeDialog };
        m_rangeDialog = &dialog;
        dialog.show();
        m_app.program.runModalLoop([&finished] { return finished; });
    }
    // The study time ran out meanwhile: the dialog was closed unstored and the drill ends instead.
    if (m_timeUpWaiting || m_unloaded)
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

void メインフォーム::OpenAbout()
{
    m_app.about.show();
}

void メインフォーム::ReLogin()
{
    requestClose();
    m_app.login.show();
}

void メインフォーム::ChangeSet()
{
    requestClose();
    m_app.selection.show();
}

void メインフォーム::EndDrill()
{
    requestClose();
    m_app.result.show();
}

// --- The study time ---------------------------------------------------------------------------

void メインフォーム::MinuteTick()
{
    run([this] {
        if (m_unloaded)
            return;
        m_data.MinutesLeft = qint16(m_data.MinutesLeft - 1);
        showTimeText(timeText(m_data.MinutesLeft));
        if (m_data.MinutesLeft != 0)
            return;
        if (m_handlerDepth == 1) {
            timeUp();
            return;
        }
        // Another handler of this window waits in a dialog: closing the window under it would leave
        // that handler working on a closed drill, so the end waits until it is done. An open range
        // dialog closes at once, storing nothing.
        m_timeUpWaiting = true;
        if (m_rangeDialog)
            m_rangeDialog->reject();
    });
}

void メインフォーム::timeUp()
{
    m_app.toolkit.messageBox(
        QStringLiteral("制限時間です。終了します。"), Buttons::Ok, Icon::Information, QStringLiteral("制限時間"));
    requestClose();
    m_app.result.show();
}

} // namespace kuru::drill
