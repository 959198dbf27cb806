// Every control of every window of both programs has an accessible name, and the lines whose text
// changes are named by their role while still offering what they show.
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

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace kuru;

namespace {

QString accessibleText(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

// The controls of a window that a screen reader could not name.
QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (isAccessibleControl(widget) && accessibleText(widget, QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(
                widget->objectName(), QString::fromUtf8(widget->metaObject()->className()));
    }
    return unnamed;
}

QWidget* control(QWidget* window, const char* name)
{
    auto* found = window->findChild<QWidget*>(QString::fromUtf8(name));
    if (!found)
        qWarning("no control %s in %s", name, qPrintable(window->objectName()));
    return found;
}

void writeDrillFiles()
{
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("単語テスト\r\n"));
    test::writeShiftJis(QStringLiteral("単語テスト.csv"), QStringLiteral("word,意味\r\napple,りんご\r\nbook,本\r\n"));
    test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"たろう\"\r\n"));
    test::writeShiftJis(QStringLiteral("たろう 0.log"), QStringLiteral("2\r\n2\r\n2\r\n"));
    test::writeShiftJis(QStringLiteral("格言.txt"), QStringLiteral("継続は力なり\r\n"));
    test::writeShiftJis(QStringLiteral("クルミナさん.hlp"),
        QStringLiteral(".title クルミナさん ヘルプ\r\n.topic はじめに\r\n.keywords 概要\r\n本文です。\r\n"));
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
    std::unique_ptr<test::ScriptedToolkit> m_toolkit;

    void checkNamed(QWidget* window)
    {
        QVERIFY(window);
        const QStringList unnamed = unnamedControls(window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") + unnamed.join(u", ")));
    }

private Q_SLOTS:
    void init()
    {
        FileFaults::reset();
        m_dir = std::make_unique<test::FreshWorkDir>();
        m_toolkit = std::make_unique<test::ScriptedToolkit>();
        m_toolkit->randomFallback = [] { return 0.0; };
    }
    void cleanup()
    {
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        m_toolkit.reset();
        m_dir.reset();
    }

    void captionsLoseTheirAccessKeyMark_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("marked letter") << QStringLiteral("答えの表示(&A)") << QStringLiteral("答えの表示");
        QTest::newRow("marked letter inside") << QStringLiteral("ｼｽﾃﾑ情報(&S)...") << QStringLiteral("ｼｽﾃﾑ情報...");
        QTest::newRow("leading mark") << QStringLiteral("&YES!!") << QStringLiteral("YES!!");
        QTest::newRow("doubled mark") << QStringLiteral("Q&&A") << QStringLiteral("Q&A");
        QTest::newRow("no mark") << QStringLiteral("OK") << QStringLiteral("OK");
        QTest::newRow("trailing mark") << QStringLiteral("終了&") << QStringLiteral("終了");
        QTest::newRow("parenthesis without mark") << QStringLiteral("5分間(短い)") << QStringLiteral("5分間(短い)");
    }
    void captionsLoseTheirAccessKeyMark()
    {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QCOMPARE(withoutAccessKey(caption), name);
    }

    void everyDrillWindowNamesItsControls()
    {
        writeDrillFiles();
        drill::DrillApp app(*m_toolkit);
        app.Module1.UserName = QStringLiteral("たろう");
        app.Module1.SetName = QStringLiteral("単語テスト");
        app.Module1.SetIndex = 0;
        app.Module1.TimeOption = 1;

        checkNamed(&app.splash.load());
        checkNamed(&app.login.load());
        checkNamed(&app.selection.load());
        drill::メインフォーム& drillWindow = app.drill.load();
        checkNamed(&drillWindow);
        {
            // Confirming stores the range through the drill window's question cycle; a stand-in serves here.
            test::FakeDrillView cycleView;
            drill::QuestionCycle cycle(*app.drillData, app.Module1, *m_toolkit, cycleView);
            drill::範囲設定 range(app, cycle);
            checkNamed(&range);
        }
        checkNamed(&app.about.load());
        QVERIFY(openHelpViewer(QStringLiteral("クルミナさん.hlp"), 11));
        checkNamed(currentHelpViewer());
        delete currentHelpViewer();
        app.drill.close();
        checkNamed(&app.result.load());
    }

    // The lines a learner follows are named by their role and read out with what they show now.
    void drillLinesAreReadWithTheirRole_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("answerShown");
        QTest::addColumn<QString>("shows");
        QTest::newRow("question line") << QByteArray("Label1") << QStringLiteral("問題") << false
                                       << QStringLiteral("apple");
        QTest::newRow("hidden answer") << QByteArray("Label2") << QStringLiteral("答え") << false
                                       << QStringLiteral("????");
        QTest::newRow("shown answer") << QByteArray("Label2") << QStringLiteral("答え") << true
                                      << QStringLiteral("りんご");
        QTest::newRow("counter") << QByteArray("Panels_1") << QStringLiteral("進み具合") << false
                                 << QStringLiteral(" 0/ 2");
        QTest::newRow("time") << QByteArray("Panels_2") << QStringLiteral("残り時間") << false
                              << QStringLiteral("あと5分");
    }
    void drillLinesAreReadWithTheirRole()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, role);
        QFETCH(bool, answerShown);
        QFETCH(QString, shows);
        writeDrillFiles();
        drill::DrillApp app(*m_toolkit);
        app.Module1.UserName = QStringLiteral("たろう");
        app.Module1.SetName = QStringLiteral("単語テスト");
        app.Module1.TimeOption = 1;
        m_toolkit->randomFallback = [] { return 0.0; }; // draws index 1, apple
        drill::メインフォーム& window = app.drill.load();
        if (answerShown)
            QTest::mouseClick(static_cast<QPushButton*>(control(&window, "Command1")), Qt::LeftButton);
        QWidget* line = control(&window, name.constData());
        QVERIFY(line);
        QCOMPARE(accessibleText(line, QAccessible::Name), role);
        QCOMPARE(accessibleText(line, QAccessible::Description), shows);
    }

    // Buttons are read by their caption without the access key, picture-only ones by their tool tip.
    void drillButtonsAreReadByCaption_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("show answer") << QByteArray("Command1") << QStringLiteral("答えの表示");
        QTest::newRow("yes") << QByteArray("Command2") << QStringLiteral("YES!!");
        QTest::newRow("no") << QByteArray("Command3") << QStringLiteral("NO...");
        QTest::newRow("toolbar re-login") << QByteArray("Buttons_1") << QStringLiteral("再ログイン");
        QTest::newRow("toolbar range") << QByteArray("Buttons_14") << QStringLiteral("出題範囲の設定");
        QTest::newRow("toolbar speak") << QByteArray("Buttons_15") << QStringLiteral("単語を読み上げる");
    }
    void drillButtonsAreReadByCaption()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, spoken);
        writeDrillFiles();
        drill::DrillApp app(*m_toolkit);
        app.Module1.UserName = QStringLiteral("たろう");
        app.Module1.SetName = QStringLiteral("単語テスト");
        drill::メインフォーム& window = app.drill.load();
        // The toolbar's buttons are actions; the reader meets the button that shows each one.
        QWidget* button = window.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* action = window.findChild<QAction*>(QString::fromLatin1(name)))
            button = window.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->widgetForAction(action);
        QVERIFY(button);
        QCOMPARE(accessibleText(button, QAccessible::Name), spoken);
    }

    void everyGameWindowNamesItsControls()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("単語テスト\r\n"));
        test::writeShiftJis(QStringLiteral("単語テスト.csv"),
            QStringLiteral("word,意味\r\napple,りんご\r\nbook,本\r\ncat,ねこ\r\ndog,いぬ\r\n"));
        m_toolkit->randomFallback = [] {
            static int next = 0;
            return (next++ % 4) / 4.0;
        };
        jump::JumpApp app(*m_toolkit);
        app.Module1.SetName = QStringLiteral("単語テスト");
        app.Module1.SetIndex = 0;

        checkNamed(&app.splash.load());
        checkNamed(&app.selection.load());
        jump::Form1& field = app.game.load();
        checkNamed(&field);
        QCOMPARE(accessibleText(control(&field, "Label1"), QAccessible::Name), QStringLiteral("問題の単語"));
        QAccessibleInterface* flyer = QAccessible::queryAccessibleInterface(control(&field, "Image1"));
        QVERIFY(flyer);
        QCOMPARE(flyer->role(), QAccessible::Graphic);
        QCOMPARE(QAccessible::queryAccessibleInterface(control(&field, "Label1"))->role(), QAccessible::StaticText);
        QCOMPARE(accessibleText(control(&field, "Label2_1"), QAccessible::Name), QStringLiteral("答え2"));
        app.game.close();
        checkNamed(&app.highScores.load());
        QCOMPARE(
            accessibleText(control(app.highScores.get(), "Label2_0"), QAccessible::Name), QStringLiteral("1位の名前"));
        QCOMPARE(accessibleText(control(app.highScores.get(), "Label2_0"), QAccessible::Description),
            QStringLiteral("名前なし"));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
