#pragma once

#include "drill_commands.h"
#include "drill_session.h"
#include "drill_view.h"
#include "placement.h"
#include "question_cycle.h"
#include "window_registry.h"
#include "word_deck.h"

#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace kuru::drill {

class DrillRun;
class 範囲設定;

// The drill window: one word at a time, its meaning on request, the learner's verdict, and the
// commands around the drill. The deck, the question cycle and the session do the work; this shows it.
class メインフォーム : public QMainWindow, public kuru::Form, private DrillView, private DrillSessionView {
public:
    explicit メインフォーム(DrillRun& app);
    ~メインフォーム() override;
    QWidget* widget() override { return this; }

    void load() override;
    void unload() override;
    // The deck refused the set (the learner was told why); the window is to be closed again.
    bool loadRefused() const { return m_loadRefused; }

    // Timer1's tick and a click on a toolbar button (index from 1); event handlers of their own.
    void MinuteTick();
    void ToolbarDispatch(int index);
    // The in-between saves, whose own timer puts each changed level on the disk.
    ProgressSaver& progressSaver() { return m_session.saver(); }
    // Runs one command of the drill window's command table, as its menu item or button does.
    void execute(DrillCommand command);

    // The menu item of a command of the table, or nullptr for one without.
    QAction* commandItem(DrillCommand command) const { return m_commandItems[std::size_t(command)]; }

    // The toolbar button of a command of the table, or nullptr for one without.
    QAction* commandButton(DrillCommand command) const;

    // Controls, under the object names the tests and the accessible names find them by. Toolbar
    // buttons are Buttons[1] onwards, each at the place its row of the command table gives (the
    // separators take places too); Buttons[0] is not used.
    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> Buttons;
    std::array<QLabel*, 5> Image1 {};
    QPushButton* Command1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* Command2 = nullptr;
    QToolButton* Command3 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command4 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> Panels {}; // Panels[1] and Panels[2]
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* menufile = nullptr;
    QAction* menuname = nullptr;
    QAction* menuend = nullptr;
    QMenu* menuhen = nullptr;
    QAction* menucopy = nullptr;
    QAction* menucopyall = nullptr;
    QMenu* menustttei = nullptr;
    QAction* menuskip = nullptr;
    QAction* menusuffle = nullptr;
    QAction* menuparso = nullptr;
    QAction* menuplob = nullptr;
    QAction* menusyokika = nullptr;
    QAction* menuspeak = nullptr;
    QAction* menuspeakauto = nullptr; // checkable: each new question is said as it appears
    QMenu* menusetting = nullptr;
    QMenu* menudif = nullptr;
    QAction* menudifup = nullptr;
    QAction* menudifdown = nullptr;
    QAction* menucaution = nullptr;
    QAction* menumode = nullptr;
    QAction* menurange = nullptr;
    QMenu* menuother = nullptr;
    QAction* memuhelp = nullptr;
    QAction* menuver = nullptr;
    QAction* menuhistory = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Building the controls at their places in twips (main_form_layout.cpp).
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    void buildControls();
    void buildLamps();
    void buildQuestionControls();
    void buildStatusBar();
    // Without a speech engine or an English voice the speech commands stay off and tell why.
    void offerSpeech();
    void connectControls();

    // Runs one event handler of this window in the program's handler guard and the session.
    void run(const std::function<void()>& handler);

    void ShowAnswer();
    void CopyWord();
    void CopyRange();
    void ShowAchievement();
    void ToggleMode() { m_session.ToggleMode(); }
    void OpenRangeDialog();
    void OpenHelp();
    // Starts the set editor in the same working folder; it runs beside the drill.
    void OpenEditor();
    void OpenAbout();
    void ReLogin();
    void ChangeSet();
    void EndDrill() { m_session.EndDrill(); }
    void RefreshCounter();
    void tellProgress();

    // DrillView
    void setCaption(const QString& text) override;
    void disableLevelButtons() override;
    void showCounter(const QString& text) override;
    void enterQuestionState() override;
    void showAchievement(qint16 rate, const QString& toolTip) override;
    void showQuestionLines(const QString& question, const QString& answer) override;
    void repaintQuestionLines() override;
    void showLamps(int lit) override;
    void endDrill() override { m_session.EndDrill(); }

    // DrillSessionView
    void showTimeText(const QString& text) override;
    void setMinuteTimer(bool running) override;
    void setModeElements(bool automatic) override;
    void closeRangeDialog() override;
    void runAsHandler(const std::function<void()>& handler) override { run(handler); }
    void closeWindow() override { requestClose(); }
    void showResult() override;

    void setAnswerState(bool answer);

    DrillRun& m_app;
    const DrillData& m_data; // the window only shows it; the deck, the cycle and the session change it
    QuestionCycle m_cycle;
    WordDeck m_deck;
    DrillSession m_session;
    // The lamp pictures (lighton, lightoff), drawn once per program and copied into the lamps.
    QPixmap m_lightOn;
    QPixmap m_lightOff;
    bool m_loadRefused = false;
    std::array<QAction*, std::size_t(DrillCommand::Count)> m_commandItems {};
    範囲設定* m_rangeDialog = nullptr;
};

} // namespace kuru::drill
