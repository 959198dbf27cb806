// Return and Enter press the focused button in every window of both programs, as Space does.
#include "about_form.h"
#include "accessibility.h"
#include "drill_app.h"
#include "fake_drill_view.h"
#include "game_form.h"
#include "help_viewer.h"
#include "jump_app.h"
#include "last_form.h"
#include "login_form.h"
#include "main_form.h"
#include "question_cycle.h"
#include "range_dialog.h"
#include "records.h"
#include "score_form.h"
#include "scripted_toolkit.h"
#include "select_form.h"
#include "set_select_form.h"
#include "splash_form.h"
#include "test_files.h"
#include "title_form.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kuru;

namespace {

// The buttons of a window that the keyboard reaches: every button a Tab can land on, options
// (which Return does not choose) and the inner parts of composite controls left out.
QList<QAbstractButton*> keyboardButtons(QWidget* window)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if ((button->focusPolicy() & Qt::TabFocus) && !button->isCheckable() && isAccessibleControl(button))
            found << button;
    return found;
}

// Each button, alone with the key: its handlers are cut off, so a press cannot close the window
// under the check, and it is enabled whatever state the window is in.
QStringList buttonsDeafToReturn(QWidget* window)
{
    QStringList deaf;
    for (QAbstractButton* button : keyboardButtons(window)) {
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            button->setEnabled(true);
            QSignalSpy pressed(button, &QAbstractButton::clicked);
            QTest::keyClick(button, key);
            if (pressed.count() != 1)
                deaf << QStringLiteral("%1/%2 (%3)")
                            .arg(window->objectName(), button->objectName(),
                                key == Qt::Key_Return ? QStringLiteral("Return") : QStringLiteral("Enter"));
        }
    }
    return deaf;
}

} // namespace

class TestReturnKey : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
    std::unique_ptr<test::ScriptedToolkit> m_toolkit;

    void checkWindow(QWidget* window, int atLeast)
    {
        QVERIFY(window);
        QVERIFY2(keyboardButtons(window).size() >= atLeast, qPrintable(window->objectName()));
        const QStringList deaf = buttonsDeafToReturn(window);
        QVERIFY2(deaf.isEmpty(), qPrintable(deaf.join(u", ")));
    }

private Q_SLOTS:
    void init()
    {
        FileFaults::reset();
        m_dir = std::make_unique<test::FreshWorkDir>();
        m_toolkit = std::make_unique<test::ScriptedToolkit>(test::ScriptedToolkit::Answering);
    }
    void cleanup()
    {
        m_toolkit.reset();
        m_dir.reset();
    }

    void everyDrillButtonAnswersReturn()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("単語テスト\r\n"));
        test::writeShiftJis(
            QStringLiteral("単語テスト.csv"), QStringLiteral("word,意味\r\napple,りんご\r\nbook,本\r\n"));
        test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"たろう\"\r\n"));
        test::writeShiftJis(QStringLiteral("たろう 0.log"), QStringLiteral("2\r\n2\r\n2\r\n"));
        test::writeShiftJis(QStringLiteral("クルミナさん.hlp"),
            QStringLiteral(".title クルミナさん ヘルプ\r\n.topic はじめに\r\n本文です。\r\n"));
        drill::DrillApp app(*m_toolkit);
        app.Module1.UserName = QStringLiteral("たろう");
        app.Module1.SetName = QStringLiteral("単語テスト");
        app.Module1.SetIndex = 0;

        checkWindow(&app.login.load(), 4);
        checkWindow(&app.selection.load(), 1);
        checkWindow(&app.drill.load(), 4);
        {
            // Confirming stores the range through the drill window's question cycle; a stand-in serves here.
            test::FakeDrillView cycleView;
            drill::QuestionCycle cycle(*app.drillData, app.Module1, *m_toolkit, cycleView);
            drill::範囲設定 range(app, cycle);
            checkWindow(&range, 1);
        }
        checkWindow(&app.about.load(), 2);
        QVERIFY(openHelpViewer(QStringLiteral("クルミナさん.hlp"), 11));
        checkWindow(currentHelpViewer(), 1);
        delete currentHelpViewer();
        checkWindow(&app.result.load(), 1);
    }

    void everyGameButtonAnswersReturn()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("単語テスト\r\n"));
        jump::JumpApp app(*m_toolkit);
        app.Module1.SetName = QStringLiteral("単語テスト");
        app.Module1.SetIndex = 0;
        checkWindow(&app.selection.load(), 1);
        checkWindow(&app.highScores.load(), 2);
    }
};

QTEST_MAIN(TestReturnKey)
#include "tst_return_key.moc"
