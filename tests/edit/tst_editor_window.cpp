// The editor's window driven as a person would: the set list and "問題.txt", the word table and its
// file, pasting and bringing rows in, what cannot be saved, and the question about unsaved changes.
#include "accessibility.h"
#include "app_case.h"
#include "edit_app.h"
#include "edit_titles.h"
#include "editor_window.h"
#include "import_preview.h"
#include "lock_file.h"
#include "meaning_dictionary.h"
#include "name_rules.h"
#include "progress_follow.h"
#include "set_list_panel.h"
#include "shared_folder.h"
#include "window_driving.h"
#include "word_set_file.h"
#include "word_set_panel.h"
#include "word_table_model.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <sys/stat.h>

using namespace kuru;
using namespace kuru::edit;

namespace {

// Title passed to every message box expected below.
const QString kTitle = QString::fromUtf8(titles::Editor);
const QString kList = QStringLiteral("問題.txt");

// Every field of a file, read by the common reader, so the check does not lean on the set writer.
QStringList fieldsOf(const QString& file)
{
    RecordReader reader;
    // Detect lets the same reader check both the Shift_JIS saves and the UTF-8 save in
    // characterOutsideShiftJisAsks.
    reader.open(file, RecordReader::Decoding::Detect);
    QStringList fields;
    // Yields one flat list: the two headings first, then word and meaning by turns. Index 3 is
    // therefore the first word's meaning and index 7 the third word's.
    while (!reader.atEnd())
        fields << reader.readText();
    return fields;
}

// The same flat word, meaning order, but without the two headings a file starts with.
QStringList fieldsOf(const WordTableModel& model)
{
    QStringList fields;
    for (const WordRow& row : model.rows())
        fields << row.word << row.meaning;
    return fields;
}

// The controls of a window that a screen reader could not name.
QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        // A control is listed when it has no accessible interface at all or its name is blank
        // after trimming.
        if (isAccessibleControl(widget) && (!face || face->text(QAccessible::Name).trimmed().isEmpty()))
            unnamed << widget->objectName() + u'(' + QString::fromUtf8(widget->metaObject()->className()) + u')';
    }
    return unnamed;
}

void writeSet(const QString& name, const QString& text)
{
    // Set files are the set's name plus ".csv" in the test folder, written as Shift_JIS.
    test::writeShiftJis(name + QStringLiteral(".csv"), text);
}

} // namespace

class TestEditorWindow : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { closeCase(); }

    void listShowsProblemFile();
    void listChangesAreSaved_data();
    void listChangesAreSaved();
    void renameTakesTheWordFileAlong();
    void anAddedSetGetsItsFileWithTheList_data();
    void anAddedSetGetsItsFileWithTheList();
    void removingASetSaysWhatBecomesOfItsFile_data();
    void removingASetSaysWhatBecomesOfItsFile();
    void unfitNamesAreRefused_data();
    void unfitNamesAreRefused();
    void editInPlaceThenSave();
    void closeWithChangesAsks_data();
    void closeWithChangesAsks();
    void endFromOutsideSavesWhatNeedsNoAnswer_data();
    void endFromOutsideSavesWhatNeedsNoAnswer();
    void openingAnotherSetAsks();
    void pasteInsertsAfterCurrentRowAsOneStep();
    void pasteWithBadLinesShowsPreview();
    void kvtmlFileAsksForItsLanguages();
    void importRefusesWhatIsNoRegularFile_data();
    void importRefusesWhatIsNoRegularFile();
    void saveRefusesWhatTheFormatCannotHold();
    void characterOutsideShiftJisAsks_data();
    void characterOutsideShiftJisAsks();
    void findSelectsNextMatch_data();
    void findSelectsNextMatch();
    void noDictionaryOffersNothing();
    void setBeingDrilledIsSavedAndItsLogFollowsLater();
    void everyControlIsNamed();

private:
    EditorWindow* start();
    void openSet(EditorWindow* window, int row);
    void clickButton(EditorWindow* window, const char* name);
    void trigger(QAction* action);
    void addSet(EditorWindow* window, const QString& name);
};

void TestEditorWindow::init()
{
    openCase();
    // Only Unit1 gets a file; Unit2 is listed without one, which the open and remove tests rely
    // on.
    test::writeShiftJis(kList, QStringLiteral("Unit1\r\nUnit2\r\n"));
    writeSet(QStringLiteral("Unit1"),
        QStringLiteral("英単語,意味\r\napple,りんご\r\nbanana,バナナ\r\ncherry,\"さくらんぼ, 桜桃\"\r\n"));
}

EditorWindow* TestEditorWindow::start()
{
    EditorWindow* window = showHandled(m_app->editor);
    if (window)
        window->words->setDictionary(nullptr);
    return window;
}

