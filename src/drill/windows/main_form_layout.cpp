// The drill window's controls at their places in twips, with their captions and first states, and
// their handlers wired to them.
#include "main_form.h"

#include "drill_commands.h"
#include "drill_run.h"
#include "toolkit.h"

#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace kuru::drill {

namespace {

// Twelve buttons and three separators in the toolbar's fixed width: the style's margins, spacing
// and separators are narrowed so that none of the buttons goes behind the overflow arrow. The
// buttons themselves keep the style's size.
class CompactToolbarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_ToolBarItemSpacing:
        case PM_ToolBarItemMargin:
            return 0;
        case PM_ToolBarSeparatorExtent:
            return qMin(QProxyStyle::pixelMetric(metric, option, widget), 4);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

QAction* item(QMenu* menu, const char* name, const QString& caption, bool enabled = true)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    action->setEnabled(enabled);
    return action;
}

void separator(QMenu* menu, const QString& name)
{
    menu->addSeparator()->setObjectName(name);
}

QMenu* menu(QMenuBar* bar, QMenu* parent, const char* name, const QString& caption)
{
    QMenu* m = parent ? parent->addMenu(caption) : bar->addMenu(caption);
    m->setObjectName(QString::fromUtf8(name));
    m->menuAction()->setObjectName(QString::fromUtf8(name));
    return m;
}

QLabel* questionLine(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setFont(gothic(15.75, true));
    setBackColour(label, Qt::white);
    return label;
}

// A picture button that Return and Enter press as well as Space, like every other button here.
class VerdictButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
            click();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

QToolButton* verdictButton(
    QWidget* parent, const char* name, const QString& caption, const QString& toolTip, const QString& picture)
{
    // A picture above its caption, the caption's access key working as on any button.
    auto* button = new VerdictButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setIcon(programIcon(picture));
    button->setIconSize(QSize(18, 18));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(gothic(8.25, true));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setEnabled(false);
    return button;
}

} // namespace

void メインフォーム::buildWindow()
{
    setObjectName(QStringLiteral("メインフォーム"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon(QStringLiteral(":/drill/images/icon.svg")));
    // Controls without a font of their own take the window's 9-point Gothic.
    setFont(gothic(9));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setBackColour(client, QColor(192, 192, 192));
    setCentralWidget(client);

    buildMenus();
    buildToolbar();
    buildControls();
    offerSpeech();

    // The client area of 4590 × 2940 twips lies below the menu bar, which the window's own size includes.
    setFixedSize(twips(4590), twips(2940) + menuBar()->sizeHint().height());
}

void メインフォーム::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menubar"));

    menufile = menu(bar, nullptr, "menufile", QStringLiteral("ファイル(&F)"));
    menuhen = menu(bar, nullptr, "menuhen", QStringLiteral("編集(&E)"));
    menustttei = menu(bar, nullptr, "menustttei", QStringLiteral("問題(&Q)"));
    menusetting = menu(bar, nullptr, "menusetting", QStringLiteral("設定(&S)"));
    menudif = menu(bar, menusetting, "menudif", QStringLiteral("難度の設定(&D)"));
    menuother = menu(bar, nullptr, "menuother", QStringLiteral("その他(&O)"));
    QMenu* const menus[] = { menufile, menuhen, menustttei, menusetting, menudif, menuother };

    for (const DrillCommandRow& row : drillCommands()) {
        if (!row.caption)
            continue;
        QMenu* into = menus[int(row.menu)];
        if (row.command == DrillCommand::None) {
            separator(into, QString::fromUtf8(row.itemName));
            continue;
        }
        // An item that waits for the answer state or the manual mode starts disabled.
        const bool enabled = row.itemEnabled == Enabled::Always || row.itemEnabled == Enabled::InQuestion;
        QAction* action = item(into, row.itemName, QString::fromUtf8(row.caption), enabled);
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
        m_commandItems[std::size_t(row.command)] = action;
        if (row.item)
            this->*row.item = action;
    }
    menumode->setCheckable(true);
    menumode->setChecked(true);
    menuspeakauto->setCheckable(true);
}

void メインフォーム::buildToolbar()
{
    Toolbar1 = new QToolBar(centralWidget());
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setFocusPolicy(Qt::NoFocus);
    auto* compact = new CompactToolbarStyle;
    compact->setParent(Toolbar1);
    Toolbar1->setStyle(compact);
    placeTwips(Toolbar1, 0, 0, 4590, 420);

    Buttons.fill(nullptr, lastToolbarPlace() + 1);
    for (int index = 1; index < int(Buttons.size()); ++index) {
        const DrillCommandRow* row = drillCommandAtButton(index);
        if (!row)
            continue;
        QAction* button = nullptr;
        if (!row->picture) {
            button = Toolbar1->addSeparator();
            // The separator is a widget of its own, which does not take its toolbar's style.
            Toolbar1->widgetForAction(button)->setStyle(Toolbar1->style());
        } else {
            button = Toolbar1->addAction(
                programIcon(QStringLiteral(":/drill/images/toolbar_%1.svg").arg(QString::fromUtf8(row->picture))),
                QString());
            button->setToolTip(QString::fromUtf8(row->toolTip));
            connect(button, &QAction::triggered, this, [this, index] { ToolbarDispatch(index); });
        }
        button->setObjectName(QStringLiteral("Buttons_%1").arg(index));
        Buttons[index] = button;
    }
    // Shown pressed while manual levelling is on; the program sets it, the click only asks.
    commandButton(DrillCommand::ToggleMode)->setCheckable(true);
}

