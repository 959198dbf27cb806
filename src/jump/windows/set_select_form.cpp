#include "set_select_form.h"

#include "accessibility.h"
#include "help_viewer.h"
#include "jump_run.h"
#include "jump_titles.h"
#include "placement.h"
#include "plain_text.h"
#include "set_list.h"
#include "toolkit.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kuru::jump {

form2::form2(JumpRun& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("form2"));
    addHelpKey(this, m_app.program, QString::fromUtf8(kGameHelpFile));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(titles::SetSelection));
    setWindowIcon(programIcon(QStringLiteral(":/jump/images/icon.svg")));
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

    Command1 = new QPushButton(QStringLiteral("選択終了(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // The first selection moves the focus here, so Enter must press it as in a dialog.
    Command1->setAutoDefault(true);
    placeTwips(Command1, 2280, 2400, 1335, 495);
    // Double-clicks anywhere in the list count, also on its empty part.
    m_sets = new SetList(m_app.program, List1, Command1, [this] { Command1Click(); });
    m_sets->setLogsRequired(false);
    showTextsPlain(this);
    nameControls(this, { { "List1", "問題集" } });
}

void form2::load()
{
    // Without a usable problem list the window still opens, empty, so the player can close it.
    const QString trouble = m_sets->fill();
    centreOnScreen(this);
    if (!trouble.isEmpty())
        m_app.toolkit.messageBox(trouble, Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
}

void form2::Command1Click()
{
    const std::optional<SetList::Chosen> chosen = m_sets->take(Icon::Critical, QStringLiteral("エラー"));
    if (!chosen)
        return;
    m_app.Module1.SetName = chosen->name;
    m_app.Module1.SetIndex = qint16(chosen->index);
    // A set the game window refused has been told why; the player chooses again here.
    if (!m_app.openGame())
        return;
    requestClose();
}

void form2::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::jump