void TestEditorWindow::openSet(EditorWindow* window, int row)
{
    // Selecting a row alone opens nothing; the open button does.
    window->sets->setList->setCurrentRow(row);
    QTest::mouseClick(window->sets->openButton, Qt::LeftButton);
}

void TestEditorWindow::clickButton(EditorWindow* window, const char* name)
{
    // requireChild finds the button by its object name.
    QTest::mouseClick(test::requireChild<QPushButton>(window, QString::fromLatin1(name)), Qt::LeftButton);
}

void TestEditorWindow::trigger(QAction* action)
{
    // A disabled action would make trigger() do nothing; checking first turns that into a failure.
    QVERIFY(action->isEnabled());
    action->trigger();
}

void TestEditorWindow::listShowsProblemFile()
{
    EditorWindow* window = start();
    QVERIFY(window);
    QCOMPARE(test::rowTexts(window->sets->setList), QStringList({ "Unit1", "Unit2" }));
    // The first start opens the first set, so its words can be edited at once.
    QCOMPARE(window->windowTitle(), QStringLiteral("Unit1 - ") + kTitle);
    QVERIFY(window->saveAction->isEnabled());
    QVERIFY(window->words->isEnabled());
    verifyDialogsPlayed();
}

void TestEditorWindow::listChangesAreSaved_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("add after the selected set")
        << "add" << test::shiftJis(QStringLiteral("\"Unit1\"\r\n\"新しい問題集\"\r\n\"Unit2\"\r\n"));
    QTest::newRow("move down") << "down" << test::shiftJis(QStringLiteral("\"Unit2\"\r\n\"Unit1\"\r\n"));
    QTest::newRow("remove after yes") << "remove" << test::shiftJis(QStringLiteral("\"Unit2\"\r\n"));
}

void TestEditorWindow::listChangesAreSaved()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, written);

    EditorWindow* window = start();
    QVERIFY(window);
    window->sets->setList->setCurrentRow(0);
    if (change == QLatin1String("add")) {
        m_toolkit->expectInput(QStringLiteral("新しい問題集の名前を入力してください。\n"
                                              "同じ名前の .csv ファイルがあれば、それが問題集になります。"),
            QStringLiteral("問題集の追加"), QStringLiteral("  新しい問題集 "));
        clickButton(window, "addButton");
    } else if (change == QLatin1String("down")) {
        clickButton(window, "downButton");
    } else {
        m_toolkit->expectMessage(
            QStringLiteral(
                "「Unit1」を問題集の一覧から外しますか？\n問題集のファイル（Unit1.csv）は消えずに残ります。\n"
                "学習の記録とハイスコアは取っておかれ、「Unit1」を一覧に戻すと元どおり使えます。"),
            kTitle, Buttons::YesNo, Icon::Question, Answer::Yes);
        clickButton(window, "removeButton");
    }
    QVERIFY(window->windowTitle().startsWith(u'*'));
    // Until the save button, 問題.txt still holds its old unquoted lines; the window only marks the
    // change.
    QCOMPARE(test::readBytes(kList), test::shiftJis(QStringLiteral("Unit1\r\nUnit2\r\n")));

    clickButton(window, "saveButton");
    // The save rewrites every line quoted, so even the unchanged names differ in bytes from the
    // file init wrote.
    QCOMPARE(test::readBytes(kList), written);
    QVERIFY(!window->windowTitle().startsWith(u'*'));
    QVERIFY(test::fileExists(QStringLiteral("Unit1.csv"))); // a removed set keeps its file
    verifyDialogsPlayed();
}

void TestEditorWindow::addSet(EditorWindow* window, const QString& name)
{
    m_toolkit->expectInput(QStringLiteral("新しい問題集の名前を入力してください。\n"
                                          "同じ名前の .csv ファイルがあれば、それが問題集になります。"),
        QStringLiteral("問題集の追加"), name);
    clickButton(window, "addButton");
}

void TestEditorWindow::anAddedSetGetsItsFileWithTheList_data()
{
    QTest::addColumn<QString>("save"); // how the list comes to be saved
    QTest::addColumn<bool>("hadFile"); // a file of that name was there before
    QTest::newRow("一覧を保存") << "button" << false;
    QTest::newRow("Ctrl+S on another added set") << "other set" << false;
    QTest::newRow("saved as the window closes") << "close" << false;
    QTest::newRow("a file of that name stays as it was") << "button" << true;
}

