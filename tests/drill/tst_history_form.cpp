// The history through the real windows: one record at every way out of the drill and none after a
// forced end, a history that cannot be written noted in the history window, and that window's
// figures, charts, names and keys.
#include "accessibility.h"
#include "drill_data.h"
#include "drill_harness.h"
#include "history_form.h"
#include "last_form.h"
#include "main_form.h"
#include "records.h"
#include "study_history.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace kuru;
using namespace kuru::drill;

namespace {

// Runs the drill, result and history windows of a scripted application to check the study history
// file they write and the window that shows it. openDrill writes a problem list, a word set and a
// level log, pins the history clock to an opening time and then a closing time, and opens the
// drill. answerOnceEach then gives two answers, so every way out has something to record. The
// tests compare the history file byte for byte after each way out. They also check that a forced
// end writes nothing, that an unwritable history is only noted, and the history window's tables,
// charts, keys and accessible names.
const QString kLog = QStringLiteral("Taro 0.log");
const QString kHistory = QStringLiteral("Taro 0.hst");
// The two times are 7 minutes 30 seconds apart, and a record stores only the whole minutes, 7.
const QDateTime kOpened(QDate(2026, 12, 13), QTime(10, 0, 0));
const QDateTime kClosed(QDate(2026, 12, 13), QTime(10, 7, 30));

// Returns the chart's series cast to the wanted type, but only when it is the chart's sole series;
// otherwise it returns null.
template <class Series> Series* onlySeries(QChartView* view)
{
    const QList<QAbstractSeries*> all = view->chart()->series();
    return all.size() == 1 ? dynamic_cast<Series*>(all.first()) : nullptr;
}

// Reads the bar heights in category order.
QList<qreal> values(const QBarSet* set)
{
    QList<qreal> list;
    for (int i = 0; i < set->count(); ++i)
        list << set->at(i);
    return list;
}

// Returns the categories of the first bar category axis, or an empty list when the chart has none.
QStringList categories(QChartView* view)
{
    for (QAbstractAxis* axis : view->chart()->axes())
        if (auto* names = dynamic_cast<QBarCategoryAxis*>(axis))
            return names->categories();
    return {};
}

} // namespace

