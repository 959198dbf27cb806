// The road through the drill program's windows: start-up behind the splash, login, set selection,
// drill and result, and the ways back and out, driven through the real windows.
#include "about_form.h"
#include "drill_harness.h"
#include "last_form.h"
#include "login_form.h"
#include "main_form.h"
#include "records.h"
#include "select_form.h"
#include "title_form.h"
#include "window_driving.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kUserList = QStringLiteral("ログイン.txt");

} // namespace

class TestFlow : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    template <class W> static QWidget* child(FormSlot<W>& slot, const char* name)
    {
        return test::childOf(slot.get(), QString::fromUtf8(name));
    }
    template <class W> static QPushButton* button(FormSlot<W>& slot, const char* name)
    {
        return dynamic_cast<QPushButton*>(child(slot, name));
    }
    QListWidget* listOf(QWidget* window) { return window->findChild<QListWidget*>(QStringLiteral("List1")); }
    void trigger(const char* action)
    {
        QVERIFY2(m_app->drill.get(), "the drill window is not open");
        auto* item = m_app->drill.get()->findChild<QAction*>(QString::fromUtf8(action));
        QVERIFY2(item, action);
        item->trigger();
    }

    // Start-up up to the login window on screen.
    void startUp()
    {
        m_app->start();
        m_app->program.handle([&] { m_app->splash.get()->Tick(); });
    }
    // From the login window on screen: log in as the user in the given row, pick the set in the
    // given row with the given study time, and open the drill.
    void logInAndSelect(int userRow, int setRow, const char* timeOption = "Option1(0)")
    {
        test::doubleClickRow(listOf(m_app->login.get()), userRow);
        QVERIFY(m_app->selection.loaded());
        chooseSet(setRow, timeOption);
    }
    void chooseSet(int setRow, const char* timeOption)
    {
        QTest::mouseClick(dynamic_cast<QRadioButton*>(child(m_app->selection, timeOption)), Qt::LeftButton);
        test::clickRow(listOf(m_app->selection.get()), setRow);
        QTest::mouseClick(button(m_app->selection, "Command1"), Qt::LeftButton);
        QVERIFY(m_app->drill.loaded());
        QVERIFY(!m_app->selection.loaded());
    }
    QStringList loadedWindows()
    {
        QStringList out;
        if (m_app->splash.loaded())
            out << QStringLiteral("splash");
        if (m_app->login.loaded())
            out << QStringLiteral("login");
        if (m_app->selection.loaded())
            out << QStringLiteral("selection");
        if (m_app->drill.loaded())
            out << QStringLiteral("drill");
        if (m_app->result.loaded())
            out << QStringLiteral("result");
        if (m_app->about.loaded())
            out << QStringLiteral("about");
        return out;
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        m_toolkit->randomFallback = [] { return 0.0; };
        test::writeShiftJis(kUserList, QStringLiteral("\"Taro\"\r\n\"Hanako\"\r\n"));
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\n"));
        test::writeShiftJis(QStringLiteral("格言.txt"), QStringLiteral("継続は力なり\r\n急がば回れ\r\n"));
        for (const QString& set : { QStringLiteral("Unit1"), QStringLiteral("Unit2") }) {
            QString words;
            for (int i = 0; i < 12; ++i)
                words += QStringLiteral("%1word%2,meaning%2\r\n").arg(set).arg(i);
            test::writeShiftJis(set + QStringLiteral(".csv"), words);
        }
        for (const QString& log : { QStringLiteral("Taro 0.log"), QStringLiteral("Taro 1.log"),
                 QStringLiteral("Hanako 0.log"), QStringLiteral("Hanako 1.log") })
            test::writeBytes(log, test::levelLog(QList<int>(12, 2)));
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    void theUserListIsReadBehindTheSplashAndShownAtTheTick()
    {
        m_app->start();
        タイトルフォーム* splash = m_app->splash.get();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash->size(), QSize(twips(3585), twips(2490)));
        QCOMPARE(child(m_app->splash, "Frame1")->geometry(), twipsRect(120, 0, 3375, 2415));
        QCOMPARE(dynamic_cast<QLabel*>(child(m_app->splash, "Label2"))->text(), QStringLiteral("クルミナさん"));
        auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        QVERIFY(timer->interval() <= 1200);
        QCOMPARE(loadedWindows(), (QStringList { "splash", "login" }));
        QVERIFY(!m_app->login.get()->isVisible());

        // Changes after the read do not reach the list shown at the tick.
        test::writeShiftJis(kUserList, QStringLiteral("\"Saburo\"\r\n"));
        m_app->program.handle([&] { splash->Tick(); });
        QCOMPARE(loadedWindows(), QStringList { "login" });
        QVERIFY(!splash->isVisible());
        QVERIFY(!timer->isActive());
        QVERIFY(m_app->login.get()->isVisible());
        QCOMPARE(listOf(m_app->login.get())->item(0)->text(), QStringLiteral("Taro"));
        QVERIFY(!m_app->program.ended());
    }

    // A message of the login window's load stands over the splash; the hand-over must not come
    // inside it and show a login window whose load has not finished.
    void theSplashClockStartsOnceTheLoginWindowHasLoaded()
    {
        FileFaults::failAt(FileOp::Open, 1, failure::DiskNotReady);
        bool clockRanDuringTheMessage = true;
        m_toolkit->expectMessage(QStringLiteral("ユーザー一覧（ログイン.txt）を読み込めませんでした。(71)\n"
                                                "この一覧への変更は保存されません。"),
            QStringLiteral("クルミナさん Ver 1.50"), Buttons::Ok, Icon::Critical, Answer::Ok, [&] {
                clockRanDuringTheMessage
                    = m_app->splash.get()->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive();
            });
        m_app->start();
        QVERIFY(!clockRanDuringTheMessage);
        auto* timer = m_app->splash.get()->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        QVERIFY(!m_app->login.get()->isVisible());
        m_app->program.handle([&] { m_app->splash.get()->Tick(); });
        QCOMPARE(loadedWindows(), QStringList { "login" });
        QVERIFY(m_app->login.get()->isVisible());
    }

    void theWholeRoadToTheResult()
    {
        startUp();
        logInAndSelect(1, 1, "Option1(1)");
        QCOMPARE(m_app->Module1.UserName, QStringLiteral("Hanako"));
        QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit2"));
        QCOMPARE(m_app->Module1.SetIndex, qint16(1));
        QCOMPARE(m_app->Module1.TimeOption, qint16(1));
        QCOMPARE(loadedWindows(), QStringList { "drill" });

        QFile::remove(QStringLiteral("Hanako 1.log"));
        trigger("menuend");
        QCOMPARE(loadedWindows(), QStringList { "result" });
        QVERIFY(test::fileExists(QStringLiteral("Hanako 1.log")));
        QCOMPARE(dynamic_cast<QLabel*>(child(m_app->result, "Label4"))->text(), QStringLiteral("Unit2"));
        QCOMPARE(dynamic_cast<QLabel*>(child(m_app->result, "Label3"))->text(),
            QStringLiteral("達成率%1％").arg(m_app->Module1.Achievement));

        m_app->result.get()->close();
        QVERIFY(m_app->program.endedNaturally());
        QVERIFY(!m_toolkit->endedAtOnce);
    }

    void theEndOfTheStudyTimeLeadsToTheResult()
    {
        startUp();
        logInAndSelect(0, 0, "Option1(1)");
        for (int minute = 0; minute < 4; ++minute)
            m_app->program.handle([&] { m_app->drill.get()->MinuteTick(); });
        QCOMPARE(loadedWindows(), QStringList { "drill" });
        test::expectTimeUp(*m_toolkit);
        m_app->program.handle([&] { m_app->drill.get()->MinuteTick(); });
        QCOMPARE(loadedWindows(), QStringList { "result" });
        QVERIFY(!m_app->program.ended());
    }

    void reLoginSavesAndListsTheUsersAfresh()
    {
        startUp();
        logInAndSelect(1, 0);
        test::writeShiftJis(kUserList, QStringLiteral("\"Saburo\"\r\n\"Taro\"\r\n\"Hanako\"\r\n"));
        QFile::remove(QStringLiteral("Hanako 0.log"));

        trigger("menuname");
        QCOMPARE(loadedWindows(), QStringList { "login" });
        QVERIFY(test::fileExists(QStringLiteral("Hanako 0.log")));
        QListWidget* users = listOf(m_app->login.get());
        QCOMPARE(users->count(), 3);
        QCOMPARE(users->item(0)->text(), QStringLiteral("Saburo"));
        QCOMPARE(users->selectedItems().value(0), users->item(0));
        QCOMPARE(m_app->login.get()->focusWidget(), button(m_app->login, "Command3"));

        QTest::keyClick(button(m_app->login, "Command3"), Qt::Key_Return);
        QCOMPARE(m_app->Module1.UserName, QStringLiteral("Saburo"));
        QCOMPARE(loadedWindows(), QStringList { "selection" });
    }

    void changingTheSetOffersUnlimitedAgain()
    {
        startUp();
        logInAndSelect(0, 1, "Option2");
        QCOMPARE(m_app->Module1.TimeOption, qint16(2));

        trigger("menuplob");
        QCOMPARE(loadedWindows(), QStringList { "selection" });
        QVERIFY(dynamic_cast<QRadioButton*>(child(m_app->selection, "Option1(0)"))->isChecked());
        QVERIFY(!dynamic_cast<QRadioButton*>(child(m_app->selection, "Option2"))->isChecked());
        QVERIFY(!button(m_app->selection, "Command1")->isEnabled());
        QVERIFY(listOf(m_app->selection.get())->selectedItems().isEmpty());

        chooseSet(0, "Option1(0)");
        QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit1"));
        QCOMPARE(m_app->Module1.TimeOption, qint16(0));
    }

    void theDrillsCloseBoxSavesAndEnds()
    {
        startUp();
        logInAndSelect(0, 0);
        QFile::remove(QStringLiteral("Taro 0.log"));
        m_app->drill.get()->close();
        QVERIFY(loadedWindows().isEmpty());
        QVERIFY(test::fileExists(QStringLiteral("Taro 0.log")));
        QVERIFY(m_app->program.endedNaturally());
    }

    void theAboutWindowOutlivesTheDrill()
    {
        startUp();
        logInAndSelect(0, 0);
        trigger("menuver");
        trigger("menuver");
        QCOMPARE(loadedWindows(), (QStringList { "drill", "about" }));
        QVERIFY(m_app->about.get()->isVisible());

        m_app->drill.get()->close();
        QCOMPARE(loadedWindows(), QStringList { "about" });
        QVERIFY(!m_app->program.ended());

        QTest::mouseClick(button(m_app->about, "cmdOK"), Qt::LeftButton);
        QVERIFY(m_app->program.endedNaturally());
    }

    void aRefusedDrillLoadKeepsTheSetSelectionOpen()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit9\r\n"));
        QFile::remove(QStringLiteral("Taro 1.log"));
        startUp();
        test::doubleClickRow(listOf(m_app->login.get()), 0);
        test::clickRow(listOf(m_app->selection.get()), 1);
        m_toolkit->expectMessage(QStringLiteral("問題ファイル「Unit9.csv」が見つかりません。"),
            QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
        QTest::mouseClick(button(m_app->selection, "Command1"), Qt::LeftButton);
        QCOMPARE(loadedWindows(), QStringList { "selection" });
        QVERIFY(!test::fileExists(QStringLiteral("Taro 1.log")));
        QVERIFY(!m_app->program.ended());

        test::clickRow(listOf(m_app->selection.get()), 0);
        QTest::mouseClick(button(m_app->selection, "Command1"), Qt::LeftButton);
        QCOMPARE(loadedWindows(), QStringList { "drill" });
    }

    void exitEndsAtOnceWhateverIsOpen()
    {
        startUp();
        logInAndSelect(0, 0);
        trigger("menuver");
        trigger("menuend");
        QCOMPARE(loadedWindows(), (QStringList { "result", "about" }));
        QTest::mouseClick(button(m_app->result, "Command1"), Qt::LeftButton);
        QVERIFY(m_app->program.endedAtOnce());
        QVERIFY(m_toolkit->endedAtOnce);
        QVERIFY(!m_app->program.endedNaturally());
    }
};

QTEST_MAIN(TestFlow)
#include "placement.h"
#include "tst_flow.moc"
