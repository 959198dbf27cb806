// The editor's print window (Ctrl+P, 「PDFに書き出す」): what to print of the open set (a list, a
// test in versions with its key, flash cards), on which paper, with the pages previewed beside;
// 印刷 sends them to a printer, PDFに書き出す to a file.
#pragma once

#include "print_plan.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;

namespace kuru {
class Program;
}

namespace kuru::edit {

class PrintWindow : public QDialog {
public:
    // `request` holds the set's words and heading; the window chooses the rest.
    PrintWindow(Program& program, QWidget* parent, PrintRequest request);
    ~PrintWindow() override;

    const PrintRequest& request() const { return m_request; }
    // Writes the PDF to a file the person chooses; false when cancelled or not written (told).
    bool exportPdf();

    QComboBox* kind;
    QComboBox* blank;
    QSpinBox* versions;
    QSpinBox* seed;
    QComboBox* paper;
    QPrintPreviewWidget* preview;
    QPushButton* printButton;
    QPushButton* pdfButton;
    QPushButton* closeButton;

private:
    void layOut();
    void chosen();
    void printPages();

    Program& m_program;
    PrintRequest m_request;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kuru::edit