// A set added in the editor is never in "問題.txt" without its file: the list's save makes it, a
// heading line and no words, unless a file of that name is there already.
void TestEditorWindow::anAddedSetGetsItsFileWithTheList()
{
    QFETCH(QString, save);
    QFETCH(bool, hadFile);
    const QString added = QStringLiteral("中2 Lesson 5");
    const QString file = added + QStringLiteral(".csv");
    const QByteArray before = test::shiftJis(QStringLiteral("\"見出し\",\"\"\r\n\"dog\",\"犬\"\r\n"));
    if (hadFile)
        test::writeBytes(file, before);
    EditorWindow* window = start();
    QVERIFY(window);
    // Row 1 is the last set, so the added set goes at the end of the list.
    window->sets->setList->setCurrentRow(1);
    addSet(window, added);
    // Adding a set creates no file by itself; only the list's save makes one.
    QCOMPARE(test::fileExists(file), hadFile); // nothing made before the save
    QByteArray list = test::shiftJis(QStringLiteral("\"Unit1\"\r\n\"Unit2\"\r\n\"中2 Lesson 5\"\r\n"));
    if (save == u"button") {
        clickButton(window, "saveButton");
    } else if (save == u"other set") {
        // The second added set goes after the selected first one at index 3, which is the row
        // opened next.
        addSet(window, QStringLiteral("中2 Lesson 6"));
        openSet(window, 3);
        QCOMPARE(window->words->setName(), QStringLiteral("中2 Lesson 6"));
        // The key sequence reaches the window's shortcut only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence::Save);
        // Saving the open set with Ctrl+S writes the list too, so both added sets are in it and
        // both get their files.
        list = test::shiftJis(QStringLiteral("\"Unit1\"\r\n\"Unit2\"\r\n\"中2 Lesson 5\"\r\n\"中2 Lesson 6\"\r\n"));
    } else {
        m_toolkit->expectMessage(QStringLiteral("問題集の一覧（問題.txt）に、保存していない変更があります。\n"
                                                "終了する前に保存しますか？"),
            kTitle, Buttons::SaveDiscardCancel, Icon::Question, Answer::Yes);
        window->close();
    }

    QCOMPARE(test::readBytes(kList), list);
    // A new file holds only the quoted heading line; a file that was there keeps its bytes, words
    // included.
    QCOMPARE(test::readBytes(file), hadFile ? before : test::shiftJis(QStringLiteral("\"英単語\",\"意味\"\r\n")));
    // The set reads as the programs read it: the heading, and no word to ask.
    const WordSet read = readWordSet(added);
    // readWordSet finds no words in the file the save made, but does find the dog line of the file
    // that was there already.
    QCOMPARE(read.words.isEmpty(), !hadFile);
    verifyDialogsPlayed();
}

void TestEditorWindow::removingASetSaysWhatBecomesOfItsFile_data()
{
    QTest::addColumn<QString>("setUp"); // what happens to the set before its removal
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("file"); // the set's file, as the question names it
    QTest::addColumn<bool>("fileStays");

    // Only sets that 問題.txt already holds get this sentence; the added set's question stops after
    // the file line.
    const QString kept = QStringLiteral("学習の記録とハイスコアは取っておかれ、「%1」を一覧に戻すと元どおり使えます。");
    QTest::newRow("a saved set with its file")
        << "" << 0
        << QStringLiteral(
               "「Unit1」を問題集の一覧から外しますか？\n問題集のファイル（Unit1.csv）は消えずに残ります。\n")
            + kept.arg(u"Unit1"_qs)
        << "Unit1.csv" << true;
    QTest::newRow("a saved set without a file")
        << "" << 1
        << QStringLiteral("「Unit2」を問題集の一覧から外しますか？\nこの問題集のファイル（Unit2.csv）はありません。\n")
            + kept.arg(u"Unit2"_qs)
        << "Unit2.csv" << false;
    QTest::newRow("a set added since the last save")
        << "add" << 2
        << QStringLiteral(
               "「新しい問題集」を問題集の一覧から外しますか？\nこの問題集のファイル（新しい問題集.csv）はありません。")
        << "新しい問題集.csv" << false;
    // The rename goes with the set: the file keeps the name it has.
    QTest::newRow("a set renamed since the last save")
        << "rename" << 0
        << QStringLiteral("「果物」を問題集の一覧から外しますか？\n問題集のファイル（Unit1.csv）は消えずに残ります。\n")
            + kept.arg(u"Unit1"_qs)
        << "Unit1.csv" << true;
}

