#include "login_form.h"

#include "accessibility.h"
#include "drill_run.h"
#include "drill_titles.h"
#include "list_clicks.h"
#include "lock_file.h"
#include "name_rules.h"
#include "placement.h"
#include "problem_list.h"
#include "records.h"
#include "save_retry.h"
#include "shared_folder.h"
#include "toolkit.h"
#include "user_names.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>

namespace kuru::drill {

namespace {

// Where a list entry read from the file stood in it; entries added in this window have none.
constexpr int kLoadedPosition = Qt::UserRole;

const QString& windowTitleText()
{
    static const QString title = QString::fromUtf8(titles::Login);
    return title;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter presses the button that has the focus, not a default button of the window.
    button->setAutoDefault(true);
    placeTwips(button, left, top, 1215, 495);
    return button;
}

} // namespace

ログイン::ログイン(DrillRun& app)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("ログイン"));
    setWindowTitle(windowTitleText());
    setWindowIcon(programIcon(QStringLiteral(":/drill/images/icon.svg")));
    fixClientSizeTwips(this, 3270, 3060);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(gothic(12));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(List1, 120, 240, 1695, 2460);

    Command3 = makeButton(this, "Command3", QStringLiteral("ログイン(&S)"), 1920, 240);
    Command2 = makeButton(this, "Command2", QStringLiteral("削除(&D)"), 1920, 960);
    Command1 = makeButton(this, "Command1", QStringLiteral("新規登録(&N)"), 1920, 1680);
    Command4 = makeButton(this, "Command4", QStringLiteral("終了(&X)"), 1920, 2400);

    setTabOrder(Command3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);
    setTabOrder(Command4, List1);

    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);

    m_app.program.connect(Command1, &QPushButton::clicked, this, [this] { AddUser(); });
    m_app.program.connect(Command2, &QPushButton::clicked, this, [this] { DeleteUser(); });
    m_app.program.connect(Command3, &QPushButton::clicked, this, [this] { LogIn(); });
    m_app.program.connect(Command4, &QPushButton::clicked, this, [this] { requestClose(); });
    // The list keeps the focus after a click on its empty part with no name selected, or an arrow
    // key: a name selected then counts as the list receiving the focus with that selection.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (List1->hasFocus() && !m_focusByMouse && selectedIndex() >= 0 && !Command3->isEnabled())
            m_app.program.handle([this] { ListGotFocus(); });
    });
    nameControls(this, { { "List1", "ユーザー" } });
    centreOnScreen(this);
}

void ログイン::load()
{
    m_listReadFailed = false;
    m_loadedNames.clear();
    UserListFile list;
    try {
        list = readUserList();
    } catch (const FileFailure& failure) {
        // A missing list just means no user yet; a list that is there but unreadable is kept as it
        // is rather than replaced by an empty one when the window closes.
        if (failure.number != failure::FileNotFound) {
            m_listReadFailed = true;
            const QString refused = refusedFileText(QString::fromUtf8(kUserListFile), failure.number);
            m_app.toolkit.messageBox(
                (refused.isEmpty()
                        ? QStringLiteral("ユーザー一覧（ログイン.txt）を読み込めませんでした。(%1)").arg(failure.number)
                        : refused)
                    + QStringLiteral("\nこの一覧への変更は保存されません。"),
                Buttons::Ok, Icon::Critical, windowTitleText());
        }
        list = {};
    }
    m_loadedNames = list.bytes;
    for (int i = 0; i < list.names.size(); ++i) {
        auto* item = new QListWidgetItem(list.names[i], List1);
        item->setData(kLoadedPosition, i);
    }
    if (List1->count() > 0)
        List1->setCurrentRow(0);
    else
        enableUserButtons(false);
    Command3->setFocus();
}

