// The class window's commands and pictures: the review set saved through the editor, the CSV
// exports byte for byte, the charts' axes, and a working folder the window never writes in.
#include "app_case.h"
#include "class_fixture.h"
#include "class_print.h"
#include "class_window.h"
#include "edit_app.h"
#include "editor_window.h"
#include "import_preview.h"
#include "set_list_panel.h"
#include "study_history.h"
#include "word_set_panel.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QDirIterator>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QValueAxis>

using namespace kuru;
using namespace kuru::edit;

namespace {

// Three bytes expected at the very start of each UTF-8 export; the Shift_JIS rows of exports_data
// compare against the bare text with nothing in front.
const QByteArray kMark("\xEF\xBB\xBF");
// The editor's own message boxes carry this title, so the save-before-review question is expected
// under it rather than under kTitle.
const QString kEditorTitle = QStringLiteral("クルミナさん 問題集エディター");
// The class window's message boxes carry this title, and the default name offered for the table
// export is built from it.
const QString kTitle = QStringLiteral("クラスの記録");
// Expected class table: one row per learner in the fixture, CRLF line ends, an empty cell where a
// learner has no figure for a set, and the learner who never studied left with zeros and no date.
const QString kTable = QStringLiteral("名前,Unit1,果物,学習時間（分）,答えた数,最後に学習した日\r\n"
                                      "太郎,33,100,22,77,2026-12-05\r\n花子,66,,9,50,2026-12-05\r\n次郎,,,0,0,\r\n");
// Expected hardest words of Unit1, ranked by average difficulty with two decimals; only the
// meaning that holds a comma is quoted.
const QString kWords = QStringLiteral("順位,英単語,意味,平均の難度,難度4・5の人数,学習した人数\r\n"
                                      "1,cherry,\"さくらんぼ, 桜桃\",4.50,2,2\r\n2,quote,引用符,2.50,1,2\r\n"
                                      "3,apple,りんご,1.00,0,2\r\n");

// Reads every entry under the current folder, hidden and system ones included, into a
// path-to-bytes map, so two snapshots compare in one QCOMPARE and any new, removed or rewritten
// file makes them differ.
QMap<QString, QByteArray> snapshot()
{
    QMap<QString, QByteArray> files;
    QDirIterator it(QStringLiteral("."), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, test::readBytes(path));
    }
    return files;
}

// Returns the first axis docked on the given side, cast to the wanted type; it gives null when no
// axis sits there or when that axis is of another type, so callers check the result.
template <class Axis> Axis* axisOf(QChartView* view, Qt::Alignment side)
{
    for (QAbstractAxis* axis : view->chart()->axes()) {
        if (axis->alignment() == side)
            return dynamic_cast<Axis*>(axis);
    }
    return nullptr;
}

} // namespace

// Each test gets a fresh case from AppCase; m_editor is the editor that open() last showed, and
// m_out is the absolute exports folder, which lies outside the working folder.
class TestClassWindowActions : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void reviewSetIsSavedThroughTheEditor_data();
    void reviewSetIsSavedThroughTheEditor();
    void exports_data();
    void exports();
    void exportThatCannotBeWritten_data();
    void exportThatCannotBeWritten();
    void tablePrintedToPdf();
    void tablePrintedThroughItsPreview();
    void levelBarsCountInWholeWords();
    void rateLineKeepsEveryClose_data();
    void rateLineKeepsEveryClose();
    void writesNothingInTheWorkingFolder();

private:
    ClassWindow* open();
    ClassWindow* openCharts();
    EditorWindow* m_editor = nullptr;
    QString m_out;
};

