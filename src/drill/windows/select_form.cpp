#include "select_form.h"

#include "accessibility.h"
#include "drill_run.h"
#include "drill_titles.h"
#include "follow_deferred.h"
#include "placement.h"
#include "plain_text.h"
#include "set_list.h"
#include "toolkit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kuru::drill {

namespace {

const QString& windowTitleText()
{
    static const QString title = QString::fromUtf8(titles::SetSelection);
    return title;
}

} // namespace

問題の選択::問題の選択(DrillRun& app)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("問題の選択"));
    setWindowTitle(windowTitleText());
    setWindowIcon(programIcon(QStringLiteral(":/drill/images/icon.svg")));
    fixClientSizeTwips(this, 3765, 3570);

    Command1 = new QPushButton(QStringLiteral("選択終了(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(true);
    placeTwips(Command1, 2280, 3000, 1335, 495);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(gothic(9.75));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(List1, 120, 600, 3495, 1620);

    Label1 = new QLabel(QStringLiteral("↓　問題を選択してください。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(gothic(12, true));
    placeTwips(Label1, 120, 120, 3495, 375);

    Frame1 = new QGroupBox(QStringLiteral("学習時間"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 2280, 3495, 615);

    Option1[0] = new QRadioButton(QStringLiteral("無制限"), Frame1);
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    placeTwips(Option1[0], 240, 240, 855, 255);
    Option1[1] = new QRadioButton(QStringLiteral("5分間"), Frame1);
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    placeTwips(Option1[1], 1320, 240, 975, 255);
    Option2 = new QRadioButton(QStringLiteral("10分間"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    placeTwips(Option2, 2400, 240, 975, 255);
    Option1[0]->setChecked(true);

    setTabOrder(Command1, List1);
    setTabOrder(List1, Option1[0]);
    setTabOrder(Option1[0], Option1[1]);
    setTabOrder(Option1[1], Option2);

    m_sets = new SetList(m_app.program, List1, Command1, [this] { SelectSet(); });
    showTextsPlain(this);
    nameControls(this, { { "List1", "問題集" } });
    centreOnScreen(this);
}

void 問題の選択::load()
{
    // The problem list is expected; without it the user is told which file is missing and nothing
    // can be selected.
    const QString trouble = m_sets->fill();
    if (!trouble.isEmpty())
        m_app.toolkit.messageBox(trouble, Buttons::Ok, Icon::Critical, windowTitleText());
}

void 問題の選択::SelectSet()
{
    const std::optional<SetList::Chosen> chosen = m_sets->take(Icon::Information, windowTitleText());
    if (!chosen)
        return;
    // 問題.txt was reordered while this learner drilled in another copy: his files of that set wait
    // at their old place until that copy closes, and no set may take them meanwhile.
    const QString waiting = follow::deferredLogAt(chosen->index, m_app.Module1.UserName, m_sets->names());
    if (!waiting.isEmpty()) {
        m_app.toolkit.messageBox(
            QStringLiteral("%1さんの学習の記録「%2」は、ほかのクルミナさんで学習中の問題の記録として、"
                           "「問題.txt」の新しい並びの位置に移るのを待っています。あちらを終了してから選んでください。")
                .arg(m_app.Module1.UserName, waiting),
            Buttons::Ok, Icon::Information, windowTitleText());
        return;
    }
    m_app.Module1.SetName = chosen->name;
    m_app.Module1.SetIndex = qint16(chosen->index);
    m_app.Module1.TimeOption = Option1[0]->isChecked() ? 0 : Option1[1]->isChecked() ? 1 : 2;

    // A refused set: the drill window has told the user why; this window stays for another choice.
    if (!m_app.openDrill())
        return;
    requestClose();
}

void 問題の選択::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::drill
