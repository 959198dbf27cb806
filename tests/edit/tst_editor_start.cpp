// The editor's table and start: a click on a column heading sorts by it (again: the other way) as
// one undo step; the set open at the start is the one asked for with --set, else the one last open
// in this folder, else the first; a set just added opens.
#include "app_case.h"
#include "edit_app.h"
#include "editor_memory.h"
#include "editor_window.h"
#include "import_preview.h"
#include "set_list_panel.h"
#include "window_driving.h"
#include "word_set_panel.h"
#include "word_table_model.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

// Title suffix of the window; the open set's name is joined to it with " - ", and a leading '*'
// marks unsaved changes, as the checks below expect.
const QString kTitle = QStringLiteral("クルミナさん 問題集エディター");

// Joins the model's words in row order with single spaces, so one string comparison checks a whole
// order; Unit1 as written in init gives "banana Apple cherry date".
QString wordsOf(const WordTableModel& model)
{
    QStringList words;
    for (const WordRow& row : model.rows())
        words << row.word;
    return words.join(u' ');
}

void clickHeading(QTableView* table, int section)
{
    QHeaderView* header = table->horizontalHeader();
    // sectionViewportPosition is in the header viewport's coordinates, so the point is the middle
    // of the section's width at half the header's height, and the click is sent to that viewport.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestEditorStart : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { closeCase(); }

    void headingClickSortsAsOneStep_data();
    void headingClickSortsAsOneStep();
    void setOpenAtStart_data();
    void setOpenAtStart();
    void setNotInTheListIsTold();
    void addedSetOpens();

private:
    EditorWindow* start();
};

void TestEditorStart::init()
{
    openCase();
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\nUnit3\r\n"));
    // Unit1's file order (banana, Apple, cherry, date) matches none of the sorted orders, so every
    // sort visibly moves rows and the final undo check can tell the file order apart.
    test::writeShiftJis(QStringLiteral("Unit1.csv"),
        QStringLiteral("英単語,意味\r\nbanana,バナナ\r\nApple,りんご\r\ncherry,さくらんぼ\r\ndate,なつめやし\r\n"));
    // Unit2 and Unit3 hold one word each, so whichever of them opens at the start shows at least
    // one row.
    test::writeShiftJis(QStringLiteral("Unit2.csv"), QStringLiteral("見出し,\r\ndog,いぬ\r\n"));
    test::writeShiftJis(QStringLiteral("Unit3.csv"), QStringLiteral("見出し,\r\ncat,ねこ\r\n"));
}

EditorWindow* TestEditorStart::start()
{
    // A null window means it did not come up; every caller QVERIFYs the result. The dictionary is
    // detached so no meaning dictionary is in play while the test drives the window.
    EditorWindow* window = showHandled(m_app->editor);
    if (window)
        window->words->setDictionary(nullptr);
    return window;
}

void TestEditorStart::headingClickSortsAsOneStep_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("sorted");

    // A single click gives "Apple banana cherry date": Apple sorts first even though banana comes
    // first in the file.
    QTest::newRow("word heading: ascending, case aside") << QList<int> { 0 } << "Apple banana cherry date";
    QTest::newRow("word heading twice: descending") << QList<int> { 0, 0 } << "date cherry banana Apple";
    QTest::newRow("word heading thrice: ascending again") << QList<int> { 0, 0, 0 } << "Apple banana cherry date";
    // さくらんぼ, なつめやし, バナナ, りんご in the order of the kana.
    QTest::newRow("meaning heading: Japanese order") << QList<int> { 1 } << "cherry date banana Apple";
    QTest::newRow("meaning heading twice: reversed") << QList<int> { 1, 1 } << "Apple banana date cherry";
    // A meaning click after two word clicks starts ascending on its own column; it does not carry
    // on the descending order of the word column.
    QTest::newRow("meaning after word: ascending") << QList<int> { 0, 0, 1 } << "cherry date banana Apple";
    // -1: the menu's 意味の順に並べ替え, which a click on the heading then reverses.
    QTest::newRow("meaning by the menu") << QList<int> { -1 } << "cherry date banana Apple";
    // The menu counts as the first sort on meaning, so the heading click that follows is the
    // second and reverses it.
    QTest::newRow("meaning by the menu, then its heading") << QList<int> { -1, 1 } << "Apple banana date cherry";
}

// Each click is one undo step, and undoing them all brings back the order of the file.
void TestEditorStart::headingClickSortsAsOneStep()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, sorted);

    EditorWindow* window = start();
    QVERIFY(window);
    QCOMPARE(window->words->setName(), QStringLiteral("Unit1"));
    WordTableModel& model = window->words->model();
    for (int section : clicks) {
        // A negative section stands for the menu action rather than a heading.
        if (section < 0)
            window->sortMeaningAction->trigger();
        else
            clickHeading(window->words->table, section);
    }
    QCOMPARE(wordsOf(model), sorted);
    // One undo entry per click or menu trigger: {0, 0, 1} leaves three entries, so the three undos
    // below must be enough to return to the file order.
    QCOMPARE(model.undoStack().count(), clicks.size());
    QVERIFY(window->words->hasChanges());
    QVERIFY(window->windowTitle().startsWith(u'*'));
    for (qsizetype i = 0; i < clicks.size(); ++i)
        window->undoAction->trigger();
    QCOMPARE(wordsOf(model), QStringLiteral("banana Apple cherry date"));
    // Undoing every step clears the changed state as well, not only the row order.
    QVERIFY(!window->words->hasChanges());
    verifyDialogsPlayed();
}