void メインフォーム::offerSpeech()
{
    // The button's name stays what it does; the reason it is off is its tool tip and description.
    QAction* speak = commandButton(DrillCommand::SpeakWord);
    QWidget* speakButton = Toolbar1->widgetForAction(speak);
    speakButton->setAccessibleName(speak->toolTip());
    const QString unavailable = m_app.toolkit.speechUnavailable();
    if (unavailable.isEmpty())
        return;
    for (QAction* command : { menuspeak, menuspeakauto, speak }) {
        command->setEnabled(false);
        command->setToolTip(unavailable);
    }
    speakButton->setAccessibleDescription(unavailable);
    // A menu shows the tool tips of its items only when asked to.
    menustttei->setToolTipsVisible(true);
}

void メインフォーム::buildControls()
{
    buildLamps();
    buildQuestionControls();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);
    Command1->setFocus();
}

void メインフォーム::buildLamps()
{
    m_lightOn = picture(QStringLiteral(":/drill/images/lamp_on.svg"), QSize(32, 32), devicePixelRatioF());
    m_lightOff = picture(QStringLiteral(":/drill/images/lamp_off.svg"), QSize(32, 32), devicePixelRatioF());
    const int lampLefts[5] = { 120, 720, 1320, 1920, 2520 };
    for (int i = 0; i < 5; ++i) {
        auto* lamp = new QLabel(centralWidget());
        lamp->setObjectName(QStringLiteral("Image1_%1").arg(i));
        lamp->setAlignment(Qt::AlignCenter);
        placeTwips(lamp, lampLefts[i], 480, 495, 495);
        Image1[i] = lamp;
    }
}

// The question and the answer line, and beside them the buttons that go from one to the other.
void メインフォーム::buildQuestionControls()
{
    QWidget* client = centralWidget();
    Command1 = new QPushButton(QStringLiteral("答えの表示(&A)"), client);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("答えの表示"));
    // Return presses the button that has the focus, as Space does.
    Command1->setAutoDefault(true);
    placeTwips(Command1, 3120, 480, 1335, 615);

    Label1 = questionLine(client, "Label1");
    placeTwips(Label1, 120, 1080, 2895, 735);

    Command2 = verdictButton(client, "Command2", QStringLiteral("&YES!!"), QStringLiteral("答えが当たった"),
        QStringLiteral(":/drill/images/yes.svg"));
    placeTwips(Command2, 3120, 1200, 615, 615);
    Command3 = verdictButton(client, "Command3", QStringLiteral("&NO..."), QStringLiteral("答えが当たらなかった"),
        QStringLiteral(":/drill/images/no.svg"));
    placeTwips(Command3, 3840, 1200, 615, 615);

    Label2 = questionLine(client, "Label2");
    placeTwips(Label2, 120, 1920, 2895, 735);

    Command4 = new QPushButton(QStringLiteral("終了(&X)"), client);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("終了します"));
    Command4->setAutoDefault(true);
    placeTwips(Command4, 3120, 1920, 1335, 615);
}

// The counter and the time left in the status bar, the achievement bar above its right end.
void メインフォーム::buildStatusBar()
{
    StatusBar1 = new QStatusBar(centralWidget());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFont(gothic(12, true));
    placeTwips(StatusBar1, 0, 2940 - 255, 4590, 255);
    // The bar is exactly one line of its font high, so the panels are placed by hand, without the
    // bar's own spacing and frames, which would clip their text; a sunken line parts them.
    const int barHeight = StatusBar1->height();
    const int panelWidth = twips(1500);
    for (int panel = 1; panel <= 2; ++panel) {
        auto* label = new QLabel(StatusBar1);
        label->setObjectName(QStringLiteral("Panels_%1").arg(panel));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setContentsMargins(3, 0, 3, 0);
        Panels[panel] = label;
    }
    Panels[1]->setGeometry(0, 0, panelWidth, barHeight);
    auto* parting = new QFrame(StatusBar1);
    parting->setFrameShape(QFrame::VLine);
    parting->setFrameShadow(QFrame::Sunken);
    parting->setGeometry(panelWidth, 0, 2, barHeight);
    Panels[2]->setGeometry(panelWidth + 2, 0, StatusBar1->width() - panelWidth - 2, barHeight);

    ProgressBar1 = new QProgressBar(centralWidget());
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    placeTwips(ProgressBar1, 2880, 2760, 1695, 135);
    ProgressBar1->raise();
}

void メインフォーム::connectControls()
{
    auto handler = [this](std::function<void()> operation) {
        return [this, operation = std::move(operation)] { run(operation); };
    };
    connect(Command1, &QPushButton::clicked, this, handler([this] { ShowAnswer(); }));
    connect(Command2, &QToolButton::clicked, this, handler([this] { m_cycle.AnswerYes(); }));
    connect(Command3, &QToolButton::clicked, this, handler([this] { m_cycle.AnswerNo(); }));
    connect(Command4, &QPushButton::clicked, this, handler([this] { EndDrill(); }));

    for (const DrillCommandRow& row : drillCommands()) {
        if (QAction* item = commandItem(row.command))
            connect(item, &QAction::triggered, this, handler([this, command = row.command] { execute(command); }));
    }
    // F1 opens the help as the menu item does, without a mark in the menu itself.
    auto* helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("helpKey"));
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(helpKey);
    connect(helpKey, &QAction::triggered, this, [this] {
        if (memuhelp->isEnabled())
            memuhelp->trigger();
    });

    connect(Timer1, &QTimer::timeout, this, [this] { MinuteTick(); });

    // F2 reads the counter and the time left aloud; it changes nothing on screen, and no access key
    // or menu of the window takes it.
    auto* progressKey = new QAction(this);
    progressKey->setObjectName(QStringLiteral("tellProgress"));
    progressKey->setShortcut(Qt::Key_F2);
    addAction(progressKey);
    connect(progressKey, &QAction::triggered, this, handler([this] { tellProgress(); }));
}

} // namespace kuru::drill
