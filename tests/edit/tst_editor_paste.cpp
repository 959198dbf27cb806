// Pasting rows as spreadsheets give them, in the editor's window: the preview asks for the word's
// and the meaning's column among more than two and remembers the choice for the next paste, a first
// row that names the columns is skipped or made the set's heading, the preview says the text came
// from the clipboard, and a row with an empty meaning is taken, marked, and stops the save.
#include "app_case.h"
#include "edit_app.h"
#include "editor_memory.h"
#include "editor_window.h"
#include "import_preview.h"
#include "set_list_panel.h"
#include "window_driving.h"
#include "word_set_file.h"
#include "word_set_panel.h"
#include "word_table_model.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

// Title expected on the editor's save refusal.
const QString kTitle = QStringLiteral("クルミナさん 問題集エディター");

// Flattens the model into word|meaning strings in row order, so whole tables compare in one
// QCOMPARE.
QStringList rowsOf(const WordTableModel& model)
{
    QStringList rows;
    for (const WordRow& row : model.rows())
        rows << row.word + u'|' + row.meaning;
    return rows;
}

// Chooses an entry of a combo box from the keyboard, as a person would.
void chooseByKeys(QComboBox* box, int index)
{
    box->setFocus();
    // Home comes first, so the index counts from the top whatever was chosen before, including a
    // remembered choice.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

} // namespace

// Each test starts from a case whose only set, Unit1, holds just apple.
class TestEditorPaste : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { closeCase(); }

    void columnsAreAskedAndRemembered_data();
    void columnsAreAskedAndRemembered();
    void firstRowBecomesHeadingOrIsSkipped_data();
    void firstRowBecomesHeadingOrIsSkipped();
    void emptyMeaningIsTakenMarkedAndStopsTheSave();

private:
    EditorWindow* start();
    ImportPreview* paste(EditorWindow* window, const QString& text);
};

void TestEditorPaste::init()
{
    openCase();
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    test::writeShiftJis(QStringLiteral("Unit1.csv"), QStringLiteral("英単語,意味\r\napple,りんご\r\n"));
}

EditorWindow* TestEditorPaste::start()
{
    EditorWindow* window = showHandled(m_app->editor);
    if (window)
        window->words->setDictionary(nullptr);
    return window;
}

// Puts the text on the stubbed clipboard, triggers paste and returns the preview that the word
// panel opened.
ImportPreview* TestEditorPaste::paste(EditorWindow* window, const QString& text)
{
    m_toolkit->clipboard = text;
    window->pasteAction->trigger();
    return window->words->preview();
}

void TestEditorPaste::columnsAreAskedAndRemembered_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("meaning");
    QTest::addColumn<QStringList>("taken");

    // Word and meaning are given as column indexes; the pasted rows go in after apple.
    QTest::newRow("3 columns: number, word, meaning") << "1\tcat\t猫\n2\tdog\t犬\n"
                                                      << 1 << 2 << QStringList { "apple|りんご", "cat|猫", "dog|犬" };
    QTest::newRow("4 columns: meaning last") << "cat\tnoun\tC\t猫\ndog\tnoun\tD\t犬\n"
                                             << 0 << 3 << QStringList { "apple|りんご", "cat|猫", "dog|犬" };
}

void TestEditorPaste::columnsAreAskedAndRemembered()
{
    QFETCH(QString, text);
    QFETCH(int, word);
    QFETCH(int, meaning);
    QFETCH(QStringList, taken);

    EditorWindow* window = start();
    QVERIFY(window);
    ImportPreview* preview = paste(window, text);
    QVERIFY(preview);
    QVERIFY(preview->wordLanguage->isVisibleTo(preview));
    // One entry per column of the first line: for the 4-column row, 3 tabs + 1 = 4.
    QCOMPARE(preview->wordLanguage->count(), text.section(u'\n', 0, 0).count(u'\t') + 1);
    QVERIFY(preview->summary->text().contains(QStringLiteral("取り込み元: クリップボード")));
    QVERIFY(!preview->summary->text().contains(QStringLiteral("文字コード")));
    chooseByKeys(preview->wordLanguage, word);
    chooseByKeys(preview->meaningLanguage, meaning);
    QTest::mouseClick(preview->takeButton, Qt::LeftButton);
    QCOMPARE(rowsOf(window->words->model()), taken);
    // The chosen columns are stored in the editor memory that the next paste reads.
    QCOMPARE(readEditorMemory().wordColumn, word);
    QCOMPARE(readEditorMemory().meaningColumn, meaning);

    // The next paste of as many columns starts from the same choice.
    window->words->table->setCurrentIndex(window->words->model().index(0, 0));
    preview = paste(window, text);
    QVERIFY(preview);
    QCOMPARE(preview->wordLanguage->currentIndex(), word);
    QCOMPARE(preview->meaningLanguage->currentIndex(), meaning);
    // The second preview's first row already has taken[1]'s word, cat, so the remembered columns
    // were applied.
    QCOMPARE(preview->result().rows.first().word, taken.at(1).section(u'|', 0, 0));
    preview->close();
    verifyDialogsPlayed();
}