void TestClassWindowActions::init()
{
    openCase();
    // Exports go beside the working folder, into a folder of the case's own.
    QVERIFY(QDir().mkdir(QStringLiteral("work")));
    QVERIFY(QDir().mkdir(QStringLiteral("exports")));
    // The path is made absolute before the current folder changes; after the change, "exports"
    // would resolve inside work.
    m_out = QDir(QStringLiteral("exports")).absolutePath();
    QVERIFY(QDir::setCurrent(QStringLiteral("work")));
    // The fixture is written after the move into work, so it lands in the folder the window reads.
    test::writeClassFixture();
    // Pins the history clock to one moment so periods and chart ranges do not depend on when the
    // test runs; cleanup puts back an empty function.
    drill::HistoryClock::set([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
}

void TestClassWindowActions::cleanup()
{
    closeCase();
    drill::HistoryClock::set({});
}

// Shows the editor, triggers its class action and waits until the class window has read the
// records; it returns null when either window is missing, and callers turn that into a QVERIFY
// failure.
ClassWindow* TestClassWindowActions::open()
{
    m_editor = showHandled(m_app->editor);
    if (!m_editor)
        return nullptr;
    m_editor->classAction->trigger();
    ClassWindow* window = m_app->classes.get();
    if (window)
        window->waitForReading();
    return window;
}

ClassWindow* TestClassWindowActions::openCharts()
{
    ClassWindow* window = open();
    if (window)
        window->tabs->setCurrentIndex(2); // drawn as they come into sight
    return window;
}

// An empty refusal means no error box is expected; an empty typed name cancels the name prompt.
void TestClassWindowActions::reviewSetIsSavedThroughTheEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unsaved"); // the editor has a change of its own, and the teacher cancels
    QTest::addColumn<QString>("refusal");
    QTest::newRow("made at the end of the list") << "復習1" << false << QString();
    QTest::newRow("a name the list has") << "果物" << false << "「果物」という問題集はすでに一覧にあります。";
    QTest::newRow("a name whose file is there")
        << "古い" << false << "「古い.csv」というファイルがすでにあります。別の名前にしてください。";
    QTest::newRow("a name that leaves the folder")
        << "../復習" << false
        << "問題名「../復習」は、ファイル名にできない名前（/ や \\ "
           "や制御文字を含む、「.」「..」だけ、先頭が「:」）のため使えません。";
    QTest::newRow("cancelled") << "" << false << QString();
    QTest::newRow("unsaved changes in the editor, cancelled") << "復習1" << true << QString();
}

void TestClassWindowActions::reviewSetIsSavedThroughTheEditor()
{
    QFETCH(QString, typed);
    QFETCH(bool, unsaved);
    QFETCH(QString, refusal);

    // A file that is not in the list, so the name 古い clashes with a file rather than with a list
    // entry; its bytes are checked unchanged afterwards.
    test::writeShiftJis(QStringLiteral("古い.csv"), QStringLiteral("a,b\r\n"));
    ClassWindow* window = open();
    QVERIFY(window);
    // Reordering Unit1 leaves the editor with a change of its own, so the command must ask to save
    // first, and cancelling that question stops the whole command.
    if (unsaved) {
        m_editor->openSet(QStringLiteral("Unit1"));
        m_editor->words->moveRow(1);
        QVERIFY(m_editor->words->hasChanges());
    }
    // Kept so the test can prove that refused or cancelled runs leave 問題.txt byte for byte as it
    // was.
    const QByteArray list = test::readBytes(QStringLiteral("問題.txt"));
    // Asking for two words makes the prompt say 2, and the new set gets cherry and quote, the top
    // two of kWords.
    window->reviewCount->setValue(2);
    // Expected dialogs are queued in the order they must appear; verifyDialogsPlayed fails if one
    // was not shown or another appeared.
    m_toolkit->expectInput(QStringLiteral("復習用の問題集の名前を入力してください。\n"
                                          "「Unit1」の難しい単語 2 語で作り、問題.txt の最後に加えます。"),
        QStringLiteral("復習用の問題集を作る"), typed);
    if (unsaved)
        m_toolkit->expectMessage(
            QStringLiteral("問題集「Unit1」に、保存していない変更があります。\n復習用の問題集を作る前に保存しますか？"),
            kEditorTitle, Buttons::SaveDiscardCancel, Icon::Question, Answer::Cancel);
    if (!refusal.isEmpty())
        m_toolkit->expectMessage(refusal, kTitle, Buttons::Ok, Icon::Critical, Answer::Ok);
    QTest::mouseClick(window->reviewButton, Qt::LeftButton);
    verifyDialogsPlayed();

    // Every early stop must leave 問題.txt and 古い.csv untouched and must create no 復習1.csv.
    if (typed.isEmpty() || unsaved || !refusal.isEmpty()) {
        QCOMPARE(test::readBytes(QStringLiteral("問題.txt")), list);
        QVERIFY(!test::fileExists(QStringLiteral("復習1.csv")));
        QCOMPARE(test::readBytes(QStringLiteral("古い.csv")), QByteArray("a,b\r\n"));
        return;
    }
    // The new set is written in Shift_JIS with every field quoted: a 見出し/Heading row, then the
    // hardest words in rank order.
    QCOMPARE(test::readBytes(QStringLiteral("復習1.csv")),
        test::shiftJis(
            QStringLiteral("\"見出し\",\"Heading\"\r\n\"cherry\",\"さくらんぼ, 桜桃\"\r\n\"quote\",\"引用符\"\r\n")));
    QCOMPARE(test::readBytes(QStringLiteral("問題.txt")),
        test::shiftJis(QStringLiteral("\"Unit1\"\r\n\"果物\"\r\n\"復習1\"\r\n")));
    // The set is added at the end of the editor's list and opened there, and the list is already
    // saved.
    QCOMPARE(m_editor->sets->names(), QStringList({ "Unit1", "果物", "復習1" }));
    QCOMPARE(m_editor->words->setName(), QStringLiteral("復習1"));
    QVERIFY(!m_editor->sets->hasChanges());
    // Adding the set makes the window read again, so the test waits before it counts three sets.
    window->waitForReading();
    QCOMPARE(window->record().sets.size(), 3); // read again with the new set
    QCOMPARE(window->statusLabel->text(), QStringLiteral("問題集「復習1」（2語）を作り、エディターで開きました。"));
}

// Each export is tried in both encodings; only the UTF-8 bytes start with kMark.
void TestClassWindowActions::exports_data()
{
    QTest::addColumn<bool>("words");
    QTest::addColumn<bool>("shiftJis");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("class table") << false << false << kMark + kTable.toUtf8();
    QTest::newRow("class table in Shift_JIS") << false << true << test::shiftJis(kTable);
    QTest::newRow("hardest words") << true << false << kMark + kWords.toUtf8();
    QTest::newRow("hardest words in Shift_JIS") << true << true << test::shiftJis(kWords);
}

void TestClassWindowActions::exports()
{
    QFETCH(bool, words);
    QFETCH(bool, shiftJis);
    QFETCH(QByteArray, bytes);

    ClassWindow* window = open();
    QVERIFY(window);
    const QString path = m_out + QStringLiteral("/書き出し.csv");
    // The stubbed file dialog answers with this path.
    m_toolkit->chosenFiles << path;
    // The box starts unchecked, so one click turns Shift_JIS on, as the expected bytes show.
    if (shiftJis)
        QTest::mouseClick(window->shiftJisCheck, Qt::LeftButton);
    QTest::mouseClick(words ? window->exportWordsButton : window->exportTableButton, Qt::LeftButton);
    QCOMPARE(test::readBytes(path), bytes);
    QCOMPARE(m_toolkit->fileDialogs.size(), 1);
    // Each recorded file dialog is a '|'-separated record: field 1 holds the filter and field 2
    // the suggested path.
    const QStringList dialog = m_toolkit->fileDialogs.first().split(u'|');
    QCOMPARE(dialog.value(1), QStringLiteral("CSV ファイル (*.csv)"));
    QVERIFY(dialog.value(2).endsWith(
        words ? QStringLiteral("/Unit1の難しい単語.csv") : QStringLiteral("/クラスの記録.csv")));
    // The suggested path must not lie inside the working folder, where the set files live.
    QVERIFY(!dialog.value(2).startsWith(QDir::currentPath() + u'/'));
    QCOMPARE(window->statusLabel->text(), QStringLiteral("「%1」に書き出しました。").arg(path));
    verifyDialogsPlayed();
}

void TestClassWindowActions::exportThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shiftJis");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder that is not there")
        << "missing/a.csv" << false << "「OUT/missing/a.csv」に書き出せませんでした。そのフォルダーがありません。";
    QTest::newRow("a meaning Shift_JIS cannot hold")
        << "a.csv" << true
        << "「🍎」は Shift_JIS で書けない文字です。"
           "「Shift_JIS で書き出す」を外して、UTF-8 で書き出してください。";
}

