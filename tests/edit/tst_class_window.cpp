// The class window driven as a teacher would: opened from the editor, its table of every learner
// against every set, sorting by any column with the mouse or the keyboard, one set in detail, the
// period, files that cannot be read, the progress of a long read and a refresh.
#include "accessibility.h"
#include "app_case.h"
#include "class_fixture.h"
#include "class_tables.h"
#include "class_window.h"
#include "edit_app.h"
#include "editor_window.h"
#include "last_form.h"
#include "study_history.h"
#include "window_driving.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <future>
#include <sys/stat.h>

using namespace kuru;
using namespace kuru::edit;

namespace {

// Reads the model's display texts, so rates come as the table shows them, such as 33％.
QStringList columnTexts(QTableView* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

QStringList rowTexts(QTableView* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

QStringList headings(QTableView* table)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        texts << table->model()->headerData(column, Qt::Horizontal).toString();
    return texts;
}

// Clicks the middle of a heading; sectionViewportPosition is in the header viewport's coordinates,
// so a scrolled header is clicked in the right place.
void clickHeading(QTableView* table, int column)
{
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

} // namespace

class TestClassWindow : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensFromTheEditorsMenu();
    void tableOfEveryLearnerAndSet();
    void ratesWearTheResultWindowsColours_data();
    void ratesWearTheResultWindowsColours();
    void sortsByAnyColumn_data();
    void sortsByAnyColumn();
    void oneSetInDetail();
    void periodCountsItsStudyOnly();
    void unreadableFilesAreNamedBelow();
    void longReadShowsItsProgress();
    void refreshReadsTheFolderAgain();
    void escapeAndTheEditorsEndClose();
    void everyControlIsNamed();

private:
    ClassWindow* open();
};

void TestClassWindow::init()
{
    openCase();
    test::writeClassFixture();
    // The clock reads 2026-12-16 10:00, a Wednesday, so 今週 starts on Monday 12/14; cleanup resets
    // it.
    drill::HistoryClock::set([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
}

void TestClassWindow::cleanup()
{
    closeCase();
    drill::HistoryClock::set({});
}

// Each failing step returns nullptr, so a test's QVERIFY(window) fails instead of crashing.
ClassWindow* TestClassWindow::open()
{
    EditorWindow* editor = showHandled(m_app->editor);
    if (!editor)
        return nullptr;
    editor->classAction->trigger();
    ClassWindow* window = m_app->classes.get();
    if (!window)
        return nullptr;
    // The first read ends before any table is checked.
    window->waitForReading();
    // Shortcuts and access keys work in the active window only.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

void TestClassWindow::opensFromTheEditorsMenu()
{
    EditorWindow* editor = showHandled(m_app->editor);
    QVERIFY(editor);
    QCOMPARE(editor->classAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    QCOMPARE(editor->classAction->text(), QStringLiteral("クラスの記録(&R)..."));
    QVERIFY(editor->classAction->isEnabled()); // no set needs to be open
    editor->classAction->trigger();
    QVERIFY(m_app->classes.loaded());
    QCOMPARE(m_app->classes.get()->windowTitle(), QStringLiteral("クラスの記録"));
    verifyDialogsPlayed();
}

void TestClassWindow::tableOfEveryLearnerAndSet()
{
    ClassWindow* window = open();
    QVERIFY(window);
    QTableView* table = window->classTable;
    QCOMPARE(
        headings(table), QStringList({ "名前", "Unit1", "果物", "学習時間（分）", "答えた数", "最後に学習した日" }));
    // The window shows rates with a full-width ％ and dates with slashes; 果物 is empty for 花子.
    QCOMPARE(rowTexts(table, 0), QStringList({ "太郎", "33％", "100％", "22", "77", "2026/12/05" }));
    QCOMPARE(rowTexts(table, 1), QStringList({ "花子", "66％", "", "9", "50", "2026/12/05" }));
    QCOMPARE(rowTexts(table, 2), QStringList({ "次郎", "", "", "0", "0", "" })); // no files: an empty row
    QVERIFY(window->troubleLabel->isHidden());
    verifyDialogsPlayed();
}

void TestClassWindow::ratesWearTheResultWindowsColours_data()
{
    QTest::addColumn<int>("rate");
    // One row for each rate from 0 to 100, 101 in all.
    for (int rate = 0; rate <= 100; ++rate)
        QTest::addRow("%d", rate) << rate;
}

// The window's ground colour of every rate is the result window's colour of that rate.
void TestClassWindow::ratesWearTheResultWindowsColours()
{
    QFETCH(int, rate);
    QCOMPARE(bandColour(rateBand(rate)), drill::achievementColour(rate));
}

void TestClassWindow::sortsByAnyColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QStringList>("names");

    // Column -1 with no clicks leaves the list's order.
    QTest::newRow("as the list has them") << -1 << 0 << false << QStringList { "太郎", "花子", "次郎" };
    // Unit1 holds 33 for 太郎, 66 for 花子 and nothing for 次郎.
    QTest::newRow("a set's rate, lowest first; never drilled before 0")
        << 1 << 1 << false << QStringList { "次郎", "太郎", "花子" };
    QTest::newRow("a set's rate again: highest first") << 1 << 2 << false << QStringList { "花子", "太郎", "次郎" };
    // As text "9" would come before "22".
    QTest::newRow("minutes, by number not by text") << 3 << 2 << false << QStringList { "太郎", "花子", "次郎" };
    // Two clicks sort the latest first; 次郎, with no date, comes last.
    QTest::newRow("the date last studied") << 5 << 2 << false << QStringList { "太郎", "花子", "次郎" };
    // 果物 has 100 for 太郎 only; the two without a rate keep the list's order whether the sort goes
    // up or down.
    QTest::newRow("from the keyboard's menu") << 2 << 1 << true << QStringList { "花子", "次郎", "太郎" };
    QTest::newRow("from the keyboard's menu again") << 2 << 2 << true << QStringList { "太郎", "花子", "次郎" };
}

void TestClassWindow::sortsByAnyColumn()
{
    QFETCH(int, column);
    QFETCH(int, times);
    QFETCH(bool, keyboard);
    QFETCH(QStringList, names);

    ClassWindow* window = open();
    QVERIFY(window);
    for (int i = 0; i < times; ++i) {
        if (!keyboard) {
            clickHeading(window->classTable, column);
            continue;
        }
        // The menu is popped up before an action is triggered; each action is found by the object
        // name classTable:<column>.
        window->sortButton->menu()->popup(QPoint());
        QAction* action = window->sortButton->menu()->findChild<QAction*>(QStringLiteral("classTable:%1").arg(column));
        QVERIFY(action);
        action->trigger();
        window->sortButton->menu()->hide();
    }
    QCOMPARE(columnTexts(window->classTable, 0), names);
    verifyDialogsPlayed();
}

void TestClassWindow::oneSetInDetail()
{
    ClassWindow* window = open();
    QVERIFY(window);
    // The chooser starts on the first set, Unit1.
    QCOMPARE(window->setChooser->currentText(), QStringLiteral("Unit1"));
    QCOMPARE(headings(window->detailTable),
        QStringList({ "名前", "達成率", "難度1", "難度2", "難度3", "難度4", "難度5", "学習時間（分）", "答えた数",
            "回数", "最後に学習した日" }));
    // 太郎's three words at 1, 5 and 4 give one word each at levels 1, 4 and 5, over three sessions;
    // 次郎 shows an empty rate and empty levels, but zero study.
    QCOMPARE(rowTexts(window->detailTable, 0),
        QStringList({ "太郎", "33％", "1", "0", "0", "1", "1", "22", "77", "3", "2026/12/05" }));
    QCOMPARE(rowTexts(window->detailTable, 1),
        QStringList({ "花子", "66％", "2", "0", "0", "1", "0", "9", "50", "1", "2026/12/05" }));
    QCOMPARE(rowTexts(window->detailTable, 2), QStringList({ "次郎", "", "", "", "", "", "", "0", "0", "0", "" }));
    QCOMPARE(rowTexts(window->hardestTable, 0), QStringList({ "1", "cherry", "さくらんぼ, 桜桃", "4.50", "2", "2" }));
    QCOMPARE(columnTexts(window->hardestTable, 1), QStringList({ "cherry", "quote", "apple" }));

    // The next set, chosen from the keyboard.
    window->setChooser->setFocus();
    // Down moves to 果物, index 1.
    QTest::keyClick(window->setChooser, Qt::Key_Down);
    QCOMPARE(window->chosenSet(), 1);
    QCOMPARE(
        rowTexts(window->detailTable, 0), QStringList({ "太郎", "100％", "2", "0", "0", "0", "0", "0", "0", "0", "" }));
    QCOMPARE(columnTexts(window->hardestTable, 1), QStringList({ "fig", "lime" }));
    verifyDialogsPlayed();
}

void TestClassWindow::periodCountsItsStudyOnly()
{
    ClassWindow* window = open();
    QVERIFY(window);
    // Both dates are 12/05, so only that day's study counts once 日付を指定 is chosen.
    window->sinceEdit->setDate(QDate(2026, 12, 5));
    window->untilEdit->setDate(QDate(2026, 12, 5));
    window->periodChoice->setFocus();
    QTest::keyClick(window->periodChoice, Qt::Key_End); // 日付を指定
    QCOMPARE(window->periodChoice->currentText(), QStringLiteral("日付を指定"));
    QVERIFY(window->sinceEdit->isEnabled());
    window->waitForReading();
    // Only 12/05 counts: 12 minutes and 37 answers, while the rates stay those of the whole
    // record.
    QCOMPARE(rowTexts(window->classTable, 0), QStringList({ "太郎", "33％", "100％", "12", "37", "2026/12/05" }));

    QTest::keyClick(window->periodChoice, Qt::Key_Home); // 今週: from Monday 12/14, nothing yet
    QVERIFY(!window->sinceEdit->isEnabled());
    window->waitForReading();
    QCOMPARE(rowTexts(window->classTable, 0), QStringList({ "太郎", "33％", "100％", "0", "0", "" }));
    verifyDialogsPlayed();
}

void TestClassWindow::unreadableFilesAreNamedBelow()
{
    // 花子's log becomes a named pipe, and 太郎's second history gets one broken line.
    QFile::remove(QStringLiteral("花子 0.log"));
    QCOMPARE(::mkfifo(QFile::encodeName(QStringLiteral("花子 0.log")).constData(), 0644), 0);
    test::writeShiftJis(QStringLiteral("太郎 1.hst"), QStringLiteral("broken\r\n"));
    ClassWindow* window = open();
    QVERIFY(window);
    QVERIFY(!window->troubleLabel->isHidden());
    // Plain text, so a file name is never read as markup.
    QCOMPARE(window->troubleLabel->textFormat(), Qt::PlainText);
    // The count, then each trouble joined by 、, with 太郎's before 花子's.
    QCOMPARE(window->troubleLabel->text(),
        QStringLiteral("読めなかったため数えていないもの（2件）: 太郎 1.hst（壊れた行 1 行を読み飛ばしました）、"
                       "花子 0.log（ふつうのファイルでないか、ほかの人のリンク）"));
    // 花子 loses her rates but keeps the study from her history.
    QCOMPARE(rowTexts(window->classTable, 1), QStringList({ "花子", "", "", "9", "50", "2026/12/05" }));
    verifyDialogsPlayed();
}

void TestClassWindow::longReadShowsItsProgress()
{
    ClassWindow* window = open();
    QVERIFY(window);
    // The read holds until the test lets it go, and says when it holds; a failing check lets it go too.
    std::promise<void> goOn;
    std::promise<void> holding;
    // If a check fails and the function returns, the guard releases the read so it does not wait
    // forever; it is dismissed before the release below, since a promise's value can be set only
    // once.
    auto letGo = qScopeGuard([&goOn] { goOn.set_value(); });
    std::shared_future<void> released = goOn.get_future().share();
    // The replacement reports 4 of 10 done, says it is holding, waits for release, then reads the
    // folder without progress.
    window->readFunction = [released, &holding](const Period& period, ReadProgress* progress) {
        progress->total = 10;
        progress->done = 4;
        holding.set_value();
        released.wait();
        return readClass(period, nullptr);
    };
    // 次郎 gets a log before the refresh, so his rate shows only once the held read ends.
    test::writeShiftJis(QStringLiteral("次郎 0.log"), QStringLiteral("2\r\n1\r\n1\r\n1\r\n"));
    window->refreshButton->click();
    // The window is checked only once the read is surely holding.
    holding.get_future().wait();
    QVERIFY(window->reading());
    // At 300 the bar stays hidden; at 600 it shows, with the read's total as its maximum.
    window->progressTick(300);
    QVERIFY(window->progressBar->isHidden());
    window->progressTick(600);
    QVERIFY(!window->progressBar->isHidden());
    QCOMPARE(window->progressBar->maximum(), 10);
    // The window goes on answering meanwhile, with the record it had.
    QTest::keyClick(window->tabs, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(window->tabs->currentIndex(), 1);
    QCOMPARE(window->progressBar->value(), 4);
    // Until the read ends, the table keeps the old record, with no rate for 次郎.
    QCOMPARE(rowTexts(window->classTable, 2).at(1), QString());

    letGo.dismiss();
    goOn.set_value();
    window->waitForReading();
    QVERIFY(window->progressBar->isHidden());
    QVERIFY(!window->reading());
    QCOMPARE(rowTexts(window->classTable, 2).at(1), QStringLiteral("100％"));
    verifyDialogsPlayed();
}

void TestClassWindow::refreshReadsTheFolderAgain()
{
    ClassWindow* window = open();
    QVERIFY(window);
    // The new log does not show until a refresh.
    test::writeShiftJis(QStringLiteral("花子 0.log"), QStringLiteral("2\r\n1\r\n1\r\n1\r\n"));
    QCOMPARE(rowTexts(window->classTable, 1).at(1), QStringLiteral("66％"));
    // F5 starts a new read at once.
    QTest::keyClick(window->classTable, Qt::Key_F5);
    QVERIFY(window->reading());
    window->waitForReading();
    QCOMPARE(rowTexts(window->classTable, 1).at(1), QStringLiteral("100％"));
    verifyDialogsPlayed();
}

void TestClassWindow::escapeAndTheEditorsEndClose()
{
    ClassWindow* window = open();
    QVERIFY(window);
    // Escape closes the class window but not the editor.
    QTest::keyClick(window->classTable, Qt::Key_Escape);
    QVERIFY(!m_app->classes.loaded());
    QVERIFY(m_app->editor.loaded());

    m_app->editor.get()->classAction->trigger();
    QVERIFY(m_app->classes.loaded());
    // Quitting the editor closes the class window too and ends the program.
    m_app->program.handle([this] { m_app->editor.get()->quitAction->trigger(); });
    QVERIFY(!m_app->classes.loaded());
    QVERIFY(m_app->program.endedNaturally());
    verifyDialogsPlayed();
}

void TestClassWindow::everyControlIsNamed()
{
    ClassWindow* window = open();
    QVERIFY(window);
    QStringList unnamed;
    // Collects each control without an accessible name as objectName(ClassName), so a failure
    // lists them all.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (isAccessibleControl(widget) && (!face || face->text(QAccessible::Name).trimmed().isEmpty()))
            unnamed << widget->objectName() + u'(' + QString::fromUtf8(widget->metaObject()->className()) + u')';
    }
    QCOMPARE(unnamed, QStringList());
    // No label in the window is read as rich text.
    for (QLabel* label : window->findChildren<QLabel*>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestClassWindow)
#include "tst_class_window.moc"