void TestEditorPaste::firstRowBecomesHeadingOrIsSkipped_data()
{
    QTest::addColumn<int>("firstRow"); // the entry chosen: 0 a word, 1 the heading, 2 left out
    QTest::addColumn<QStringList>("heading");
    QTest::addColumn<QStringList>("taken");

    // -1 leaves the default, Skipped, untouched.
    QTest::newRow("offered: left out") << -1 << QStringList { "英単語", "意味" }
                                       << QStringList { "apple|りんご", "cat|猫" };
    QTest::newRow("made the set's heading")
        << 1 << QStringList { "English", "Japanese" } << QStringList { "apple|りんご", "cat|猫" };
    QTest::newRow("taken as a word anyway")
        << 0 << QStringList { "英単語", "意味" } << QStringList { "apple|りんご", "English|Japanese", "cat|猫" };
}

// Whatever becomes of the first row, the paste is one undo step, heading and all.
void TestEditorPaste::firstRowBecomesHeadingOrIsSkipped()
{
    QFETCH(int, firstRow);
    QFETCH(QStringList, heading);
    QFETCH(QStringList, taken);

    EditorWindow* window = start();
    QVERIFY(window);
    ImportPreview* preview = paste(window, QStringLiteral("English\tJapanese\ncat\t猫\n"));
    QVERIFY(preview);
    QVERIFY(preview->firstRow->isVisibleTo(preview));
    QCOMPARE(preview->firstRow->currentIndex(), int(FirstRow::Skipped));
    if (firstRow >= 0)
        chooseByKeys(preview->firstRow, firstRow);
    QTest::mouseClick(preview->takeButton, Qt::LeftButton);
    QCOMPARE(rowsOf(window->words->model()), taken);
    // The heading changes only when entry 1 is chosen; otherwise the set keeps 英単語/意味.
    QCOMPARE((QStringList { window->words->headingWord->text(), window->words->headingMeaning->text() }), heading);

    // One undo brings back apple alone and the old heading, and the panel no longer reports
    // changes.
    window->undoAction->trigger();
    QCOMPARE(rowsOf(window->words->model()), QStringList { "apple|りんご" });
    QCOMPARE(window->words->headingWord->text(), QStringLiteral("英単語"));
    QVERIFY(!window->words->hasChanges());
    verifyDialogsPlayed();
}

void TestEditorPaste::emptyMeaningIsTakenMarkedAndStopsTheSave()
{
    const QByteArray before = test::readBytes(QStringLiteral("Unit1.csv"));
    EditorWindow* window = start();
    QVERIFY(window);
    // The first row's meaning is empty after its tab.
    ImportPreview* preview = paste(window, QStringLiteral("cat\t\ndog\t犬\n"));
    QVERIFY(preview); // not pasted at once: the empty meaning is shown first
    QVERIFY(preview->summary->text().contains(QStringLiteral("英単語か意味が空の行: 1")));
    QTest::mouseClick(preview->takeButton, Qt::LeftButton);
    WordTableModel& model = window->words->model();
    QCOMPARE(rowsOf(model), (QStringList { "apple|りんご", "cat|", "dog|犬" }));
    // Only the empty meaning cell gets a background; its word cell and the complete dog row get
    // none.
    QVERIFY(model.data(model.index(1, WordTableModel::Meaning), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(1, WordTableModel::Word), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(2, WordTableModel::Meaning), Qt::BackgroundRole).isValid());

    // checkWordSet on the same heading and rows yields the exact problem text that the save
    // refusal must show.
    const QList<SaveProblem> problems
        = checkWordSet(QStringLiteral("Unit1"), WordSet { window->words->heading(), model.rows(), false });
    QCOMPARE(problems.size(), 1);
    m_toolkit->expectMessage(
        QStringLiteral("問題集「Unit1」は、このままでは保存できません。次のところを直してください。\n\n")
            + problems.first().message,
        kTitle, Buttons::Ok, Icon::Critical, Answer::Ok);
    window->saveAction->trigger();
    QCOMPARE(test::readBytes(QStringLiteral("Unit1.csv")), before);
    // After the refusal, the cursor rests on row 1, the row with the empty meaning.
    QCOMPARE(window->words->table->currentIndex().row(), 1);
    verifyDialogsPlayed();
}

QTEST_MAIN(TestEditorPaste)
#include "tst_editor_paste.moc"