// The question before a set leaves the list says what becomes of its file, and the save does that.
void TestEditorWindow::removingASetSaysWhatBecomesOfItsFile()
{
    QFETCH(QString, setUp);
    QFETCH(int, row);
    QFETCH(QString, question);
    QFETCH(QString, file);
    QFETCH(bool, fileStays);
    // Read before any change, so that a kept file can be compared byte for byte after the save.
    const QByteArray unit1 = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    // Row 1 selected, so the added set lands at index 2, the row removed below.
    window->sets->setList->setCurrentRow(1);
    if (setUp == u"add") {
        addSet(window, QStringLiteral("新しい問題集"));
    } else if (setUp == u"rename") {
        window->sets->setList->setCurrentRow(0);
        // The rename shows the new name in the question but still points at Unit1.csv.
        m_toolkit->expectInput(QStringLiteral("「Unit1」の新しい名前を入力してください。"),
            QStringLiteral("問題集の名前の変更"), QStringLiteral("果物"));
        clickButton(window, "renameButton");
    }
    window->sets->setList->setCurrentRow(row);
    m_toolkit->expectMessage(question, kTitle, Buttons::YesNo, Icon::Question, Answer::Yes);
    clickButton(window, "removeButton");
    clickButton(window, "saveButton");

    // Removing and saving never deletes Unit1.csv; Unit2 and the added set had no file, and none
    // is made for them.
    QCOMPARE(test::fileExists(file), fileStays);
    if (fileStays)
        QCOMPARE(test::readBytes(file), unit1);
    // Neither the renamed nor the added set, once removed, leaves a file of its new name behind.
    QVERIFY(!test::fileExists(QStringLiteral("果物.csv")));
    QVERIFY(!test::fileExists(QStringLiteral("新しい問題集.csv")));
    verifyDialogsPlayed();
}

void TestEditorWindow::renameTakesTheWordFileAlong()
{
    const QByteArray words = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // The row is selected again because the rename acts on the list's current row.
    window->sets->setList->setCurrentRow(0);
    m_toolkit->expectInput(QStringLiteral("「Unit1」の新しい名前を入力してください。"),
        QStringLiteral("問題集の名前の変更"), QStringLiteral("果物"));
    clickButton(window, "renameButton");
    QCOMPARE(test::rowTexts(window->sets->setList), QStringList({ "果物", "Unit2" }));
    QCOMPARE(window->words->setName(), QStringLiteral("果物")); // the open set follows its new name

    clickButton(window, "saveButton");
    QCOMPARE(test::readBytes(kList), test::shiftJis(QStringLiteral("\"果物\"\r\n\"Unit2\"\r\n")));
    // The save moves the words file under the new name with the same bytes and leaves no
    // Unit1.csv.
    QCOMPARE(test::readBytes(QStringLiteral("果物.csv")), words);
    QVERIFY(!test::fileExists(QStringLiteral("Unit1.csv")));
    verifyDialogsPlayed();
}

void TestEditorWindow::unfitNamesAreRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("folder separator") << "a/b" << refusedSetNameText(QStringLiteral("a/b"));
    QTest::newRow("dot dot") << ".." << refusedSetNameText(QStringLiteral(".."));
    QTest::newRow("already listed") << "Unit2" << QStringLiteral("「Unit2」という問題集はすでに一覧にあります。");
    QTest::newRow("double quote") << "a\"b"
                                  << QStringLiteral(
                                         "問題集の名前「a\"b」には、ダブルクォート（\"）と Shift_JIS で表せない文字"
                                         "（絵文字など）は使えません。");
    QTest::newRow("emoji") << "🍎"
                           << QStringLiteral("問題集の名前「🍎」には、ダブルクォート（\"）と Shift_JIS で表せない文字"
                                             "（絵文字など）は使えません。");
}

void TestEditorWindow::unfitNamesAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    EditorWindow* window = start();
    QVERIFY(window);
    window->sets->setList->setCurrentRow(0);
    m_toolkit->expectInput(
        QStringLiteral("「Unit1」の新しい名前を入力してください。"), QStringLiteral("問題集の名前の変更"), typed);
    // Both dialogs are queued before the click because the rename asks for the name and then
    // refuses it in one go.
    m_toolkit->expectMessage(message, kTitle, Buttons::Ok, Icon::Critical, Answer::Ok);
    clickButton(window, "renameButton");
    // A refused name leaves the list as it was, gives one beep and marks no change, so nothing
    // waits to be saved.
    QCOMPARE(test::rowTexts(window->sets->setList), QStringList({ "Unit1", "Unit2" }));
    QCOMPARE(m_toolkit->beeps, 1);
    QVERIFY(!window->sets->hasChanges());
    verifyDialogsPlayed();
}

void TestEditorWindow::editInPlaceThenSave()
{
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    QTableView* table = window->words->table;
    QApplication::setActiveWindow(window); // the cell editor takes its keys only in the active window
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Unit1 - ") + kTitle);
    QCOMPARE(window->words->headingWord->text(), QStringLiteral("英単語"));
    // Three words of the 500 a set may hold.
    QCOMPARE(window->words->countLabel->text(), QStringLiteral("3 / 500語"));

    // Row 1, the meaning column: banana's meaning.
    table->setCurrentIndex(table->model()->index(1, WordTableModel::Meaning));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = table->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    editor->insert(QStringLiteral("バナナ, 芭蕉")); // as an input method commits it
    QTest::keyClick(editor, Qt::Key_Return);
    // Without this the cell is not yet in the model and the title would not show the '*'.
    QCoreApplication::sendPostedEvents(); // the view commits the cell through a queued call
    QCOMPARE(window->windowTitle(), QStringLiteral("*Unit1 - ") + kTitle);

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // The new meaning's comma survives the save as part of one field, like the cherry row's.
    QCOMPARE(fieldsOf(QStringLiteral("Unit1.csv")),
        QStringList({ "英単語", "意味", "apple", "りんご", "banana", "バナナ, 芭蕉", "cherry", "さくらんぼ, 桜桃" }));
    QCOMPARE(window->windowTitle(), QStringLiteral("Unit1 - ") + kTitle);
    verifyDialogsPlayed();
}

