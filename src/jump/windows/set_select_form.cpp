#include "set_select_form.h"

#include "accessibility.h"
#include "game_form.h"
#include "jump_app.h"
#include "jump_titles.h"
#include "placement.h"
#include "plain_text.h"
#include "problem_list.h"
#include "records.h"
#include "toolkit.h"
#include "word_table.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kuru::jump {

form2::form2(JumpApp& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("form2"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(titles::SetSelection));
    setWindowIcon(QIcon(QStringLiteral(":/jump/images/icon.svg")));
    fixClientSizeTwips(this, 3765, 3000);

    Label1 = new QLabel(QStringLiteral("↓　問題を選択してください。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(gothic(12, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(Label1, 120, 120, 3495, 375);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(gothic(9.75));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(List1, 120, 600, 3495, 1620);
    // A selection change is the list's click, by mouse or by keyboard alike.
    m_app.program.connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1Click(); });
    // Double-clicks anywhere in the list count, also on its empty part.
    List1->viewport()->installEventFilter(this);
    List1->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("選択終了(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // The first selection moves the focus here, so Enter must press it as in a dialog.
    Command1->setAutoDefault(true);
    placeTwips(Command1, 2280, 2400, 1335, 495);
    m_app.program.connect(Command1, &QPushButton::clicked, this, [this] { Command1Click(); });
    showTextsPlain(this);
    nameControls(this, { { "List1", "問題集" } });
}

void form2::load()
{
    // Without a usable problem list the window still opens, empty, so the player can close it.
    const ProblemList problems = readProblemList();
    List1->addItems(problems.sets);
    List1->clearSelection();
    Command1->setEnabled(false);
    centreOnScreen(this);
    if (!problems.trouble.isEmpty())
        m_app.toolkit.messageBox(problems.trouble, Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
}

int form2::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

void form2::List1Click()
{
    if (Command1->isEnabled())
        return;
    Command1->setEnabled(true);
    Command1->setFocus();
}

void form2::Command1Click()
{
    const int index = selectedIndex();
    if (index < 0) {
        m_app.toolkit.beep();
        return;
    }
    const QString name = List1->item(index)->text();
    // The name becomes the word list's file name: one that leads out of the working folder is refused.
    if (!isSafeNamePart(name)) {
        m_app.toolkit.beep();
        m_app.toolkit.messageBox(
            QStringLiteral("問題名「%1」はファイル名に使えないため、この問題は選べません。").arg(name), Buttons::Ok,
            Icon::Critical, QStringLiteral("エラー"));
        return;
    }
    m_app.Module1.SetName = name;
    m_app.Module1.SetIndex = qint16(index);
    // Loaded hidden first: a window whose load refused the set is never shown.
    m_app.game.load();
    if (m_app.game.get() && m_app.game.get()->loadRefused()) {
        // The game window has told why; the player chooses again here.
        m_app.game.close();
        return;
    }
    if (m_app.game.loaded())
        m_app.game.show();
    requestClose();
}

void form2::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

bool form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        m_app.program.handle([this] { Command1Click(); });
    // With nothing selected yet, the first arrow key selects the first entry rather than the
    // one after the list's unseen current row.
    if (watched == List1 && event->type() == QEvent::KeyPress && selectedIndex() < 0 && List1->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            List1->setCurrentRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kuru::jump