// m_app, m_toolkit, openCase, closeCase and showHandled are not declared here, so they come from
// DrillCase.
class TestHistoryForm : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    DrillSettings& settings() { return m_app->Module1; }
    メインフォーム* form() { return m_app->drill.get(); }
    学習の記録* history() { return m_app->history.get(); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Picks the first set for the user. timeOption 1 is passed only for the row that ends by study
    // time.
    void useSet(qint16 timeOption = 0)
    {
        settings().UserName = QStringLiteral("Taro");
        settings().SetName = QStringLiteral("Unit1");
        settings().SetIndex = 0;
        settings().TimeOption = timeOption;
    }
    // Opens the drill at 10:00:00 on a set of `records` words, all at level 2.
    void openDrill(int records, qint16 timeOption = 0)
    {
        // A one-set problem list, the set's words, and a log that puts every record at level 2.
        // The first record is the heading, so 21 records make 20 words.
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
        test::writeShiftJis(QStringLiteral("Unit1.csv"), test::numberedWords(records));
        test::writeBytes(kLog, test::levelLog(QList<int>(records, 2)));
        useSet(timeOption);
        // The clock reads the opening time while the drill opens and the closing time after that.
        // Each close is therefore stamped 10:07:30.
        HistoryClock::set([] { return kOpened; });
        m_app->program.handle([this] { m_app->drill.show(); });
        QVERIFY(form());
        HistoryClock::set([] { return kClosed; });
    }
    // Word 3 answered YES (level 1), word 5 NO (level 3).
    void answerOnceEach()
    {
        click(form()->Command1);
        click(form()->Command2);
        click(form()->Command1);
        click(form()->Command3);
    }
    void activate(QWidget* window)
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        // After any queued draws, a spread that reaches every word in time.
        m_toolkit->randomFallback = [step = 0.0]() mutable {
            step += 1;
            // Each call adds a fixed fraction and keeps what is left below 1, so successive
            // fallback draws walk across [0, 1) instead of repeating one word.
            return std::fmod(step * 0.6180339887498949, 1.0);
        };
    }
    void cleanup()
    {
        // Every scripted dialog must have been played. Clearing the clock function keeps the fixed
        // times out of later cases.
        verifyDialogsPlayed();
        closeCase();
        HistoryClock::set({});
    }

    void recordAtEveryWayOut_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("quit button") << "Command4";
        QTest::newRow("quit menu") << "menuend";
        QTest::newRow("end of the study time") << "time";
        QTest::newRow("close box") << "close";
        QTest::newRow("re-login menu") << "menuname";
        QTest::newRow("re-login button") << "Buttons_1";
        QTest::newRow("change of set menu") << "menuplob";
        QTest::newRow("change of set button") << "Buttons_8";
    }
    void recordAtEveryWayOut()
    {
        QFETCH(QString, how);
        // An older record stays in front of the new one.
        const QByteArray earlier = "\"2026/12/12 18:00:00\",5,3,2,0,0,21,0,0,0\r\n";
        test::writeBytes(kHistory, earlier);
        // The queued draws fix which words are asked, so the levels in the record are known in
        // advance.
        m_toolkit->queueRandom({ test::drawOf(3, 20), test::drawOf(5, 20), test::drawOf(7, 20) });
        // Only the row that ends by time opens with a time option, so that the minute tick can end
        // the study.
        openDrill(21, how == u"time" ? 1 : 0);
        answerOnceEach();
        QCOMPARE(test::readBytes(kHistory), earlier); // nothing is written before the close

        if (how == u"time") {
            // With one minute left, a single tick ends the study time through the expected time-up
            // message.
            m_app->drillData->MinutesLeft = 1;
            test::expectTimeUp(*m_toolkit);
            form()->MinuteTick();
        } else if (how == u"close") {
            // close() returns false here, yet the check below still requires the drill to have
            // unloaded.
            QVERIFY(!form()->close());
        } else if (how.startsWith(u"Buttons_")) {
            // "Buttons_" is 8 characters long, so mid(8) takes the index of the toolbar action
            // after it.
            QWidget* button = form()->Toolbar1->widgetForAction(form()->Buttons[how.mid(8).toInt()]);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (how == u"Command4") {
            click(form()->Command4);
        } else {
            form()->findChild<QAction*>(how)->trigger();
        }

        QVERIFY(!m_app->drill.loaded());
        // 7.5 minutes open, two answers of which one YES, 1 of 20 known: 5%; of the 20 words (the
        // heading is none) levels 1, 18, 1, 0, 0.
        QCOMPARE(test::readBytes(kHistory), earlier + "\"2026/12/13 10:07:30\",7,2,1,5,1,18,1,0,0\r\n");
        // A successful write leaves no trouble note.
        QVERIFY(m_app->drillData->HistoryTrouble.isEmpty());
    }

    void recordAtNoAtThePassEnd()
    {
        m_toolkit->queueRandom({ test::drawOf(1, 2), test::drawOf(2, 2) });
        openDrill(3);
        click(form()->Command1);
        click(form()->Command2);
        click(form()->Command1);
        // The pass ends with a question about going again. Answering No leads to the result window
        // instead of a new pass.
        m_toolkit->expectMessage(QStringLiteral("もう一度やりますか？"), QStringLiteral("出題終了"), Buttons::YesNoOnly,
            Icon::None, Answer::No);
        click(form()->Command2);
        QVERIFY(!m_app->drill.loaded());
        QVERIFY(m_app->result.loaded());
        // Both words known; the heading, at level 2, is no word.
        QCOMPARE(test::readBytes(kHistory), QByteArray("\"2026/12/13 10:07:30\",7,2,2,100,2,0,0,0,0\r\n"));
    }

    void everyOpeningCountsAfresh()
    {
        m_toolkit->queueRandom({ test::drawOf(3, 20), test::drawOf(5, 20), test::drawOf(7, 20) });
        openDrill(21);
        answerOnceEach();
        // Changing the set closes the first session and writes its record. The drill then reopens
        // with the clock at 10:07:30.
        form()->menuplob->trigger();
        m_toolkit->randomFallback = [] { return test::drawOf(9, 20); };
        HistoryClock::set([] { return kClosed; });
        m_app->program.handle([this] { m_app->drill.show(); });
        // 59 seconds later the record shows 0 whole minutes and no answers, while the levels carry
        // over from the first session.
        HistoryClock::set([] { return kClosed.addSecs(59); });
        click(form()->Command4);
        QCOMPARE(test::readBytes(kHistory),
            QByteArray("\"2026/12/13 10:07:30\",7,2,1,5,1,18,1,0,0\r\n"
                       "\"2026/12/13 10:08:29\",0,0,0,5,1,18,1,0,0\r\n"));
    }

    void noRecordAfterAForcedEnd()
    {
        openDrill(21);
        answerOnceEach();
        // Makes the next file opened at the close fail with a permission error. Cancelling its
        // retry dialog forces the end, and no history file may appear.
        FileFaults::failAt(FileOp::Open, FileFaults::count(FileOp::Open) + 1, failure::PermissionDenied);
        m_toolkit->expectMessage(QStringLiteral("ファイルが書き込み禁止です。"), QStringLiteral("エラー"),
            Buttons::RetryCancel, Icon::Critical, Answer::Cancel);
        test::expectForcedEnd(*m_toolkit);
        click(form()->Command4);
        QVERIFY(m_app->program.endedAtOnce());
        QVERIFY(!test::fileExists(kHistory));
    }

    void historyThatCannotBeWrittenIsNotedNotAsked()
    {
        m_toolkit->queueRandom({ test::drawOf(3, 20), test::drawOf(5, 20), test::drawOf(7, 20) });
        openDrill(21);
        answerOnceEach();
        QVERIFY(QDir().mkdir(kHistory)); // a folder where the history should be: no file can replace it
        click(form()->Command4); // no dialog: the scripted toolkit fails on any
        QVERIFY(m_app->result.loaded());
        // All records stay at level 2 except the two answered words, at indexes 3 and 5.
        QList<int> saved(21, 2);
        saved[3] = 1;
        saved[5] = 3;
        QCOMPARE(test::readBytes(kLog), test::levelLog(saved)); // the levels are safe all the same
        QVERIFY(m_app->drillData->HistoryTrouble.startsWith(
            QStringLiteral("学習の記録「Taro 0.hst」に書き込めませんでした。")));

        // The history window must show the same trouble text the drill stored.
        m_app->program.handle([this] { m_app->history.show(); });
        QVERIFY(history()->noteLabel->isVisibleTo(history()));
        QVERIFY(history()->noteLabel->text().contains(m_app->drillData->HistoryTrouble));
    }

    void opensAndClosesByKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("drill menu item") << "menu";
        QTest::newRow("drill shortcut") << "drill";
        QTest::newRow("result window shortcut") << "result";
    }
    void opensAndClosesByKeys()
    {
        QFETCH(QString, from);
        openDrill(21);
        QCOMPARE(form()->menuhistory->text(), QStringLiteral("学習の記録(&L)"));
        QCOMPARE(form()->menuhistory->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        // No other item of the drill window has the same key.
        for (QAction* action : form()->findChildren<QAction*>())
            if (action != form()->menuhistory)
                QVERIFY2(action->shortcut() != form()->menuhistory->shortcut(), qPrintable(action->objectName()));
        // There are three ways in: triggering the menu action, Ctrl+L in the active drill window,
        // and Ctrl+L in the result window reached by quitting.
        if (from == u"menu") {
            form()->menuhistory->trigger();
        } else if (from == u"drill") {
            // Key presses go to the active window, so the window is activated and waited for
            // before the key is sent.
            activate(form());
            QTest::keyClick(form(), Qt::Key_L, Qt::ControlModifier);
        } else {
            click(form()->Command4);
            ラストフォーム* result = m_app->result.get();
            QVERIFY(result);
            activate(result);
            QTest::keyClick(result, Qt::Key_L, Qt::ControlModifier);
        }
        QVERIFY(m_app->history.loaded());
        QVERIFY(history()->isVisible());
        activate(history());
        // Escape in the set chooser closes the history window and must not end the program.
        QTest::keyClick(history()->setChooser, Qt::Key_Escape);
        QVERIFY(!m_app->history.loaded());
        QVERIFY(!m_app->program.ended());
    }

    void figuresOfTheFixture()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\n<b>Unit3</b>\r\nUnit4\r\n"));
        test::writeBytes(QStringLiteral("Taro 0.log"), "1\r\n1\r\n2\r\n2\r\n1\r\n"); // 75%
        test::writeBytes(QStringLiteral("Taro 2.log"), "1\r\n1\r\n"); // 200%
        // A level value this large makes the set show as unreadable.
        test::writeBytes(QStringLiteral("Taro 3.log"), "99999\r\n");
        // Three good lines surround one damaged line. The good lines are all shown, and the note
        // counts the one line that was skipped.
        test::writeBytes(kHistory,
            "\"2026/12/01 20:00:00\",10,40,20,25,1,3,1,0,0\r\n"
            "damaged line\r\n"
            "\"2026/12/02 20:00:00\",12,40,30,50,2,2,1,0,0\r\n"
            "\"2026/12/03 21:15:00\",9,30,25,75,3,2,0,0,0\r\n");
        test::writeBytes(QStringLiteral("Taro 2.hst"), "\"2026/11/30 07:00:00\",1,2,2,200,2,0,0,0,0\r\n");
        useSet();
        settings().SetIndex = 0;
        学習の記録* window = showHandled(m_app->history);
        QVERIFY(window);
        QCOMPARE(window->Label1->text(), QStringLiteral("Taroさんの学習の記録"));

        // Every set, in the table and as bars in the result window's bands.
        QTableWidget* sets = window->setsTable;
        QCOMPARE(sets->rowCount(), 4);
        // Unit2 has no log, so it counts as unstudied. Unit3's name keeps its markup as plain text
        // in the table.
        const QStringList names = { "Unit1", "Unit2", "<b>Unit3</b>", "Unit4" };
        const QStringList rates = { "75％", "未学習", "200％", "読めません" };
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(sets->item(row, 0)->text(), names[row]);
            QCOMPARE(sets->item(row, 1)->text(), rates[row]);
        }
        // Six bar sets, one per colour band. Each set holds one value per problem set of the list,
        // in reverse order.
        auto* bars = onlySeries<QHorizontalStackedBarSeries>(window->setsChart);
        QVERIFY(bars);
        QCOMPARE(bars->count(), 6);
        // Bottom up: the last set first, so the list reads from the top.
        const QList<QList<qreal>> bands
            = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 75 }, { 0, 0, 0, 0 }, { 0, 200, 0, 0 } };
        // The bands start at 0, 51, 61, 71, 81 and 91. Unit1's 75 lands in band 3 at the last
        // category, and Unit3's 200 lands in the top band at the second category.
        const int bandLows[] = { 0, 51, 61, 71, 81, 91 };
        for (int band = 0; band < 6; ++band) {
            QCOMPARE(values(bars->barSets()[band]), bands[band]);
            QCOMPARE(bars->barSets()[band]->color(), achievementColour(bandLows[band]));
        }
        // The labels escape Unit3's markup, and the unreadable and unstudied sets carry their
        // state in brackets.
        QCOMPARE(categories(window->setsChart),
            QStringList({ "Unit4（読めません）", "&lt;b&gt;Unit3&lt;/b&gt;", "Unit2（未学習）", "Unit1" }));

        // The chosen set's history: the rate line, the latest levels, the table newest first.
        QCOMPARE(window->setChooser->currentIndex(), 0);
        QCOMPARE(window->setChooser->itemText(2), QStringLiteral("<b>Unit3</b>"));
        auto* line = onlySeries<QLineSeries>(window->rateChart);
        QVERIFY(line);
        // Each point has the close's milliseconds since the epoch as x and its rate as y. The
        // damaged line adds no point.
        QCOMPARE(line->points(),
            QList<QPointF>({ { double(QDateTime(QDate(2026, 12, 1), QTime(20, 0)).toMSecsSinceEpoch()), 25 },
                { double(QDateTime(QDate(2026, 12, 2), QTime(20, 0)).toMSecsSinceEpoch()), 50 },
                { double(QDateTime(QDate(2026, 12, 3), QTime(21, 15)).toMSecsSinceEpoch()), 75 } }));
        // Five bar sets, one per level, with one value per record. Only the first three levels are
        // checked, because the last two are zero in every record.
        auto* levels = onlySeries<QStackedBarSeries>(window->levelChart);
        QVERIFY(levels);
        QCOMPARE(levels->count(), 5);
        QCOMPARE(values(levels->barSets()[0]), QList<qreal>({ 1, 2, 3 }));
        QCOMPARE(values(levels->barSets()[1]), QList<qreal>({ 3, 2, 2 }));
        QCOMPARE(values(levels->barSets()[2]), QList<qreal>({ 1, 1, 0 }));
        QCOMPARE(categories(window->levelChart), QStringList({ "12/01", "12/02", "12/03" }));
        QAbstractItemModel* table = window->recordsTable->model();
        QCOMPARE(table->rowCount(), 3);
        // Newest first. The rate column gains a full-width percent sign.
        const QStringList newest = { "2026/12/03 21:15:00", "9", "30", "25", "75％", "3", "2", "0", "0", "0" };
        for (int column = 0; column < newest.size(); ++column)
            QCOMPARE(table->index(0, column).data().toString(), newest[column]);
        QCOMPARE(table->index(2, 0).data().toString(), QStringLiteral("2026/12/01 20:00:00"));
        QCOMPARE(window->noteLabel->text(), QStringLiteral("壊れた行を1行読み飛ばしました。"));

        // Another set, chosen with the keyboard.
        window->setChooser->setFocus();
        // Moving the chooser to Unit2 also moves the set table's row. With no records the rate
        // chart has no series and its title says so, and the note hides because nothing was
        // skipped.
        QTest::keyClick(window->setChooser, Qt::Key_Down);
        QCOMPARE(window->setChooser->currentIndex(), 1);
        QCOMPARE(sets->currentRow(), 1);
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(window->rateChart->chart()->series().isEmpty());
        QCOMPARE(window->rateChart->chart()->title(), QStringLiteral("「Unit2」の記録はまだありません"));
        QVERIFY(!window->noteLabel->isVisibleTo(window));
        // It also works the other way: choosing a table row moves the chooser to Unit3, whose one
        // record is read from the history file numbered 2.
        sets->setCurrentCell(2, 0);
        QCOMPARE(window->setChooser->currentIndex(), 2);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->index(0, 4).data().toString(), QStringLiteral("200％"));
    }

    void everyControlIsNamed()
    {
        // No problem list is written in this case, so the window opens with an empty set table.
        useSet();
        学習の記録* window = showHandled(m_app->history);
        QVERIFY(window);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!isAccessibleControl(widget))
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            // A failure message names the widget by its object name and class.
            QVERIFY2(face && !face->text(QAccessible::Name).trimmed().isEmpty(),
                qPrintable(widget->objectName() + u' ' + QString::fromUtf8(widget->metaObject()->className())));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(window->rateChart)->text(QAccessible::Name),
            QStringLiteral("達成率の移り変わりのグラフ"));
        // No problem list: the window still opens, and says why it is empty.
        QCOMPARE(window->setsTable->rowCount(), 0);
        QVERIFY(window->noteLabel->isVisibleTo(window));
        QVERIFY(!window->noteLabel->text().isEmpty());
    }
};

QTEST_MAIN(TestHistoryForm)
#include "tst_history_form.moc"