void TestEditorWindow::closeWithChangesAsks_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("saved");

    QTest::newRow("save") << Answer::Yes << false << true;
    QTest::newRow("do not save") << Answer::No << false << false;
    QTest::newRow("cancel") << Answer::Cancel << true << false;
}

void TestEditorWindow::closeWithChangesAsks()
{
    QFETCH(Answer, answer);
    QFETCH(bool, stillOpen);
    QFETCH(bool, saved);

    const QByteArray before = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // Deletes row 2, cherry, so a save leaves only apple and banana.
    window->words->table->setCurrentIndex(window->words->model().index(2, 0));
    trigger(window->deleteAction);
    m_toolkit->expectMessage(
        QStringLiteral("問題集「Unit1」に、保存していない変更があります。\n終了する前に保存しますか？"), kTitle,
        Buttons::SaveDiscardCancel, Icon::Question, answer);
    window->close();

    // The editor unloads on Save and on Don't Save; only Cancel keeps it.
    QCOMPARE(m_app->editor.loaded(), stillOpen);
    if (saved)
        QCOMPARE(fieldsOf(QStringLiteral("Unit1.csv")),
            QStringList({ "英単語", "意味", "apple", "りんご", "banana", "バナナ" }));
    else
        QCOMPARE(test::readBytes(QStringLiteral("Unit1.csv")), before);
    verifyDialogsPlayed();
}

void TestEditorWindow::endFromOutsideSavesWhatNeedsNoAnswer_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a change the file can hold") << "りんご（果物）" << true;
    // The question about UTF-8 is answered as its Escape would, so the set stays as it was.
    QTest::newRow("a change that needs an answer") << "りんご🍎" << false;
}

// A signal or the session's end closes the window without the close box's question.
void TestEditorWindow::endFromOutsideSavesWhatNeedsNoAnswer()
{
    QFETCH(QString, meaning);
    QFETCH(bool, saved);

    const QByteArray before = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // setCell changes the model directly, marking the set changed without any keys typed.
    window->words->model().setCell(0, WordTableModel::Meaning, meaning);
    if (!saved) {
        WordSet set { window->words->heading(), window->words->model().rows(), false };
        // The question starts with what checkWordSet says about the 🍎 row, followed by the UTF-8
        // text; No leaves the file unsaved.
        m_toolkit->expectMessage(checkWordSet(QStringLiteral("Unit1"), set).first().message
                + QStringLiteral("\n\nこの問題集を UTF-8 で保存しますか？\n"
                                 "UTF-8 で保存した問題集は、ほかのパソコンにある古いクルミナさんでは読めません。\n"
                                 "「いいえ」を選ぶと保存せずに、その文字のある行に移ります。"),
            kTitle, Buttons::YesNo, Icon::Question, Answer::No);
    }
    // closeAll ends the program from outside, the way a signal or the session's end would.
    m_app->program.closeAll();

    QVERIFY(!m_app->editor.loaded());
    // Even with the UTF-8 question declined, the window still closes and the program counts the
    // end as natural.
    QVERIFY(m_app->program.endedNaturally());
    if (saved)
        QCOMPARE(fieldsOf(QStringLiteral("Unit1.csv")).at(3), meaning);
    else
        QCOMPARE(test::readBytes(QStringLiteral("Unit1.csv")), before);
    verifyDialogsPlayed();
}

void TestEditorWindow::openingAnotherSetAsks()
{
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    trigger(window->deleteAction);
    m_toolkit->expectMessage(QStringLiteral("問題集「Unit1」に、保存していない変更があります。\n"
                                            "ほかの問題集を開く前に保存しますか？"),
        kTitle, Buttons::SaveDiscardCancel, Icon::Question, Answer::Cancel);
    openSet(window, 1);
    QCOMPARE(window->words->setName(), QStringLiteral("Unit1"));

    m_toolkit->expectMessage(QStringLiteral("問題集「Unit1」に、保存していない変更があります。\n"
                                            "ほかの問題集を開く前に保存しますか？"),
        kTitle, Buttons::SaveDiscardCancel, Icon::Question, Answer::No);
    openSet(window, 1);
    // Unit2 has no file yet: it opens empty, with a heading ready.
    QCOMPARE(window->words->setName(), QStringLiteral("Unit2"));
    QCOMPARE(window->words->model().rowCount(), 0);
    QCOMPARE(window->words->countLabel->text(), QStringLiteral("0 / 500語"));
    // Eight fields are the headings plus the three original pairs, so the discarded deletion never
    // reached the file.
    QCOMPARE(fieldsOf(QStringLiteral("Unit1.csv")).size(), 8);
    verifyDialogsPlayed();
}