void ログイン::unload()
{
    if (m_listReadFailed)
        return;
    UserListChanges changes;
    changes.loaded = m_loadedNames;
    for (int i = 0; i < List1->count(); ++i) {
        const QVariant position = List1->item(i)->data(kLoadedPosition);
        if (position.isValid())
            changes.kept << position.toInt();
        else
            changes.added << List1->item(i)->text();
    }
    const QString unsaved = QStringLiteral("[再試行] でもう一度保存します。[キャンセル] では、この画面での登録と削除は"
                                           "保存されません。");
    try {
        runWithRetry(
            [&] {
                // Another copy saving its list holds the lock only for a moment; one that holds it
                // longer is asked about rather than waited for, so the window never hangs.
                while (!saveUserListChanges(changes)) {
                    if (m_app.toolkit.messageBox(
                            QStringLiteral(
                                "ほかのクルミナさんがユーザー一覧（ログイン.txt）を保存中のため、保存できません。\n")
                                + unsaved,
                            Buttons::RetryCancel, Icon::Critical, windowTitleText())
                        != Answer::Retry)
                        return;
                }
            },
            [&](int number) {
                return m_app.toolkit.messageBox(QStringLiteral("ユーザー一覧（ログイン.txt）を保存できませんでした。\n")
                               + saveFailureReason(number) + u'\n' + unsaved,
                           Buttons::RetryCancel, Icon::Critical, windowTitleText())
                    == Answer::Retry;
            });
    } catch (const FileFailure& failure) {
        const QString refused = refusedFileText(QString::fromUtf8(kUserListFile), failure.number);
        m_app.toolkit.messageBox(refused.isEmpty()
                ? QStringLiteral("ユーザー一覧（ログイン.txt）を保存できませんでした。(%1)").arg(failure.number)
                : QStringLiteral("ユーザー一覧を保存できませんでした。") + refused,
            Buttons::Ok, Icon::Critical, windowTitleText());
    } catch (const LockBlocked& blocked) {
        // No copy can ever take such a lock: said once, not offered again and again.
        m_app.toolkit.messageBox(blocked.text, Buttons::Ok, Icon::Critical, windowTitleText());
    }
}

void ログイン::AddUser()
{
    const QString name
        = m_app.toolkit.inputBox(QStringLiteral("Wellcome !! Please enter Your name"), QStringLiteral("New entrance"));
    if (name.isEmpty())
        return;
    if (!isSafeUserName(name)) {
        m_app.toolkit.beep();
        m_app.toolkit.messageBox(
            refusedUserNameText(name), Buttons::Ok, Icon::Information, QStringLiteral("New entrance"));
        return;
    }
    List1->addItem(name);
}

void ログイン::DeleteUser()
{
    const int index = selectedIndex();
    // Nothing to delete: answered like a login without a selection.
    if (index < 0) {
        m_app.toolkit.beep();
        return;
    }
    if (m_app.toolkit.messageBox(
            QStringLiteral("本当に削除していいですか？"), Buttons::YesNo, Icon::None, QStringLiteral("Name Delete"))
        != Answer::Yes)
        return;
    delete List1->takeItem(index);
    List1->clearSelection();
    List1->setCurrentRow(-1);
    if (List1->count() == 0)
        enableUserButtons(false);
}

void ログイン::LogIn()
{
    const int index = selectedIndex();
    if (index < 0) {
        m_app.toolkit.beep();
        return;
    }
    const QString name = List1->item(index)->text();
    // A name put into the list file by hand becomes a file name too: refused here, not at the drill.
    if (!isSafeNamePart(name)) {
        m_app.toolkit.beep();
        m_app.toolkit.messageBox(refusedUserNameText(name), Buttons::Ok, Icon::Information, windowTitleText());
        return;
    }
    m_app.Module1.UserName = name;
    requestClose();
    m_app.showSelection();
}

void ログイン::ListGotFocus()
{
    if (List1->count() == 0 || selectedIndex() < 0) {
        enableUserButtons(false);
        return;
    }
    enableUserButtons(true);
    Command3->setFocus();
}

int ログイン::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

void ログイン::enableUserButtons(bool enabled)
{
    Command2->setEnabled(enabled);
    Command3->setEnabled(enabled);
}

bool ログイン::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click logs in wherever it hits the list, on a name or on the blank part below the
    // names, as the set lists choose their set: the list's own signal knows only clicks on a name.
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        m_app.program.handle([this] {
            if (Command3->isEnabled())
                LogIn();
        });
    if (watched == List1->viewport() && hitsNoEntry(List1, event))
        return true;
    if (watched == List1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click is judged by the selection after it, so clicking a name is enough to log in with it.
        if (reason == Qt::MouseFocusReason)
            m_focusByMouse = true;
        else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_app.program.handle([this] { ListGotFocus(); });
    } else if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease && m_focusByMouse) {
        m_focusByMouse = false;
        m_app.program.handle([this] { ListGotFocus(); });
    }
    return QWidget::eventFilter(watched, event);
}

void ログイン::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::drill
