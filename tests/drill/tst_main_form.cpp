// The drill window driven through its real controls: the question and answer states, the toolbar,
// the levelling mode, the copy commands, the achievement message, the range dialog, the study time
// and the ways out of the drill.
#include "about_form.h"
#include "drill_data.h"
#include "drill_harness.h"
#include "last_form.h"
#include "login_form.h"
#include "main_form.h"
#include "range_dialog.h"
#include "records.h"
#include "select_form.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace kuru;
using namespace kuru::drill;
using kuru::test::drawOf;

namespace {

const QString kLog = QStringLiteral("Taro 0.log");

QString wordList(int records)
{
    QString text;
    for (int i = 0; i < records; ++i)
        text += i == 3 ? QStringLiteral("apple,りんご\r\n") : QStringLiteral("w%1,意味%1\r\n").arg(i);
    return text;
}

} // namespace

class TestMainForm : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    double m_step = 0;

    DrillData& data() { return *m_app->drillData; }
    DrillSettings& settings() { return m_app->Module1; }
    メインフォーム* form() { return m_app->drill.get(); }

    // Opens the drill on "Unit1" with `records` words; without levels the log is created first.
    メインフォーム* openDrill(int records, const QList<int>& levels = {}, qint16 timeOption = 0)
    {
        test::writeShiftJis(QStringLiteral("Unit1.csv"), wordList(records));
        if (levels.isEmpty())
            test::expectNewLogNotice(*m_toolkit);
        else
            test::writeBytes(kLog, test::levelLog(levels));
        settings().UserName = QStringLiteral("Taro");
        settings().SetName = QStringLiteral("Unit1");
        settings().SetIndex = 0;
        settings().TimeOption = timeOption;
        m_app->program.handle([this] { m_app->drill.show(); });
        return form();
    }
    QString counter() { return form()->Panels[1]->text(); }
    QString timeText() { return form()->Panels[2]->text(); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickToolbar(int index)
    {
        QWidget* button = form()->Toolbar1->widgetForAction(form()->Buttons[index]);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Runs `during` once the range dialog is up, inside its modal loop.
    void whileRangeDialogOpen(std::function<void(範囲設定&)> during)
    {
        QTimer::singleShot(0, form(), [this, during] {
            auto* dialog = dynamic_cast<範囲設定*>(form()->findChild<QDialog*>(QStringLiteral("範囲設定")));
            QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
            during(*dialog);
        });
    }

    void checkState(bool answer)
    {
        メインフォーム* f = form();
        QCOMPARE(f->Command1->isEnabled(), !answer);
        QCOMPARE(f->Command2->isEnabled(), answer);
        QCOMPARE(f->Command3->isEnabled(), answer);
        QCOMPARE(f->Command4->isEnabled(), !answer);
        QCOMPARE(f->menucaution->isEnabled(), answer);
        QCOMPARE(f->menuskip->isEnabled(), answer);
        QCOMPARE(f->menusuffle->isEnabled(), !answer);
        QCOMPARE(f->menurange->isEnabled(), !answer);
        QCOMPARE(f->menucopy->isEnabled(), answer);
        QCOMPARE(f->Buttons[5]->isEnabled(), answer);
        QCOMPARE(f->Buttons[10]->isEnabled(), answer);
        for (QAction* always : { f->menuname, f->menuend, f->menucopyall, f->menuparso, f->menuplob, f->menusyokika,
                 f->menumode, f->memuhelp, f->menuver, f->menuspeak, f->menuspeakauto })
            QVERIFY2(always->isEnabled(), qPrintable(always->objectName()));
        for (int index : { 1, 3, 6, 7, 8, 11, 14, 15 })
            QVERIFY2(f->Buttons[index]->isEnabled(), qPrintable(QString::number(index)));
        QCOMPARE(f->Label2->text(), answer ? data().Meanings[data().CurrentIndex] : QStringLiteral("????"));
        QCOMPARE(f->Label1->text(), data().Words[data().CurrentIndex]);
    }
    void checkMode(bool automatic)
    {
        メインフォーム* f = form();
        QCOMPARE(f->menumode->isChecked(), automatic);
        QCOMPARE(data().AutoMode, automatic);
        QCOMPARE(f->menudifup->isEnabled(), !automatic);
        QCOMPARE(f->menudifdown->isEnabled(), !automatic);
        QCOMPARE(f->Buttons[11]->isChecked(), !automatic);
        QCOMPARE(f->Buttons[12]->isEnabled(), !automatic);
        QCOMPARE(f->Buttons[13]->isEnabled(), !automatic);
    }
    int litLamps()
    {
        const QImage lit = QIcon(QStringLiteral(":/drill/images/lamp_on.svg")).pixmap(32, 32).toImage();
        const QImage unlit = QIcon(QStringLiteral(":/drill/images/lamp_off.svg")).pixmap(32, 32).toImage();
        int count = 0;
        bool unlitSeen = false;
        for (QLabel* lamp : form()->Image1) {
            const QImage shown = lamp->pixmap().toImage();
            if (shown == lit && !unlitSeen)
                ++count;
            else if (shown == unlit)
                unlitSeen = true;
            else
                return -1; // a lamp lit right of an unlit one, or no lamp picture at all
        }
        return count;
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        // A spread of draws that reaches every word of any range in time.
        m_step = 0;
        m_toolkit->randomFallback = [this] {
            m_step += 1;
            return std::fmod(m_step * 0.6180339887498949, 1.0);
        };
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    void opensOnTheFirstQuestion()
    {
        m_toolkit->queueRandom({ drawOf(3, 20) });
        メインフォーム* f = openDrill(21);
        QVERIFY(f && f->isVisible());
        QVERIFY(!f->loadRefused());
        QCOMPARE(f->windowTitle(), QStringLiteral("Unit1"));
        QCOMPARE(f->centralWidget()->size(), QSize(306, 196));
        QCOMPARE(f->Label1->text(), QStringLiteral("apple"));
        QCOMPARE(counter(), QStringLiteral(" 0/ 20"));
        QCOMPARE(timeText(), QString());
        QVERIFY(!f->Timer1->isActive());
        checkState(false);
        checkMode(true);
        QCOMPARE(litLamps(), 2);
        QCOMPARE(f->ProgressBar1->value(), 0);
        QCOMPARE(f->ProgressBar1->toolTip(), QStringLiteral("達成率0%"));
        QCOMPARE(test::readBytes(kLog), test::levelLog(QList<int>(21, 2)));
    }

    // The toolbar has a fixed width: a button that does not fit goes behind the overflow arrow,
    // where neither a click nor a glance finds it.
    void everyToolbarButtonFitsTheToolbar()
    {
        m_toolkit->queueRandom({ drawOf(3, 20) });
        openDrill(21);
        QToolBar* toolbar = form()->Toolbar1;
        QCOMPARE(toolbar->width(), 306);
        int right = 0;
        for (int index = 1; index < int(form()->Buttons.size()); ++index) {
            QWidget* button = toolbar->widgetForAction(form()->Buttons[index]);
            QVERIFY2(button && button->isVisible(), qPrintable(QString::number(index)));
            QVERIFY2(toolbar->contentsRect().contains(button->geometry()), qPrintable(QString::number(index)));
            QVERIFY2(button->x() >= right, qPrintable(QString::number(index))); // in the order of their indices
            right = button->geometry().right();
            if (!form()->Buttons[index]->isSeparator())
                QCOMPARE(button->size(), toolbar->widgetForAction(form()->Buttons[1])->size());
        }
    }

    void answerStateAndBack()
    {
        m_toolkit->queueRandom({ drawOf(3, 20), drawOf(5, 20), drawOf(5, 20) });
        openDrill(21);
        click(form()->Command1);
        checkState(true);
        QCOMPARE(form()->Label2->text(), QStringLiteral("りんご"));

        click(form()->Command2); // YES lowers apple's level and settles it
        checkState(false);
        QCOMPARE(data().CurrentIndex, qint16(5));
        QCOMPARE(data().Levels[3], qint16(1));
        QCOMPARE(counter(), QStringLiteral(" 1/ 20"));

        // The focus follows the drill, so the keyboard never lands on the quit button.
        QCOMPARE(form()->focusWidget(), form()->Command1);
        QTest::keyClick(form()->focusWidget(), Qt::Key_Space);
        QCOMPARE(form()->focusWidget(), form()->Command2);
        click(form()->Command3); // NO raises it and leaves it waiting: it may come at once
        QCOMPARE(form()->focusWidget(), form()->Command1);
        checkState(false);
        QCOMPARE(data().CurrentIndex, qint16(5));
        QCOMPARE(data().Levels[5], qint16(3));
        QCOMPARE(litLamps(), 3);
        QCOMPARE(counter(), QStringLiteral(" 1/ 20"));
    }

    void toolbarButtonsFollowTheirMenuItems_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("skip") << 5;
        QTest::newRow("caution") << 10;
        QTest::newRow("level up") << 12;
        QTest::newRow("level down") << 13;
        QTest::newRow("separator 2") << 2;
        QTest::newRow("separator 9") << 9;
    }
    void toolbarButtonsFollowTheirMenuItems()
    {
        QFETCH(int, index);
        m_toolkit->queueRandom({ drawOf(3, 20) });
        openDrill(21);
        form()->ToolbarDispatch(index);
        QCOMPARE(data().CurrentIndex, qint16(3));
        QCOMPARE(data().Levels[3], qint16(2));
        QCOMPARE(data().Answered, qint16(0));
        QCOMPARE(m_step, 0.0);
        checkState(false);
    }

    void toolbarCommandsInTheAnswerState()
    {
        m_toolkit->queueRandom({ drawOf(3, 20), drawOf(4, 20), drawOf(6, 20), drawOf(7, 20) });
        openDrill(21);
        click(form()->Command1);
        clickToolbar(5); // skip
        QCOMPARE(counter(), QStringLiteral(" 1/ 20"));
        QCOMPARE(data().Levels[3], qint16(2));
        QCOMPARE(data().CurrentIndex, qint16(4));

        click(form()->Command1);
        clickToolbar(10); // caution: level 5, still waiting, not counted
        QCOMPARE(data().Levels[4], qint16(5));
        QVERIFY(data().Pending[4]);
        QCOMPARE(counter(), QStringLiteral(" 1/ 20"));
        QCOMPARE(data().CurrentIndex, qint16(6));

        // Shuffle acts in the answer state although its menu item is disabled there.
        click(form()->Command1);
        QVERIFY(!form()->menusuffle->isEnabled());
        clickToolbar(6);
        checkState(false);
        QCOMPARE(counter(), QStringLiteral(" 0/ 20"));
        QCOMPARE(data().CurrentIndex, qint16(7));
    }

    void rangeButtonInTheAnswerStateRestartsThePass()
    {
        m_toolkit->queueRandom({ drawOf(3, 20), drawOf(4, 20), drawOf(8, 20) });
        openDrill(21);
        click(form()->Command1);
        click(form()->Command2);
        click(form()->Command1);
        QVERIFY(!form()->menurange->isEnabled());
        whileRangeDialogOpen([](範囲設定& dialog) {
            dialog.Text1->setText(QStringLiteral("7"));
            dialog.close(); // the close box stores nothing
        });
        clickToolbar(14);
        QCOMPARE(settings().RangeEnd, qint16(20));
        QCOMPARE(counter(), QStringLiteral(" 0/ 20"));
        QCOMPARE(data().CurrentIndex, qint16(8));
        checkState(false);
        QVERIFY(!form()->findChild<QDialog*>(QStringLiteral("範囲設定")));
    }

    void confirmedRangeNarrowsThePass()
    {
        // Of 0..10, five words are below level 3: index 0 (never asked) among them.
        QList<int> levels(21, 3);
        for (int i : { 0, 2, 4, 6, 9 })
            levels[i] = i % 2 ? 1 : 2;
        openDrill(21, levels);
        whileRangeDialogOpen([](範囲設定& dialog) {
            dialog.Text1->setText(QStringLiteral("10"));
            QTest::mouseClick(dialog.Option2, Qt::LeftButton);
            dialog.Text2->setText(QStringLiteral("3"));
            QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        });
        form()->menurange->trigger();
        QCOMPARE(settings().RangeEnd, qint16(10));
        QVERIFY(settings().FilterOn);
        QCOMPARE(settings().LevelThreshold, qint16(3));
        QCOMPARE(counter(), QStringLiteral(" 0/ 5"));
        QVERIFY(data().CurrentIndex <= 10 && levels[data().CurrentIndex] >= 3);
        checkState(false);
    }

    void toggleModeTwice_data()
    {
        QTest::addColumn<bool>("byToolbar");
        QTest::newRow("menu") << false;
        QTest::newRow("the mode's toolbar button") << true;
    }
    void toggleModeTwice()
    {
        QFETCH(bool, byToolbar);
        m_toolkit->queueRandom({ drawOf(3, 20), drawOf(4, 20) });
        openDrill(21);
        auto toggle = [&] {
            if (byToolbar)
                clickToolbar(11);
            else
                form()->menumode->trigger();
        };
        toggle();
        checkMode(false);

        // Manual levelling: YES settles the word without moving it; the level buttons move it.
        click(form()->Command1);
        click(form()->Command2);
        QCOMPARE(data().Levels[3], qint16(2));
        clickToolbar(12);
        QCOMPARE(data().Levels[4], qint16(3));
        QCOMPARE(litLamps(), 3);
        form()->menudifdown->trigger();
        form()->menudifdown->trigger();
        form()->menudifdown->trigger();
        QCOMPARE(data().Levels[4], qint16(1));
        QCOMPARE(litLamps(), 1);

        toggle();
        checkMode(true);
        checkState(false);
    }

    void copyRange_data()
    {
        QTest::addColumn<bool>("filterOn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole range") << false
                                     << QStringLiteral(" 1   w0      意味0\r\n 2   w1      意味1\r\n"
                                                       " 3   w2      意味2\r\n 4   apple      りんご\r\n");
        QTest::newRow("level filter") << true << QStringLiteral(" 1   w1      意味1\r\n 2   apple      りんご\r\n");
    }
    void copyRange()
    {
        QFETCH(bool, filterOn);
        QFETCH(QString, expected);
        openDrill(21, { 2, 4, 1, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 });
        settings().RangeEnd = 3;
        settings().FilterOn = filterOn;
        settings().LevelThreshold = 3;
        if (filterOn)
            form()->menucopyall->trigger();
        else
            clickToolbar(3);
        QCOMPARE(m_toolkit->clipboard, expected);
        QCOMPARE(m_toolkit->clipboardClears, 1);
    }

    void copyWord()
    {
        m_toolkit->queueRandom({ drawOf(3, 20) });
        openDrill(21);
        QVERIFY(!form()->menucopy->isEnabled());
        click(form()->Command1);
        form()->menucopy->trigger();
        QCOMPARE(m_toolkit->clipboard, QStringLiteral("apple      りんご"));
        QCOMPARE(m_toolkit->clipboardClears, 1);
        checkState(true);
    }

    void showAchievement_data()
    {
        QTest::addColumn<int>("knownWords"); // of 1..100, plus record 0 when above 100
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("bar");
        QTest::newRow("99") << 99 << QStringLiteral("あなたの達成率は99％") << QStringLiteral("達成率")
                            << int(Icon::Information) << 99;
        QTest::newRow("100") << 100 << QStringLiteral("あなたはこの問題を全てマスターしました！")
                             << QStringLiteral("達成率 100%!!") << int(Icon::None) << 100;
        QTest::newRow("101") << 101 << QStringLiteral("あなたはこの問題を全てマスターしました！")
                             << QStringLiteral("達成率 100%!!") << int(Icon::None) << 100;
    }
    void showAchievement()
    {
        QFETCH(int, knownWords);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, bar);
        QList<int> levels(101, 2);
        for (int i = 0; i < knownWords; ++i)
            levels[(i + 1) % 101] = 1;
        openDrill(101, levels);
        QCOMPARE(form()->ProgressBar1->value(), bar);
        QCOMPARE(form()->ProgressBar1->toolTip(), QStringLiteral("達成率%1%").arg(knownWords));

        m_toolkit->expectMessage(text, title, Buttons::Ok, Icon(icon), Answer::Ok);
        clickToolbar(7);
        QCOMPARE(settings().Achievement, qint16(knownWords));
    }

    void studyTimeRunsOut()
    {
        m_toolkit->queueRandom({ drawOf(3, 20) });
        openDrill(21, {}, 1);
        QCOMPARE(timeText(), QStringLiteral("あと5分"));
        QVERIFY(form()->Timer1->isActive());
        QCOMPARE(form()->Timer1->interval(), 60000);
        click(form()->Command1);
        click(form()->Command2);

        for (int minutes = 4; minutes >= 1; --minutes) {
            form()->MinuteTick();
            QCOMPARE(timeText(), QStringLiteral("あと%1分").arg(minutes));
        }
        QString shownMeanwhile;
        test::expectTimeUp(*m_toolkit, [&] { shownMeanwhile = timeText(); });
        QVERIFY(QMetaObject::invokeMethod(form()->Timer1, "timeout"));
        QCOMPARE(shownMeanwhile, QStringLiteral("あと0分"));
        QVERIFY(!m_app->drill.loaded());
        QVERIFY(m_app->result.loaded());
        QList<int> saved(21, 2);
        saved[3] = 1;
        QCOMPARE(test::readBytes(kLog), test::levelLog(saved));
        QVERIFY(!m_app->program.ended());
    }

    void timeRunsOutWhileTheRangeDialogIsOpen()
    {
        openDrill(21, {}, 1);
        data().MinutesLeft = 1;
        test::expectTimeUp(*m_toolkit);
        whileRangeDialogOpen([this](範囲設定& dialog) {
            dialog.Text1->setText(QStringLiteral("7"));
            form()->MinuteTick();
        });
        clickToolbar(14);
        QCOMPARE(settings().RangeEnd, qint16(20));
        QVERIFY(!m_app->drill.loaded());
        QVERIFY(m_app->result.loaded());
        QVERIFY(test::fileExists(kLog));
    }

    // The time-up is held while a message box of another handler waits, and runs once the box is
    // answered: what was answered takes effect first. Chosen over running the end at once, which
    // would leave the waiting handler to go on over a closed window.
    void aTimeUpHeldByAMessageBoxRunsAfterTheAnswer_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("timeUpShown");
        QTest::newRow("the achievement message, then the time-up") << "achievement" << true;
        QTest::newRow("Yes to 問題の初期化 saves every level as 2, then the time-up") << "reset" << true;
        QTest::newRow("No at the pass end reaches the result without the time-up") << "pass end" << false;
    }
    void aTimeUpHeldByAMessageBoxRunsAfterTheAnswer()
    {
        QFETCH(QString, box);
        QFETCH(bool, timeUpShown);
        const QList<int> levels { 2, 1, 1, 3, 5, 4, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1 };
        if (box == u"pass end") {
            m_toolkit->queueRandom({ drawOf(1, 2), drawOf(2, 2) });
            openDrill(3, {}, 1);
        } else {
            m_toolkit->randomFallback = [] { return drawOf(4, 20); };
            openDrill(21, levels, 1);
        }
        data().MinutesLeft = 1;
        const auto tickMeanwhile = [this] {
            form()->MinuteTick();
            QVERIFY(m_app->drill.loaded());
            QVERIFY(!m_app->result.loaded());
        };
        if (box == u"achievement") {
            m_toolkit->expectMessage(QStringLiteral("あなたの達成率は20％"), QStringLiteral("達成率"), Buttons::Ok,
                Icon::Information, Answer::Ok, tickMeanwhile);
        } else if (box == u"reset") {
            m_toolkit->expectMessage(QStringLiteral("問題の初期化をしますか？"), QStringLiteral("問題の初期化"),
                Buttons::YesNo, Icon::Question, Answer::Yes, tickMeanwhile);
        } else {
            m_toolkit->expectMessage(QStringLiteral("もう一度やりますか？"), QStringLiteral("出題終了"),
                Buttons::YesNoOnly, Icon::None, Answer::No, tickMeanwhile);
        }
        if (timeUpShown)
            test::expectTimeUp(*m_toolkit, [this] { QVERIFY(m_app->drill.loaded()); });

        if (box == u"achievement") {
            form()->menuparso->trigger();
        } else if (box == u"reset") {
            form()->menusyokika->trigger();
        } else {
            click(form()->Command1);
            click(form()->Command2);
            click(form()->Command1);
            click(form()->Command2);
        }

        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        QVERIFY(!m_app->drill.loaded());
        QVERIFY(m_app->result.loaded());
        if (box == u"reset")
            QCOMPARE(test::readBytes(kLog), test::levelLog(QList<int>(21, 2)));
        else if (box == u"pass end")
            QCOMPARE(test::readBytes(kLog), test::levelLog({ 2, 1, 1 }));
        else
            QCOMPARE(test::readBytes(kLog), test::levelLog(levels));
    }

    void leavingTheDrill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("next");
        QTest::newRow("quit button") << "Command4"
                                     << "result";
        QTest::newRow("quit menu in the answer state") << "menuend"
                                                       << "result";
        QTest::newRow("re-login button") << "Buttons_1"
                                         << "login";
        QTest::newRow("re-login menu") << "menuname"
                                       << "login";
        QTest::newRow("change of set button") << "Buttons_8"
                                              << "selection";
        QTest::newRow("change of set menu") << "menuplob"
                                            << "selection";
        QTest::newRow("close box") << "close"
                                   << "";
    }
    void leavingTheDrill()
    {
        QFETCH(QString, how);
        QFETCH(QString, next);
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
        m_toolkit->queueRandom({ drawOf(3, 20) });
        openDrill(21);
        click(form()->Command1);
        click(form()->Command2); // apple goes to level 1

        if (how == u"Command4") {
            click(form()->Command4);
        } else if (how == u"close") {
            QVERIFY(!form()->close());
        } else if (how.startsWith(u"Buttons_")) {
            clickToolbar(how.mid(8).toInt());
        } else {
            // In the answer state the quit button is off, its menu item still works.
            click(form()->Command1);
            QVERIFY(!form()->Command4->isEnabled());
            form()->findChild<QAction*>(how)->trigger();
        }

        QVERIFY(!m_app->drill.loaded());
        QCOMPARE(m_app->result.loaded(), next == u"result");
        QCOMPARE(m_app->login.loaded(), next == u"login");
        QCOMPARE(m_app->selection.loaded(), next == u"selection");
        QCOMPARE(m_app->program.endedNaturally(), next.isEmpty());
        QList<int> saved(21, 2);
        saved[3] = 1;
        QCOMPARE(test::readBytes(kLog), test::levelLog(saved));
        QCOMPARE(settings().Achievement, qint16(5));
        QCOMPARE(settings().LastIndex, qint16(0));
    }

    void logThatCannotBeWrittenEndsTheProgram()
    {
        openDrill(21, QList<int>(21, 2));
        FileFaults::failAt(FileOp::Open, FileFaults::count(FileOp::Open) + 1, failure::PermissionDenied);
        m_toolkit->expectMessage(QStringLiteral("ファイルが書き込み禁止です。"), QStringLiteral("エラー"),
            Buttons::RetryCancel, Icon::Critical, Answer::Cancel);
        test::expectForcedEnd(*m_toolkit);
        click(form()->Command4);
        QVERIFY(m_toolkit->endedAtOnce);
        QVERIFY(m_app->program.endedAtOnce());
        QVERIFY(!m_app->result.loaded());
    }

    void refusedLoadLeavesNoLog()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
        settings().UserName = QStringLiteral("Taro");
        settings().SetName = QStringLiteral("Unit9");
        m_toolkit->expectMessage(QStringLiteral("問題ファイル「Unit9.csv」が見つかりません。"),
            QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
        m_app->program.handle([this] {
            m_app->selection.load();
            m_app->drill.show();
            QVERIFY(form()->loadRefused());
            m_app->drill.close();
        });
        QVERIFY(!m_app->drill.loaded());
        QVERIFY(!test::fileExists(kLog));
        QVERIFY(!m_app->program.ended());
    }

    void helpAndAbout()
    {
        openDrill(21);
        m_toolkit->helpResult = false; // a viewer that fails says nothing
        form()->memuhelp->trigger();
        QCOMPARE(m_toolkit->helpRequests.size(), 1);
        QCOMPARE(m_toolkit->helpRequests.first(), qMakePair(QStringLiteral("クルミナさん.hlp"), 11));
        // F1 asks for the same help, from whichever control has the focus, in either state.
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        QTest::keyClick(form()->Command1, Qt::Key_F1);
        click(form()->Command1);
        QTest::keyClick(form()->Command2, Qt::Key_F1);
        QCOMPARE(m_toolkit->helpRequests.size(), 3);
        QCOMPARE(m_toolkit->helpRequests.last(), qMakePair(QStringLiteral("クルミナさん.hlp"), 11));
        QVERIFY2(form()->memuhelp->shortcut().isEmpty(), "the menu item itself stays as it was");
        form()->menuver->trigger();
        QVERIFY(m_app->about.loaded());
        QVERIFY(m_app->drill.loaded());
    }

    void counterComesBackWithTheFocus()
    {
        openDrill(21);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form()->Panels[1]->setText(QStringLiteral("x"));
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        QCOMPARE(counter(), QStringLiteral(" 0/ 20"));
    }

    // Every opening shows the pictures of the first: an icon or lamp made anew at each opening would
    // leave its renderings in Qt's pixmap cache after its window is gone, and log-ins over and over
    // would fill it.
    void picturesAreMadeOncePerProgram()
    {
        const QList<int> levels(21, 2);
        auto pictureKeys = [this] {
            メインフォーム* f = form();
            return QList<qint64> { f->windowIcon().cacheKey(), f->Buttons[1]->icon().cacheKey(),
                f->Buttons[15]->icon().cacheKey(), f->Command2->icon().cacheKey(), f->Command3->icon().cacheKey(),
                f->Image1[0]->pixmap().cacheKey(), f->Image1[4]->pixmap().cacheKey() };
        };
        QVERIFY(openDrill(21, levels));
        メインフォーム* const firstOpening = form();
        const QList<qint64> first = pictureKeys();
        // In one handler, as 問題の変更 does, so the program does not end between the two.
        m_app->program.handle([this] {
            m_app->drill.close();
            m_app->drill.show();
        });
        QVERIFY(form() && form() != firstOpening);
        QCOMPARE(pictureKeys(), first);
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_main_form.moc"