void TestEditorWindow::pasteInsertsAfterCurrentRowAsOneStep()
{
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // With row 0 current, the two pasted rows go in at rows 1 and 2, ahead of banana.
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    m_toolkit->clipboard = QStringLiteral("dog\t犬\r\negg\t卵\r\n");
    trigger(window->pasteAction);
    QCOMPARE(fieldsOf(window->words->model()),
        QStringList({ "apple", "りんご", "dog", "犬", "egg", "卵", "banana", "バナナ", "cherry", "さくらんぼ, 桜桃" }));
    QCOMPARE(window->words->countLabel->text(), QStringLiteral("5 / 500語"));

    trigger(window->undoAction);
    QCOMPARE(window->words->model().rowCount(), 3);
    // One undo removes both pasted rows and returns the set to its saved state, so the '*' goes
    // too.
    QCOMPARE(window->windowTitle(), QStringLiteral("Unit1 - ") + kTitle);
    trigger(window->redoAction);
    QCOMPARE(window->words->model().rowCount(), 5);
    verifyDialogsPlayed();
}

void TestEditorWindow::pasteWithBadLinesShowsPreview()
{
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // Row 2 is the last row, so any rows taken land from row 3 on.
    window->words->table->setCurrentIndex(window->words->model().index(2, 0));
    m_toolkit->clipboard = QStringLiteral("dog\t犬\nonly one field\negg\t卵\n");
    // The clipboard text is parsed here as well, so the expected counts come from the same parser
    // the paste uses; "only one field" is the rejected line.
    const ImportResult parsed = parsePastedText(m_toolkit->clipboard);
    QVERIFY(!parsed.rejected.isEmpty());

    trigger(window->pasteAction);
    ImportPreview* preview = window->words->preview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(window->words->model().rowCount(), 3); // nothing taken before the preview is accepted
    QCOMPARE(preview->rejectedList->count(), parsed.rejected.size());
    // Each rejected entry starts with its line number as "N行目: ".
    QVERIFY(preview->rejectedList->item(0)->text().startsWith(
        QStringLiteral("%1行目: ").arg(parsed.rejected.first().line)));
    QCOMPARE(preview->rowsTable->model()->rowCount(), parsed.rows.size());

    QTest::mouseClick(preview->takeButton, Qt::LeftButton);
    QCOMPARE(window->words->model().rowCount(), 3 + parsed.rows.size());
    QCOMPARE(window->words->model().rows().at(3).word, parsed.rows.first().word);
    QVERIFY(!preview->isVisible());
    verifyDialogsPlayed();
}

void TestEditorWindow::importRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    // A link to /dev/null, a folder and a FIFO are three paths a file dialog can return that are
    // not regular files.
    QTest::newRow("a link to /dev/null") << "device";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a named pipe") << "pipe";
}

// Ctrl+O on something that is no regular file: refused at once with the file named, nothing
// brought in and no preview.
void TestEditorWindow::importRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    const QString file = QStringLiteral("words.csv");
    if (kind == u"device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), file));
    else if (kind == u"folder")
        QVERIFY(QDir::current().mkdir(file));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0666), 0);
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The file dialog answers with this path.
    m_toolkit->chosenFiles = QStringList { QDir::current().filePath(file) };
    m_toolkit->expectMessage(
        refusedFileText(file, failure::PathFileAccess), kTitle, Buttons::Ok, Icon::Critical, Answer::Ok);

    QTest::keySequence(window, QKeySequence::Open);

    // One file dialog was shown, and the refusal came straight after it, with no preview.
    QCOMPARE(m_toolkit->fileDialogs.size(), 1);
    QVERIFY(!window->words->preview());
    QCOMPARE(window->words->model().rowCount(), 3);
    verifyDialogsPlayed();
}

