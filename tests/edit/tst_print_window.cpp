// The editor's print window: Ctrl+P opens it over the open set, its preview has the pages of what
// is chosen (a list, a test in versions with their keys, cards front and back), and
// 「PDFに書き出す」 writes the PDF where the person chooses.
#include "app_case.h"
#include "edit_app.h"
#include "editor_window.h"
#include "import_preview.h"
#include "print_window.h"
#include "word_set_panel.h"

#include <QAction>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

class TestPrintWindow : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { closeCase(); }

    void previewPages_data();
    void previewPages();
    void pdfIsWrittenWhereChosen();

private:
    PrintWindow* openPrint();
};

void TestPrintWindow::init()
{
    openCase();
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    QString text = QStringLiteral("英単語,意味\r\n");
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("word%1,意味%1\r\n").arg(i);
    test::writeShiftJis(QStringLiteral("Unit1.csv"), text);
}

PrintWindow* TestPrintWindow::openPrint()
{
    EditorWindow* window = showHandled(m_app->editor);
    if (!window || !QTest::qWaitForWindowActive(window))
        return nullptr;
    QTest::keySequence(window, QKeySequence::Print);
    return window->printing;
}

void TestPrintWindow::previewPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("versions");
    QTest::addColumn<int>("pages");
    QTest::newRow("list") << 0 << 1 << 1;
    QTest::newRow("test: a sheet and its key") << 1 << 1 << 2;
    QTest::newRow("test in 3 versions") << 1 << 3 << 6;
    QTest::newRow("cards: 2 sheets, front and back") << 2 << 1 << 4;
}

void TestPrintWindow::previewPages()
{
    QFETCH(int, kind);
    QFETCH(int, versions);
    QFETCH(int, pages);
    PrintWindow* print = openPrint();
    QVERIFY(print);
    QVERIFY(print->isVisible());
    QCOMPARE(print->request().words.size(), 12);
    print->kind->setCurrentIndex(kind);
    QCOMPARE(print->versions->isEnabled(), kind == 1);
    print->versions->setValue(versions);
    QCOMPARE(print->preview->pageCount(), pages);
    QCOMPARE(print->request().paper, PaperSize::A4);
    QTest::keyClick(print, Qt::Key_Escape);
    QVERIFY(!print->isVisible());
    verifyDialogsPlayed();
}

void TestPrintWindow::pdfIsWrittenWhereChosen()
{
    PrintWindow* print = openPrint();
    QVERIFY(print);
    print->paper->setCurrentIndex(int(PaperSize::B4));
    m_toolkit->chosenFiles = QStringList { QStringLiteral("out.pdf") };
    QTest::mouseClick(print->pdfButton, Qt::LeftButton);
    QCOMPARE(m_toolkit->fileDialogs, QStringList { QStringLiteral("PDFに書き出す|PDF (*.pdf)|Unit1.pdf") });
    QVERIFY(test::readBytes(QStringLiteral("out.pdf")).startsWith("%PDF-"));
    verifyDialogsPlayed();
}

QTEST_MAIN(TestPrintWindow)
#include "tst_print_window.moc"