void TestClassWindowActions::exportThatCannotBeWritten()
{
    QFETCH(QString, file);
    QFETCH(bool, shiftJis);
    QFETCH(QString, message);
    // Rewrites Unit1 in UTF-8 with a meaning Shift_JIS cannot hold, so the hardest-words export
    // meets it when Shift_JIS is on.
    test::writeBytes(QStringLiteral("Unit1.csv"), QByteArray("見出し,Heading\r\napple,🍎\r\ncherry,さくらんぼ\r\n"));
    ClassWindow* window = open();
    QVERIFY(window);
    window->shiftJisCheck->setChecked(shiftJis);
    m_toolkit->chosenFiles << m_out + u'/' + file;
    m_toolkit->expectMessage(
        message.replace(QStringLiteral("OUT"), m_out), kTitle, Buttons::Ok, Icon::Critical, Answer::Ok);
    QTest::mouseClick(window->exportWordsButton, Qt::LeftButton);
    // Both failures must leave the exports folder empty: nothing is written at all.
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    verifyDialogsPlayed();
}

void TestClassWindowActions::tablePrintedToPdf()
{
    // A name that rich text would read as markup.
    test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"太郎\"\r\n\"花子\"\r\n\"<i>次郎\"\r\n"));
    ClassWindow* window = open();
    QVERIFY(window);
    // Builds the print document straight from the record with the period's label; the unique_ptr
    // owns it.
    const std::unique_ptr<QTextDocument> document(classTableDocument(window->record(), QStringLiteral("すべての期間")));
    const QString text = document->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("クラスの記録（すべての期間）\n")), qPrintable(text));
    // 「<i>次郎」 must appear as plain text, which shows the name was not read as markup; percentages
    // carry the full-width ％.
    for (const char* cell : { "名前", "Unit1", "果物", "太郎", "33％", "100％", "<i>次郎", "2026-12-05" })
        QVERIFY2(text.contains(QString::fromUtf8(cell)), cell);

    const QString path = m_out + QStringLiteral("/クラス.pdf");
    m_toolkit->chosenFiles << path;
    QTest::mouseClick(window->exportPdfButton, Qt::LeftButton);
    const QByteArray pdf = test::readBytes(path);
    // Only the PDF header and the end-of-file marker are checked, not the pages.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(m_toolkit->fileDialogs.first().section(u'|', 1, 1), QStringLiteral("PDF ファイル (*.pdf)"));
    verifyDialogsPlayed();
}