void TestEditorWindow::kvtmlFileAsksForItsLanguages()
{
    const QString file = QStringLiteral(KURUMINA_SOURCE_DIR "/tests/edit/fixtures/three_languages.kvtml");
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // With row 0 current, the first taken row lands at row 1.
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    m_toolkit->chosenFiles = QStringList { file };
    trigger(window->importAction);
    ImportPreview* preview = window->words->preview();
    QVERIFY(preview);
    QCOMPARE(m_toolkit->fileDialogs.size(), 1);
    QVERIFY(!preview->wordLanguage->isHidden());
    // One entry per language in the file; the word language defaults to the first and the meaning
    // language to the second.
    QCOMPARE(preview->wordLanguage->count(), 3);
    QCOMPARE(preview->wordLanguage->currentIndex(), 0);
    QCOMPARE(preview->meaningLanguage->currentIndex(), 1);
    QCOMPARE(preview->rowsTable->model()->rowCount(), 2); // English words with Japanese meanings
    QCOMPARE(preview->rejectedList->count(), 3);

    // The words in German, the meanings in English: the preview reads the file again.
    QTest::keyClick(preview->wordLanguage, Qt::Key_End);
    QTest::keyClick(preview->meaningLanguage, Qt::Key_Home);
    QCOMPARE(preview->wordLanguage->currentIndex(), 2);
    QCOMPARE(preview->meaningLanguage->currentIndex(), 0);
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    // importKvtml with word language 2 and meaning language 0 gives the counts the reread preview
    // must show.
    const ImportResult expected = importKvtml(source.readAll(), 2, 0);
    QCOMPARE(preview->rowsTable->model()->rowCount(), expected.rows.size());
    QCOMPARE(preview->rejectedList->count(), expected.rejected.size());

    // The same language for both is refused with a beep, and the preview stays as it was.
    const int beeps = m_toolkit->beeps;
    // End would make the meaning language 2 as well, the same as the words; that choice is refused
    // with one beep and the rows do not change.
    QTest::keyClick(preview->meaningLanguage, Qt::Key_End);
    QCOMPARE(m_toolkit->beeps, beeps + 1);
    QCOMPARE(preview->rowsTable->model()->rowCount(), expected.rows.size());
    // Back to index 0, so the take below uses German words with English meanings.
    QTest::keyClick(preview->meaningLanguage, Qt::Key_Home);

    QTest::mouseClick(preview->takeButton, Qt::LeftButton);
    QCOMPARE(window->words->model().rowCount(), 3 + expected.rows.size());
    QCOMPARE(window->words->model().rows().at(1).word, expected.rows.first().word);
    QCOMPARE(window->words->model().rows().at(1).meaning, expected.rows.first().meaning);
    verifyDialogsPlayed();
}

void TestEditorWindow::saveRefusesWhatTheFormatCannotHold()
{
    const QByteArray before = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // Clearing banana's meaning is the one thing checkWordSet reports, at row 1.
    window->words->model().setCell(1, WordTableModel::Meaning, QString());
    WordSet set { window->words->heading(), window->words->model().rows(), false };
    const QList<SaveProblem> problems = checkWordSet(QStringLiteral("Unit1"), set);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().row, 1);
    m_toolkit->expectMessage(
        QStringLiteral("問題集「Unit1」は、このままでは保存できません。次のところを直してください。\n\n")
            + problems.first().message,
        kTitle, Buttons::Ok, Icon::Critical, Answer::Ok);
    // The table starts on row 0, so the move to row 1 after the refusal can be seen.
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    // The refusal writes nothing: the file keeps its bytes and the '*' stays.
    trigger(window->saveAction);

    QCOMPARE(test::readBytes(QStringLiteral("Unit1.csv")), before);
    QCOMPARE(window->words->table->currentIndex().row(), 1); // taken to the row to mend
    QVERIFY(window->windowTitle().startsWith(u'*'));
    verifyDialogsPlayed();
}

void TestEditorWindow::characterOutsideShiftJisAsks_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save as UTF-8") << Answer::Yes << true;
    QTest::newRow("change the character") << Answer::No << false;
}

void TestEditorWindow::characterOutsideShiftJisAsks()
{
    QFETCH(Answer, answer);
    QFETCH(bool, saved);

    const QByteArray before = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    // Row 2 is cherry; the emoji cannot be written in Shift_JIS, so the save asks about UTF-8.
    window->words->model().setCell(2, WordTableModel::Meaning, QStringLiteral("さくらんぼ🍒"));
    WordSet set { window->words->heading(), window->words->model().rows(), false };
    const QList<SaveProblem> problems = checkWordSet(QStringLiteral("Unit1"), set);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().kind, SaveProblem::Kind::NotShiftJis);
    m_toolkit->expectMessage(problems.first().message
            + QStringLiteral("\n\nこの問題集を UTF-8 で保存しますか？\n"
                             "UTF-8 で保存した問題集は、ほかのパソコンにある古いクルミナさんでは読めません。\n"
                             "「いいえ」を選ぶと保存せずに、その文字のある行に移ります。"),
        kTitle, Buttons::YesNo, Icon::Question, answer);
    trigger(window->saveAction);

    if (saved) {
        // The emoji is found as UTF-8 bytes in the file, and the detecting reader still gives it
        // back as field 7, cherry's meaning.
        QVERIFY(test::readBytes(QStringLiteral("Unit1.csv")).contains(QStringLiteral("さくらんぼ🍒").toUtf8()));
        QCOMPARE(fieldsOf(QStringLiteral("Unit1.csv")).at(7), QStringLiteral("さくらんぼ🍒"));
    } else {
        QCOMPARE(test::readBytes(QStringLiteral("Unit1.csv")), before);
        // No saves nothing and takes the table to row 2, where the character is.
        QCOMPARE(window->words->table->currentIndex().row(), 2);
    }
    verifyDialogsPlayed();
}

