#include "print_window.h"

#include "plain_text.h"
#include "print_sheets.h"
#include "toolkit.h"
#include "window_registry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kuru::edit {

namespace {

QString printTitle()
{
    return QStringLiteral("印刷");
}

template <class W> W* named(W* widget, const char* name, const char* accessible)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setAccessibleName(QString::fromUtf8(accessible));
    return widget;
}

} // namespace

PrintWindow::PrintWindow(Program& program, QWidget* parent, PrintRequest request)
    : QDialog(parent)
    , m_program(program)
    , m_request(std::move(request))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrintWindow"));
    setWindowTitle(QStringLiteral("印刷 - 問題集「%1」").arg(m_request.setName));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // A seed small enough to type again from the sheet's foot.
    m_request.seed = QRandomGenerator::global()->bounded(1u, 1000000u);

    kind = named(new QComboBox(this), "kind", "印刷するもの");
    kind->addItems(
        { QStringLiteral("単語の一覧"), QStringLiteral("テスト（解答付き）"), QStringLiteral("単語カード") });
    blank = named(new QComboBox(this), "blank", "テストで空ける欄");
    blank->addItems({ QStringLiteral("意味の欄"), QStringLiteral("英単語の欄") });
    versions = named(new QSpinBox(this), "versions", "テストの版の数");
    versions->setRange(1, kMostVersions);
    seed = named(new QSpinBox(this), "seed", "最初の版のシード");
    seed->setRange(0, 999999);
    seed->setValue(int(m_request.seed));
    paper = named(new QComboBox(this), "paper", "用紙");
    paper->addItems({ QStringLiteral("A4"), QStringLiteral("B4"), QStringLiteral("Letter") });
    preview = named(new QPrintPreviewWidget(m_printer.get(), this), "preview", "印刷の見本");
    printButton = named(new QPushButton(QStringLiteral("印刷(&P)..."), this), "printButton", "印刷");
    pdfButton = named(new QPushButton(QStringLiteral("PDFに書き出す(&E)..."), this), "pdfButton", "PDFに書き出す");
    closeButton = named(new QPushButton(QStringLiteral("閉じる"), this), "closeButton", "閉じる");

    layOut();

    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        paintRequest(painter, *printer, m_request);
    });
    for (QComboBox* box : { kind, blank, paper })
        m_program.connect(box, &QComboBox::currentIndexChanged, this, [this] { chosen(); });
    for (QSpinBox* box : { versions, seed })
        m_program.connect(box, &QSpinBox::valueChanged, this, [this] { chosen(); });
    m_program.connect(printButton, &QPushButton::clicked, this, [this] { printPages(); });
    m_program.connect(pdfButton, &QPushButton::clicked, this, [this] { exportPdf(); });
    m_program.connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    showTextsPlain(this);
    chosen();
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::layOut()
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("印刷するもの(&K):"), kind);
    form->addRow(QStringLiteral("テストで空ける欄(&B):"), blank);
    form->addRow(QStringLiteral("版の数(&V):"), versions);
    form->addRow(QStringLiteral("シード(&S):"), seed);
    form->addRow(QStringLiteral("用紙(&A):"), paper);
    auto* side = new QVBoxLayout;
    side->addLayout(form);
    side->addStretch();
    side->addWidget(printButton);
    side->addWidget(pdfButton);
    side->addWidget(closeButton);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(preview, 1);
    resize(900, 640);
}

void PrintWindow::chosen()
{
    m_request.kind = PrintKind(kind->currentIndex());
    m_request.blank = BlankSide(blank->currentIndex());
    m_request.versions = versions->value();
    m_request.seed = quint32(seed->value());
    m_request.paper = PaperSize(paper->currentIndex());
    const bool test = m_request.kind == PrintKind::Test;
    for (QWidget* widget :
        { static_cast<QWidget*>(blank), static_cast<QWidget*>(versions), static_cast<QWidget*>(seed) })
        widget->setEnabled(test);
    preparePages(*m_printer, m_request);
    preview->updatePreview();
}

void PrintWindow::printPages()
{
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        preview->print();
}

bool PrintWindow::exportPdf()
{
    Toolkit& toolkit = m_program.toolkit();
    const QString file = toolkit.chooseFileToSave(
        QStringLiteral("PDFに書き出す"), QStringLiteral("PDF (*.pdf)"), m_request.setName + QStringLiteral(".pdf"));
    if (file.isEmpty())
        return false;
    if (writePdf(file, m_request) > 0)
        return true;
    toolkit.messageBox(
        QStringLiteral("「%1」に書き出せませんでした。").arg(file), Buttons::Ok, Icon::Critical, printTitle());
    return false;
}

} // namespace kuru::edit
