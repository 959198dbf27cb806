// The login window: the user list read at every load and written at every close, registering,
// deleting and logging in, and the focus rule of the list.
#include "drill_harness.h"
#include "login_form.h"
#include "records.h"
#include "select_form.h"
#include "shared_folder.h"
#include "skip.h"
#include "title_form.h"
#include "window_driving.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kUserList = QStringLiteral("ログイン.txt");
const QString kAddPrompt = QStringLiteral("Wellcome !! Please enter Your name");
const QString kAddTitle = QStringLiteral("New entrance");
const QString kReadOnly = QStringLiteral("ファイルかフォルダーが書き込み禁止になっています"
                                         "（読み取り専用の共有フォルダー、書き込み禁止のUSBメモリなど）。");
const QString kDiskFull = QStringLiteral("ディスクがいっぱいか、ディスクに書き込めません。"
                                         "空きを作るか、ディスクをつなぎ直してから [再試行] を押してください。");

QString saveQuestion(const QString& reason)
{
    return QStringLiteral("ユーザー一覧（ログイン.txt）を保存できませんでした。\n") + reason
        + QStringLiteral(
            "\n[再試行] でもう一度保存します。[キャンセル] では、この画面での登録と削除は保存されません。");
}

} // namespace

class TestLogin : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    ログイン* open() { return &m_app->login.show(); }
    QListWidget* list() { return test::childOf<QListWidget>(m_app->login.get(), QStringLiteral("List1")); }
    QPushButton* button(const char* name)
    {
        return test::childOf<QPushButton>(m_app->login.get(), QString::fromLatin1(name));
    }
    QStringList entries() { return test::rowTexts(list()); }
    int selectedRow()
    {
        const auto selected = list()->selectedItems();
        return selected.isEmpty() ? -1 : list()->row(selected.first());
    }
    void doubleClick(int row) { test::doubleClickRow(list(), row); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void closeByFrame() { m_app->login.get()->close(); }
    void giveListFocus(Qt::FocusReason reason)
    {
        QFocusEvent focus(QEvent::FocusIn, reason);
        QApplication::sendEvent(list(), &focus);
    }
    void deleteUser(test::ScriptedToolkit& toolkit, Answer answer)
    {
        toolkit.expectMessage(QStringLiteral("本当に削除していいですか？"), QStringLiteral("Name Delete"),
            Buttons::YesNo, Icon::None, answer);
        click("Command2");
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\n"));
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    void loadListsUsersInFileOrderWithTheFirstSelected()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Hanako\"\r\n\"Taro\"\r\n\"Hanako\"\r\nJiro,Saburo\r\n"));
        ログイン* login = open();
        QCOMPARE(login->windowTitle(), QStringLiteral("クルミナさん Ver 1.50"));
        QCOMPARE(entries(), (QStringList { "Hanako", "Taro", "Hanako", "Jiro", "Saburo" }));
        QCOMPARE(selectedRow(), 0);
        QVERIFY(button("Command2")->isEnabled());
        QVERIFY(button("Command3")->isEnabled());
        QCOMPARE(login->focusWidget(), button("Command3"));
    }

    void missingOrEmptyListLeavesDeleteAndLoginDisabled_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }
    void missingOrEmptyListLeavesDeleteAndLoginDisabled()
    {
        QFETCH(bool, present);
        if (present)
            test::writeBytes(kUserList, QByteArray());
        open();
        QCOMPARE(list()->count(), 0);
        QVERIFY(!button("Command2")->isEnabled());
        QVERIFY(!button("Command3")->isEnabled());
        QVERIFY(button("Command1")->isEnabled());
        QVERIFY(button("Command4")->isEnabled());

        click("Command4");
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(kUserList), QByteArray());
        QVERIFY(test::fileExists(kUserList));
    }

    void enterRightAfterStartUpLogsInAsTheFirstUser()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        m_app->start();
        QVERIFY(m_app->splash.loaded());
        QVERIFY(m_app->login.loaded());
        QVERIFY(!m_app->login.get()->isVisible());

        m_app->program.handle([&] { m_app->splash.get()->Tick(); });
        QVERIFY(!m_app->splash.loaded());
        QVERIFY(m_app->login.get()->isVisible());

        QWidget* focused = m_app->login.get()->focusWidget();
        QCOMPARE(focused, button("Command3"));
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(m_app->Module1.UserName, QStringLiteral("Taro"));
        QVERIFY(!m_app->login.loaded());
        QVERIFY(m_app->selection.loaded());
        QVERIFY(m_app->selection.get()->isVisible());
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n")));
        QVERIFY(!m_app->program.ended());
    }

    void quitRightAfterStartUpWritesTheListAndEnds()
    {
        test::writeShiftJis(kUserList, QStringLiteral("Taro\r\n"));
        m_app->start();
        m_app->program.handle([&] { m_app->splash.get()->Tick(); });
        click("Command4");
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"Taro\"\r\n")));
    }

    void addedNamesAreSavedQuotedAndComeBackWhole()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"ゲスト\"\r\n"));
        open();
        m_toolkit->expectInput(kAddPrompt, kAddTitle, QStringLiteral("  Taro, Jr. "));
        click("Command1");
        m_toolkit->expectInput(kAddPrompt, kAddTitle, QStringLiteral("花子"));
        click("Command1");
        m_toolkit->expectInput(kAddPrompt, kAddTitle, QStringLiteral("花子"));
        click("Command1");
        m_toolkit->expectInput(kAddPrompt, kAddTitle, QString()); // cancelled
        click("Command1");
        QCOMPARE(selectedRow(), 0);
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"ゲスト\"\r\n")));

        closeByFrame();
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(kUserList),
            test::shiftJis(QStringLiteral("\"ゲスト\"\r\n\"  Taro, Jr. \"\r\n\"花子\"\r\n\"花子\"\r\n")));

        DrillApp again(*m_toolkit);
        again.login.load();
        auto* list1 = again.login.get()->findChild<QListWidget*>(QStringLiteral("List1"));
        QCOMPARE(list1->count(), 4);
        QCOMPARE(list1->item(1)->text(), QStringLiteral("  Taro, Jr. "));
    }

    void namesThatCannotFormAFileNameAreRefused_data()
    {
        const QString unfit = QStringLiteral("ユーザー名「%1」は、ファイル名にできない名前（/ や \\ や \" や制御文字、"
                                             "絵文字など Shift_JIS にない文字を含む、「.」「..」だけ、"
                                             "先頭が「:」）のため使えません。");
        const QString tooLong = QStringLiteral("ユーザー名「%1」は、長すぎてファイル名にできないため使えません。"
                                               "名前は全角で77文字（半角で233文字）までにしてください。");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("slash") << QStringLiteral("a/b") << unfit;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << unfit;
        QTest::newRow("dots") << QStringLiteral("..") << unfit;
        QTest::newRow("dot") << QStringLiteral(".") << unfit;
        QTest::newRow("leading colon") << QStringLiteral(":Taro") << unfit;
        QTest::newRow("control") << QStringLiteral("Ta\tro") << unfit;
        QTest::newRow("quote") << QStringLiteral("Ta\"ro") << unfit;
        QTest::newRow("outside code page 932") << QStringLiteral("Taro\U0001F600") << unfit;
        // "<name> 32767.log.lock.rmlock" must stay within 255 bytes.
        QTest::newRow("234 bytes") << QString(234, u'a') << tooLong;
        QTest::newRow("78 kanji") << QString(78, u'語') << tooLong;
    }
    void namesThatCannotFormAFileNameAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n"));
        open();
        m_toolkit->expectInput(kAddPrompt, kAddTitle, name);
        m_toolkit->expectMessage(message.arg(name), kAddTitle, Buttons::Ok, Icon::Information, Answer::Ok);
        click("Command1");
        QCOMPARE(m_toolkit->beeps, 1);
        QCOMPARE(entries(), QStringList { "Taro" });
        closeByFrame();
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"Taro\"\r\n")));
    }

    // Dots anywhere but alone, blanks alone, and names just short of the limit are names like any
    // other, registered exactly as typed.
    void namesWithDotsBlanksAndLongNamesAreRegistered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("three blanks") << QStringLiteral("   ");
        QTest::newRow("one blank") << QStringLiteral(" ");
        QTest::newRow("a full-width blank") << QStringLiteral("　");
        QTest::newRow("two dots inside") << QStringLiteral("Taro..Jr");
        QTest::newRow("three dots") << QStringLiteral("...");
        QTest::newRow("leading dots") << QStringLiteral("..Taro");
        QTest::newRow("233 bytes") << QString(233, u'a');
        QTest::newRow("77 kanji") << QString(77, u'語');
    }
    void namesWithDotsBlanksAndLongNamesAreRegistered()
    {
        QFETCH(QString, name);
        open();
        m_toolkit->expectInput(kAddPrompt, kAddTitle, name);
        click("Command1");
        QCOMPARE(m_toolkit->beeps, 0);
        QCOMPARE(entries(), QStringList { name });
        closeByFrame();
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(u'"' + name + QStringLiteral("\"\r\n")));

        // The next opening lists it as typed, and logging in with it names the user so.
        DrillApp again(*m_toolkit);
        again.login.show();
        auto* list1 = again.login.get()->findChild<QListWidget*>(QStringLiteral("List1"));
        QCOMPARE(test::rowTexts(list1), QStringList { name });
        QTest::mouseClick(again.login.get()->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
        QCOMPARE(again.Module1.UserName, name);
        QVERIFY(again.selection.loaded());
    }

    void deleteAsksAndFrameCloseWritesTheListWithoutTheUser()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        test::writeShiftJis(QStringLiteral("Taro 0.log"), QStringLiteral("2\r\n"));
        open();
        deleteUser(*m_toolkit, Answer::No);
        QCOMPARE(entries(), (QStringList { "Taro", "Hanako" }));
        QCOMPARE(selectedRow(), 0);

        deleteUser(*m_toolkit, Answer::Yes);
        QCOMPARE(entries(), QStringList { "Hanako" });
        QCOMPARE(selectedRow(), -1);
        QVERIFY(button("Command2")->isEnabled());
        QVERIFY(button("Command3")->isEnabled());

        // No selection after a deletion: login and delete only beep.
        click("Command3");
        click("Command2");
        QCOMPARE(m_toolkit->beeps, 2);
        QVERIFY(m_app->login.loaded());
        QVERIFY(!m_app->selection.loaded());

        closeByFrame();
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"Hanako\"\r\n")));
        QVERIFY(test::fileExists(QStringLiteral("Taro 0.log")));
    }

    void deletingTheLastUserDisablesUntilTheListGetsTheFocusWithASelection()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n"));
        ログイン* login = open();
        deleteUser(*m_toolkit, Answer::Yes);
        QVERIFY(!button("Command2")->isEnabled());
        QVERIFY(!button("Command3")->isEnabled());

        m_toolkit->expectInput(kAddPrompt, kAddTitle, QStringLiteral("Jiro"));
        click("Command1");
        QVERIFY(!button("Command3")->isEnabled());

        // A double-click while login is disabled does nothing.
        doubleClick(0);
        QCOMPARE(selectedRow(), 0);
        QVERIFY(m_app->login.loaded());
        QVERIFY(!m_app->selection.loaded());

        list()->clearSelection();
        list()->setCurrentRow(-1);
        giveListFocus(Qt::TabFocusReason);
        QVERIFY(!button("Command3")->isEnabled());

        list()->setCurrentRow(0);
        giveListFocus(Qt::TabFocusReason);
        QVERIFY(button("Command2")->isEnabled());
        QVERIFY(button("Command3")->isEnabled());
        QCOMPARE(login->focusWidget(), button("Command3"));

        click("Command3");
        QCOMPARE(m_app->Module1.UserName, QStringLiteral("Jiro"));
    }

    void aClickThatGivesTheListTheFocusIsJudgedByTheSelectionAfterIt()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        open();
        deleteUser(*m_toolkit, Answer::Yes); // leaves no selection
        const QPoint onHanako = test::rowCentre(list(), 0);
        giveListFocus(Qt::MouseFocusReason);
        QVERIFY(button("Command3")->isEnabled()); // not judged yet
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, onHanako);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, onHanako);
        QCOMPARE(selectedRow(), 0);
        QVERIFY(button("Command3")->isEnabled());
        QCOMPARE(m_app->login.get()->focusWidget(), button("Command3"));
    }

    // The list holding the focus without a selection (after a deletion, then a Tab into it) has
    // 削除 and ログイン off; the name chosen next, by mouse or by key, brings them back.
    void aNameChosenWhileTheListHasTheFocusEnablesLogIn_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click on a name") << false;
        QTest::newRow("arrow key") << true;
    }
    void aNameChosenWhileTheListHasTheFocusEnablesLogIn()
    {
        QFETCH(bool, byKey);
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        ログイン* login = open();
        QVERIFY(QTest::qWaitForWindowActive(login));
        list()->clearSelection();
        list()->setCurrentRow(-1);
        list()->setFocus(Qt::TabFocusReason);
        QCOMPARE(selectedRow(), -1);
        QCOMPARE(login->focusWidget(), list());
        QVERIFY(!button("Command3")->isEnabled());
        QVERIFY(!button("Command2")->isEnabled());

        if (byKey) {
            QTest::keyClick(list(), Qt::Key_Down);
        } else {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, test::rowCentre(list(), 1));
            QCOMPARE(selectedRow(), 1);
        }
        QVERIFY(selectedRow() >= 0);
        QVERIFY(button("Command2")->isEnabled());
        QVERIFY(button("Command3")->isEnabled());
        QCOMPARE(login->focusWidget(), button("Command3"));
        const QString chosen = list()->item(selectedRow())->text();
        click("Command3");
        QCOMPARE(m_app->Module1.UserName, chosen);
        QVERIFY(m_app->selection.loaded());
    }

    // A click below the names hits none: the name selected stays selected, the list receiving the
    // focus with it moves the focus on to ログイン, and Enter logs in as that user.
    void aClickBelowTheNamesKeepsTheSelection_data()
    {
        QTest::addColumn<int>("clickedFirst"); // -1: the first name, as the load selected it
        QTest::addColumn<QString>("user");
        QTest::newRow("the name selected at the load") << -1 << "Taro";
        QTest::newRow("a name clicked before") << 1 << "ゲスト";
    }
    void aClickBelowTheNamesKeepsTheSelection()
    {
        QFETCH(int, clickedFirst);
        QFETCH(QString, user);
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"ゲスト\"\r\n\"Hanako\"\r\n"));
        ログイン* login = open();
        QVERIFY(QTest::qWaitForWindowActive(login));
        if (clickedFirst >= 0)
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, test::rowCentre(list(), clickedFirst));
        const QPoint belowTheNames(10, list()->viewport()->height() - 5);
        QVERIFY(!list()->itemAt(belowTheNames));

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, belowTheNames);

        QCOMPARE(list()->selectedItems().size(), 1);
        QCOMPARE(list()->selectedItems().first()->text(), user);
        QVERIFY(button("Command2")->isEnabled());
        QVERIFY(button("Command3")->isEnabled());
        QCOMPARE(login->focusWidget(), button("Command3"));
        QTest::keyClick(login->focusWidget(), Qt::Key_Return);
        QCOMPARE(m_app->Module1.UserName, user);
        QVERIFY(m_app->selection.loaded());
    }

    void doubleClickLogsInWithTheClickedUser()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        open();
        doubleClick(1);
        QCOMPARE(m_app->Module1.UserName, QStringLiteral("Hanako"));
        QVERIFY(!m_app->login.loaded());
        QVERIFY(m_app->selection.loaded());
    }

    // A double-click anywhere on the list, the blank part below the names too, logs in as the user
    // selected while ログイン is enabled, as the set lists choose their set; with ログイン off it does
    // nothing.
    void aDoubleClickBelowTheNamesLogsInWhileLogInIsEnabled_data()
    {
        QTest::addColumn<int>("clickedFirst"); // -1: the first name, as the load selected it
        QTest::addColumn<bool>("deletedFirst"); // a deletion leaves no name selected, ログイン off
        QTest::addColumn<QString>("user"); // empty: nobody logs in
        QTest::newRow("the name selected at the load") << -1 << false << "Taro";
        QTest::newRow("a name clicked before") << 2 << false << "Hanako";
        QTest::newRow("no name selected after a deletion") << -1 << true << "";
    }
    void aDoubleClickBelowTheNamesLogsInWhileLogInIsEnabled()
    {
        QFETCH(int, clickedFirst);
        QFETCH(bool, deletedFirst);
        QFETCH(QString, user);
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"ゲスト\"\r\n\"Hanako\"\r\n"));
        ログイン* login = open();
        QVERIFY(QTest::qWaitForWindowActive(login));
        if (clickedFirst >= 0)
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, test::rowCentre(list(), clickedFirst));
        if (deletedFirst)
            deleteUser(*m_toolkit, Answer::Yes);
        const QPoint belowTheNames(10, list()->viewport()->height() - 5);
        QVERIFY(!list()->itemAt(belowTheNames));

        test::doubleClickAt(list(), belowTheNames);

        if (user.isEmpty()) {
            QVERIFY(!button("Command3")->isEnabled());
            QVERIFY(m_app->login.loaded());
            QVERIFY(!m_app->selection.loaded());
            QVERIFY(m_app->Module1.UserName.isEmpty());
        } else {
            QCOMPARE(m_app->Module1.UserName, user);
            QVERIFY(!m_app->login.loaded());
            QVERIFY(m_app->selection.loaded());
        }
    }

    // A registration that cannot be saved is not lost without a word: the reason, and 再試行 until
    // the folder takes the list again (here the failure is gone by the retry), or キャンセル.
    void aListThatCannotBeSavedSaysWhyAndOffersRetry_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QList<int>>("answers"); // to each question in turn: 1 retry, 0 cancel
        QTest::addColumn<bool>("saved");
        const QString readOnly = kReadOnly;
        const QString full = kDiskFull;
        QTest::newRow("write-protected, retried")
            << int(failure::PermissionDenied) << readOnly << QList<int> { 1 } << true;
        QTest::newRow("full disk, retried") << int(failure::DiskNotReady) << full << QList<int> { 1 } << true;
        QTest::newRow("full disk, retried twice") << int(failure::DiskNotReady) << full << QList<int> { 1, 1 } << true;
        QTest::newRow("full disk, cancelled") << int(failure::DiskNotReady) << full << QList<int> { 0 } << false;
        QTest::newRow("write-protected, retried, then cancelled")
            << int(failure::PermissionDenied) << readOnly << QList<int> { 1, 0 } << false;
    }
    void aListThatCannotBeSavedSaysWhyAndOffersRetry()
    {
        QFETCH(int, number);
        QFETCH(QString, reason);
        QFETCH(QList<int>, answers);
        QFETCH(bool, saved);
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n"));
        open();
        m_toolkit->expectInput(kAddPrompt, kAddTitle, QStringLiteral("Jiro"));
        click("Command1");
        // Each save reads the list afresh under its lock, then writes it: every write fails until
        // the last retry.
        for (int attempt = 0; attempt < answers.size(); ++attempt)
            FileFaults::failAt(FileOp::Close, 3 + 2 * attempt, number);
        for (const int answer : answers)
            m_toolkit->expectMessage(saveQuestion(reason), QStringLiteral("クルミナさん Ver 1.50"),
                Buttons::RetryCancel, Icon::Critical, answer ? Answer::Retry : Answer::Cancel);

        click("Command3");

        QCOMPARE(m_app->Module1.UserName, QStringLiteral("Taro"));
        QVERIFY(m_app->selection.loaded());
        QVERIFY(!m_app->program.ended());
        QCOMPARE(test::readBytes(kUserList),
            test::shiftJis(saved ? QStringLiteral("\"Taro\"\r\n\"Jiro\"\r\n") : QStringLiteral("\"Taro\"\r\n")));
    }

    // Where nothing can be written (a share mounted read-only, a locked stick), a list that the
    // window left as the file holds it loses nothing when its rewrite fails: no message. A list
    // the window changed still asks.
    void aFailedRewriteOfAnUnchangedListSaysNothing_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        QTest::newRow("unchanged, write-protected") << int(failure::PermissionDenied) << "none" << false;
        QTest::newRow("unchanged, full disk") << int(failure::DiskNotReady) << "none" << false;
        QTest::newRow("a name added") << int(failure::PermissionDenied) << "add" << true;
        QTest::newRow("a name deleted") << int(failure::PermissionDenied) << "delete" << true;
        QTest::newRow("a name added and deleted again") << int(failure::PermissionDenied) << "add and delete" << false;
    }
    void aFailedRewriteOfAnUnchangedListSaysNothing()
    {
        QFETCH(int, number);
        QFETCH(QString, change);
        QFETCH(bool, asked);
        const QByteArray before = test::shiftJis(QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        test::writeBytes(kUserList, before);
        open();
        if (change.startsWith(u"add")) {
            m_toolkit->expectInput(kAddPrompt, kAddTitle, QStringLiteral("Jiro"));
            click("Command1");
        }
        if (change.endsWith(u"delete")) {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, test::rowCentre(list(), list()->count() - 1));
            deleteUser(*m_toolkit, Answer::Yes);
        }
        FileFaults::failAt(FileOp::Close, 3, number);
        if (asked)
            m_toolkit->expectMessage(saveQuestion(number == failure::DiskNotReady ? kDiskFull : kReadOnly),
                QStringLiteral("クルミナさん Ver 1.50"), Buttons::RetryCancel, Icon::Critical, Answer::Cancel);

        click("Command4");

        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(kUserList), before);
    }

    void anUnreadableListIsReportedAndNotOverwritten()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n"));
        FileFaults::failAt(FileOp::Open, 1, failure::DiskNotReady);
        m_toolkit->expectMessage(QStringLiteral("ユーザー一覧（ログイン.txt）を読み込めませんでした。(71)\n"
                                                "この一覧への変更は保存されません。"),
            QStringLiteral("クルミナさん Ver 1.50"), Buttons::Ok, Icon::Critical, Answer::Ok);
        open();
        QCOMPARE(list()->count(), 0);
        QVERIFY(!button("Command3")->isEnabled());
        click("Command4");
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"Taro\"\r\n")));
    }

    void aListThatIsNoFileOrTooLargeIsNamedAndKept_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<int>("failure");
        QTest::newRow("a named pipe") << true << int(failure::PathFileAccess);
        QTest::newRow("a 1 GB file") << false << int(failure::TooLarge);
    }

    // Read before, a pipe held the window in its load for good and a huge list took all memory.
    void aListThatIsNoFileOrTooLargeIsNamedAndKept()
    {
        QFETCH(bool, pipe);
        QFETCH(int, failure);
        if (pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(kUserList).constData(), 0666), 0);
        } else {
            QFile huge(kUserList);
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
        }
        m_toolkit->expectMessage(
            refusedFileText(kUserList, failure) + QStringLiteral("\nこの一覧への変更は保存されません。"),
            QStringLiteral("クルミナさん Ver 1.50"), Buttons::Ok, Icon::Critical, Answer::Ok);
        open();
        QCOMPARE(list()->count(), 0);
        click("Command4");
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(QFileInfo(kUserList).isFile(), !pipe);
        QCOMPARE(QFileInfo(kUserList).size(), pipe ? 0 : qint64(1) << 30);
    }

    // A list that another account made a link to a file of theirs is neither read nor written
    // through: what it leads to is not the class's list, and a save would land in their file.
    void aListThatIsAnotherAccountsLinkIsRefused()
    {
        QTemporaryDir outside;
        const QString theirs = outside.filePath(QStringLiteral("theirs.txt"));
        test::writeShiftJis(theirs, QStringLiteral("\"Taro\"\n"));
        QVERIFY(QFile::link(theirs, kUserList));
        if (::lchown(QFile::encodeName(kUserList).constData(), 65534, 65534) != 0)
            KURU_SKIP("a link of another account needs lchown, which only root may do here");
        m_toolkit->expectMessage(refusedFileText(kUserList, failure::PathFileAccess)
                + QStringLiteral("\nこの一覧への変更は保存されません。"),
            QStringLiteral("クルミナさん Ver 1.50"), Buttons::Ok, Icon::Critical, Answer::Ok);
        open();
        QCOMPARE(list()->count(), 0);
        click("Command4");
        QVERIFY(m_app->program.endedNaturally());
        QCOMPARE(test::readBytes(theirs), test::shiftJis(QStringLiteral("\"Taro\"\n")));
        QVERIFY(QFileInfo(kUserList).isSymLink());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
