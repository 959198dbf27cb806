#include "class_print.h"

#include "class_csv.h"
#include "class_figures.h"
#include "class_tables.h"
#include "placement.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace kuru::edit {

namespace {

void putCell(QTextTable* table, int row, int column, const QString& text, int band, bool heading)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    if (column > 0) {
        QTextBlockFormat figure;
        figure.setAlignment(Qt::AlignRight);
        cursor.setBlockFormat(figure);
    }
    QTextCharFormat format;
    format.setFont(gothic(heading ? 8 : 9, heading));
    if (band >= 0) {
        format.setForeground(bandTextColour(band));
        QTextTableCellFormat ground;
        ground.setBackground(bandColour(band));
        table->cellAt(row, column).setFormat(ground);
    }
    // insertText takes the text as it is: a name never becomes markup.
    cursor.insertText(text, format);
}

} // namespace

QTextDocument* classTableDocument(const ClassRecord& record, const QString& period)
{
    auto* document = new QTextDocument;
    document->setDefaultFont(gothic(9));
    QTextCursor cursor(document);
    QTextCharFormat title;
    title.setFont(gothic(14, true));
    cursor.insertText(QStringLiteral("クラスの記録（%1）").arg(period), title);
    cursor.insertBlock();
    const QList<QStringList> rows = classTableRows(record);
    QTextTableFormat format;
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(1);
    format.setBorderBrush(QColor(128, 128, 128));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setHeaderRowCount(1); // repeated on every page
    QTextTable* table = cursor.insertTable(int(rows.size()), int(rows.first().size()), format);
    const QList<LearnerRow> learners = classTable(record);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const bool rate = row > 0 && column >= 1 && column <= learners[row - 1].rates.size();
            const std::optional<qint16> value = rate ? learners[row - 1].rates[column - 1] : std::nullopt;
            putCell(table, row, column, value ? rateText(*value) : rows[row][column], value ? rateBand(*value) : -1,
                row == 0);
        }
    }
    return document;
}

QByteArray classTablePdf(const ClassRecord& record, const QString& period)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("クラスの記録"));
        writer.setCreator(QStringLiteral("kurumina-edit"));
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        const std::unique_ptr<QTextDocument> document(classTableDocument(record, period));
        document->print(&writer);
    }
    return buffer.data();
}

} // namespace kuru::edit