void TestEditorWindow::findSelectsNextMatch_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("found");

    // Search ignores case: BAN finds banana.
    QTest::newRow("word, any case") << 0 << "BAN" << 1;
    QTest::newRow("meaning") << 0 << "桜桃" << 2;
    // From row 2, the last row, the search goes round to row 0.
    QTest::newRow("wraps round to the top") << 2 << "りんご" << 0;
    // Row 0's apple also contains "a", but the search starts after the current row, so banana at
    // row 1 is found.
    QTest::newRow("next one after the current") << 0 << "a" << 1;
}

void TestEditorWindow::findSelectsNextMatch()
{
    QFETCH(int, from);
    QFETCH(QString, wanted);
    QFETCH(int, found);

    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    window->words->table->setCurrentIndex(window->words->model().index(from, 0));
    trigger(window->findAction);
    // Focus can only be checked when the window is active, so an inactive window passes this
    // check.
    QVERIFY(window->words->findText->hasFocus() || !window->isActiveWindow());
    window->words->findText->insert(wanted); // typed or committed by an input method
    QTest::keyClick(window->words->findText, Qt::Key_Return);
    QCOMPARE(window->words->table->currentIndex().row(), found);
    verifyDialogsPlayed();
}

void TestEditorWindow::noDictionaryOffersNothing()
{
    EditorWindow* window = start();
    QVERIFY(window);
    // A dictionary at a path that does not exist.
    const MeaningDictionary missing(QStringLiteral("/nonexistent/edict"));
    window->words->setDictionary(&missing);
    openSet(window, 0);
    // Emptying a meaning and moving to its row is what would bring up suggestions if there were
    // any.
    window->words->model().setCell(0, WordTableModel::Meaning, QString());
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    QVERIFY(window->words->suggestions->isHidden());
    QCOMPARE(window->words->suggestions->count(), 0);
    // The panel is given the address of the local dictionary, which is destroyed when the test
    // returns, so it is detached first.
    window->words->setDictionary(nullptr);
    verifyDialogsPlayed(); // and nothing is said about it
}

// A teacher fixes a list while a learner drills it: the save goes through at once; the drilling
// learner's log keeps the words it was loaded with and follows when the set is next opened.
void TestEditorWindow::setBeingDrilledIsSavedAndItsLogFollowsLater()
{
    // The log of a learner drilling set 0.
    test::writeShiftJis(QStringLiteral("太郎 0.log"), QStringLiteral("2\r\n1\r\n1\r\n5\r\n"));
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    trigger(window->deleteAction);
    {
        LockFile drilling(QStringLiteral("太郎 0.log")); // as a copy of the drill holds it
        QVERIFY(drilling.tryLock(0));
        trigger(window->saveAction);
        QVERIFY(!window->windowTitle().startsWith(u'*'));
        QCOMPARE(test::readBytes(QStringLiteral("Unit1.csv")),
            test::shiftJis(
                QStringLiteral("\"英単語\",\"意味\"\r\n\"banana\",\"バナナ\"\r\n\"cherry\",\"さくらんぼ, 桜桃\"\r\n")));
        // The locked log keeps its bytes through the save.
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), test::shiftJis(QStringLiteral("2\r\n1\r\n1\r\n5\r\n")));
    }
    QVERIFY(followWordList(0, QStringLiteral("Unit1")).ok);
    // Once the lock is released, following the list for set 0 succeeds and the log loses one line
    // (2, 1, 1, 5 becomes 2, 1, 5).
    QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), test::shiftJis(QStringLiteral("2\r\n1\r\n5\r\n")));
    verifyDialogsPlayed();
}

void TestEditorWindow::everyControlIsNamed()
{
    EditorWindow* window = start();
    QVERIFY(window);
    openSet(window, 0);
    QCOMPARE(unnamedControls(window), QStringList());
    // The second line has one field only, so the paste brings up the preview, whose controls are
    // then checked too.
    m_toolkit->clipboard = QStringLiteral("dog\t犬\nonly one field\n");
    trigger(window->pasteAction);
    QVERIFY(window->words->preview());
    QCOMPARE(unnamedControls(window->words->preview()), QStringList());
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
