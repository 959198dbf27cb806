// The class window's commands: the CSV exports and the review set.
#include "accessibility.h"
#include "chosen_file.h"
#include "class_csv.h"
#include "class_figures.h"
#include "class_print.h"
#include "class_window.h"
#include "edit_app.h"
#include "edit_titles.h"
#include "editor_window.h"
#include "review_set.h"
#include "set_list_panel.h"
#include "toolkit.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextDocument>

#include <memory>

namespace kuru::edit {

namespace {

QString classTitle()
{
    return QString::fromUtf8(titles::ClassRecord);
}

// Where an export is offered first: the teacher's documents, never the working folder, which the
// learners' programs own.
QString suggestedPath(const QString& fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder + u'/' + fileName;
}

} // namespace

void ClassWindow::tell(const QString& text)
{
    statusLabel->setText(text);
    Announcer::say(this, text);
}

void ClassWindow::writeCsv(const QString& dialogTitle, const QString& suggested, const QList<QStringList>& rows)
{
    Toolkit& toolkit = m_app.toolkit;
    const QString path
        = toolkit.chooseFileToSave(dialogTitle, QStringLiteral("CSV ファイル (*.csv)"), suggestedPath(suggested));
    if (path.isEmpty())
        return;
    QString unencodable;
    const CsvEncoding encoding = shiftJisCheck->isChecked() ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithMark;
    const QByteArray bytes = csvBytes(rows, encoding, &unencodable);
    if (!unencodable.isEmpty()) {
        toolkit.messageBox(QStringLiteral("「%1」は Shift_JIS で書けない文字です。"
                                          "「Shift_JIS で書き出す」を外して、UTF-8 で書き出してください。")
                               .arg(unencodable),
            Buttons::Ok, Icon::Critical, classTitle());
        return;
    }
    writeExport(path, bytes);
}

void ClassWindow::writeExport(const QString& path, const QByteArray& bytes)
{
    if (const int error = writeChosenFile(path, bytes)) {
        m_app.toolkit.messageBox(chosenFileFailureText(path, error), Buttons::Ok, Icon::Critical, classTitle());
        return;
    }
    tell(QStringLiteral("「%1」に書き出しました。").arg(path));
}

void ClassWindow::exportPdf()
{
    const QString path = m_app.toolkit.chooseFileToSave(QStringLiteral("クラスの一覧を PDF に書き出す"),
        QStringLiteral("PDF ファイル (*.pdf)"), suggestedPath(QStringLiteral("クラスの記録.pdf")));
    if (path.isEmpty())
        return;
    writeExport(path, classTablePdf(m_record, periodText()));
}

QString ClassWindow::periodText() const
{
    const Period& period = m_record.period;
    return !period.since.isValid() && !period.until.isValid()
        ? QStringLiteral("すべての期間")
        : QStringLiteral("%1〜%2").arg(
            period.since.toString(QStringLiteral("yyyy/MM/dd")), period.until.toString(QStringLiteral("yyyy/MM/dd")));
}

void ClassWindow::printTable()
{
    // The preview is a window of its own, not a modal one: the table behind it stays in reach, and the
    // printer's own dialog comes from its toolbar.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    printer->setDocName(QStringLiteral("クラスの記録"));
    auto* preview = new QPrintPreviewDialog(printer.get(), this);
    preview->setObjectName(QStringLiteral("classPrintPreview"));
    preview->setWindowTitle(QStringLiteral("クラスの一覧を印刷"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    const std::shared_ptr<QTextDocument> document(classTableDocument(m_record, periodText()));
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
        [document, printer](QPrinter* target) { document->print(target); });
    preview->show();
}

void ClassWindow::exportClassTable()
{
    writeCsv(QStringLiteral("クラスの一覧を書き出す"), QStringLiteral("クラスの記録.csv"), classTableRows(m_record));
}

void ClassWindow::exportHardestWords()
{
    if (m_set < 0 || m_set >= m_record.sets.size())
        return m_app.toolkit.beep();
    writeCsv(QStringLiteral("難しい単語を書き出す"),
        QStringLiteral("%1の難しい単語.csv").arg(m_record.sets[m_set].name), hardestWordRows(m_record, m_set));
}

void ClassWindow::makeReviewSet()
{
    Toolkit& toolkit = m_app.toolkit;
    EditorWindow* editor = m_app.editor.get();
    if (!editor || m_set < 0 || m_set >= m_record.sets.size())
        return toolkit.beep();
    const QString source = m_record.sets[m_set].name;
    const int available = int(hardestWords(m_record, m_set).size());
    if (available == 0) {
        toolkit.beep();
        toolkit.messageBox(QStringLiteral("「%1」はまだだれも学習していないため、難しい単語がありません。").arg(source),
            Buttons::Ok, Icon::Information, classTitle());
        return;
    }
    const int count = std::min(reviewCount->value(), available);
    const QString name = toolkit
                             .inputBox(QStringLiteral("復習用の問題集の名前を入力してください。\n"
                                                      "「%1」の難しい単語 %2 語で作り、問題.txt の最後に加えます。")
                                           .arg(source)
                                           .arg(count),
                                 QStringLiteral("復習用の問題集を作る"))
                             .trimmed();
    if (name.isEmpty())
        return;
    // The editor's own unsaved changes are settled first: its list is read again from the disk.
    if (!editor->settleChanges(QStringLiteral("復習用の問題集を作る前に保存しますか？")))
        return;
    const AddedSet added = addSetAtEnd(name, reviewSet(m_record, m_set, count));
    if (!added.message.isEmpty())
        toolkit.messageBox(added.message, Buttons::Ok, added.made ? Icon::Information : Icon::Critical, classTitle());
    if (!added.made)
        return;
    editor->sets->load();
    editor->updateTitle();
    editor->openSet(name);
    refresh();
    tell(QStringLiteral("問題集「%1」（%2語）を作り、エディターで開きました。").arg(name).arg(count));
}

} // namespace kuru::edit