void TestEditorStart::setOpenAtStart_data()
{
    QTest::addColumn<QString>("remembered"); // the editor's memory file's content; empty: no file
    QTest::addColumn<QString>("asked"); // --set
    QTest::addColumn<QString>("opened");

    QTest::newRow("first start: the first set") << ""
                                                << ""
                                                << "Unit1";
    QTest::newRow("the set open last") << "\"開いた問題集\",\"Unit3\"\r\n"
                                       << ""
                                       << "Unit3";
    QTest::newRow("--set wins over the memory") << "\"開いた問題集\",\"Unit3\"\r\n"
                                                << "Unit2"
                                                << "Unit2";
    QTest::newRow("a remembered set no longer listed") << "\"開いた問題集\",\"Gone\"\r\n"
                                                       << ""
                                                       << "Unit1";
    QTest::newRow("a memory out of shape") << "\"開いた問題集\",\"../x\"\r\n"
                                           << ""
                                           << "Unit1";
}

// The set opens with its words, it is selected in the list, and it is what the next start opens.
void TestEditorStart::setOpenAtStart()
{
    QFETCH(QString, remembered);
    QFETCH(QString, asked);
    QFETCH(QString, opened);

    // An empty value writes no memory file at all, which is the first-start case.
    if (!remembered.isEmpty())
        test::writeShiftJis(QString::fromUtf8(kEditorMemoryFile), remembered);
    // startSet carries what --set asks for; an empty value asks for nothing, so the memory or the
    // first set decides.
    m_app->startSet = asked;
    EditorWindow* window = start();
    QVERIFY(window);
    QCOMPARE(window->words->setName(), opened);
    QCOMPARE(window->sets->selectedName(), opened);
    QVERIFY(window->words->model().rowCount() > 0);
    QCOMPARE(window->windowTitle(), opened + QStringLiteral(" - ") + kTitle);
    // Whatever the memory held before, including "Gone", "../x" or no file, it is rewritten as one
    // quoted line naming the set that opened.
    QCOMPARE(test::readBytes(QString::fromUtf8(kEditorMemoryFile)),
        test::shiftJis(QStringLiteral("\"開いた問題集\",\"%1\"\r\n").arg(opened)));

    // Another set opened now is the one of the next start.
    window->sets->setList->setCurrentRow(1);
    QTest::mouseClick(window->sets->openButton, Qt::LeftButton);
    QCOMPARE(window->words->setName(), QStringLiteral("Unit2"));
    QCOMPARE(readEditorMemory().lastSet, QStringLiteral("Unit2"));
    verifyDialogsPlayed();
}

void TestEditorStart::setNotInTheListIsTold()
{
    test::writeShiftJis(QString::fromUtf8(kEditorMemoryFile), QStringLiteral("\"開いた問題集\",\"Unit2\"\r\n"));
    // Unit9 is not listed, so the start tells so and falls back to the remembered Unit2 instead of
    // the first set.
    m_app->startSet = QStringLiteral("Unit9");
    // The expectation is set before start() because the message comes up while the window is
    // starting.
    m_toolkit->expectMessage(QStringLiteral("問題集「Unit9」は問題集の一覧（問題.txt）にありません。"), kTitle,
        Buttons::Ok, Icon::Information, Answer::Ok);
    EditorWindow* window = start();
    QVERIFY(window);
    QCOMPARE(window->words->setName(), QStringLiteral("Unit2"));
    verifyDialogsPlayed();
}

void TestEditorStart::addedSetOpens()
{
    EditorWindow* window = start();
    QVERIFY(window);
    // Set before the click because the add button asks for the name at once.
    m_toolkit->expectInput(QStringLiteral("新しい問題集の名前を入力してください。\n"
                                          "同じ名前の .csv ファイルがあれば、それが問題集になります。"),
        QStringLiteral("問題集の追加"), QStringLiteral("Unit4"));
    QTest::mouseClick(window->sets->addButton, Qt::LeftButton);
    QCOMPARE(window->words->setName(), QStringLiteral("Unit4"));
    // No Unit4.csv exists, so the added set opens with no rows; the table and save must still be
    // enabled so words can be typed in.
    QCOMPARE(window->words->model().rowCount(), 0);
    QVERIFY(window->words->isEnabled());
    QVERIFY(window->saveAction->isEnabled());
    verifyDialogsPlayed();
}

QTEST_MAIN(TestEditorStart)
#include "tst_editor_start.moc"