// 一覧を印刷 opens a preview of the table, A4 across, with the table on its pages; the table stays usable.
void TestClassWindowActions::tablePrintedThroughItsPreview()
{
    ClassWindow* window = open();
    QVERIFY(window);
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    // The preview is found among the window's children by object name, and it must not be modal.
    auto* preview = window->findChild<QPrintPreviewDialog*>(QStringLiteral("classPrintPreview"));
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(!preview->isModal());
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    // Lays out the pages first, so pageCount counts pages that were actually built.
    pages->updatePreview();
    QVERIFY(pages->pageCount() >= 1);
    QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    preview->close();
    verifyDialogsPlayed();
}

void TestClassWindowActions::levelBarsCountInWholeWords()
{
    ClassWindow* window = openCharts();
    QVERIFY(window);
    auto* names = axisOf<QBarCategoryAxis>(window->levelChart, Qt::AlignLeft);
    auto* words = axisOf<QValueAxis>(window->levelChart, Qt::AlignBottom);
    QVERIFY(names && words);
    QCOMPARE(names->categories(), QStringList({ "次郎（未学習）", "花子", "太郎" })); // the first learner on top
    // Ticks start at 0 and come every 1, with integer labels, so the axis shows whole words only;
    // the maximum of 3 matches the three words of Unit1 in kWords.
    QCOMPARE(words->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(words->tickAnchor(), 0.0);
    QCOMPARE(words->tickInterval(), 1.0);
    QCOMPARE(words->min(), 0.0);
    QCOMPARE(words->max(), 3.0);
    QCOMPARE(words->labelFormat(), QStringLiteral("%d"));
    auto* bars = dynamic_cast<QHorizontalStackedBarSeries*>(window->levelChart->chart()->series().value(0));
    QVERIFY(bars);
    QVERIFY(bars->isLabelsVisible());
    // Five bar sets, one per level; set i holds level i+1, and category index 2 is 太郎, because the
    // categories list 次郎, 花子, 太郎.
    QCOMPARE(bars->count(), 5);
    QCOMPARE(bars->barSets().at(0)->at(2), 1.0); // 太郎 has one word at level 1
    QCOMPARE(bars->barSets().at(3)->at(1), 1.0); // 花子 one at level 4

    // Another set chosen out of sight is drawn as the charts come into sight again.
    window->tabs->setCurrentIndex(1);
    // The set is chosen while another tab is in front; the chart must show it once tab 2 is
    // current again.
    window->chooseSet(1);
    window->tabs->setCurrentIndex(2);
    bars = dynamic_cast<QHorizontalStackedBarSeries*>(window->levelChart->chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().at(0)->at(2), 2.0); // 太郎 knows both words of 果物
}

void TestClassWindowActions::rateLineKeepsEveryClose_data()
{
    QTest::addColumn<QDate>("day"); // the one day of the period, or every day
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("format");
    QTest::newRow("every day") << QDate() << 4 << "MM/dd";
    // The rate from before the day counts from its start: one point more than the day's closes.
    QTest::newRow("one day of three closes") << QDate(2026, 12, 5) << 4 << "MM/dd<br>HH:mm";
}

void TestClassWindowActions::rateLineKeepsEveryClose()
{
    QFETCH(QDate, day);
    QFETCH(int, points);
    QFETCH(QString, format);
    ClassWindow* window = openCharts();
    QVERIFY(window);
    // Period index 3 with both dates on the same day covers just that day; refresh reads again,
    // and the wait lets that reading finish before the chart is checked.
    if (day.isValid()) {
        window->sinceEdit->setDate(day);
        window->untilEdit->setDate(day);
        window->periodChoice->setCurrentIndex(3);
        window->refresh();
        window->waitForReading();
    }
    auto* line = dynamic_cast<QLineSeries*>(window->rateChart->chart()->series().value(0));
    QVERIFY(line);
    QCOMPARE(line->count(), points);
    auto* time = axisOf<QDateTimeAxis>(window->rateChart, Qt::AlignBottom);
    auto* rate = axisOf<QValueAxis>(window->rateChart, Qt::AlignLeft);
    QVERIFY(time && rate);
    QCOMPARE(time->format(), format);
    // Both ends of the time axis lie strictly beyond the first and last points, so no point sits
    // on the plot's edge.
    QVERIFY(time->min().toMSecsSinceEpoch() < qint64(line->at(0).x()));
    QVERIFY(time->max().toMSecsSinceEpoch() > qint64(line->at(points - 1).x()));
    // Times must rise strictly, so two points at the same instant would fail.
    for (int i = 1; i < points; ++i)
        QVERIFY(line->at(i).x() > line->at(i - 1).x());
    QCOMPARE(rate->min(), 0.0);
    QVERIFY(rate->max() > 100.0); // the 100 % line stands inside the plot
    // Rate ticks come every 20 from 0: 0, 20, … 100.
    QCOMPARE(rate->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(rate->tickInterval(), 20.0);
    QCOMPARE(rate->tickAnchor(), 0.0);
}

void TestClassWindowActions::writesNothingInTheWorkingFolder()
{
    m_editor = showHandled(m_app->editor);
    QVERIFY(m_editor);
    // Taken after the editor is shown but before the class window opens, so only the window's own
    // reading, set changes, refresh and exports are compared.
    const QMap<QString, QByteArray> before = snapshot();
    m_editor->classAction->trigger();
    ClassWindow* window = m_app->classes.get();
    QVERIFY(window);
    window->waitForReading();
    for (int set : { 1, 0 })
        window->chooseSet(set);
    window->refresh();
    window->waitForReading();
    // Both paths are used in order, the first by the table export and the second by the
    // hardest-words export.
    m_toolkit->chosenFiles << m_out + QStringLiteral("/a.csv") << m_out + QStringLiteral("/b.csv");
    window->exportClassTable();
    window->exportHardestWords();
    QCOMPARE(snapshot(), before);
    verifyDialogsPlayed();
}

QTEST_MAIN(TestClassWindowActions)
#include "tst_class_window_actions.moc"
