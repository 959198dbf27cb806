#include "heading_sort.h"

#include "window_registry.h"
#include "word_table_model.h"

#include <QHeaderView>
#include <QTableView>

namespace kuru::edit {

void sortOnHeadingClicks(Program& program, QTableView* table, WordTableModel* model, std::function<void()> sorted)
{
    QHeaderView* header = table->horizontalHeader();
    // The view's own sorting stays off: it would reorder the rows behind the undo stack's back,
    // and the order of the rows is the one the learners' levels follow.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    clearHeadingSort(table);
    // The header turns its indicator before it reports the click, so the indicator is the order asked for.
    program.connect(header, &QHeaderView::sectionClicked, table, [header, model, sorted](int section) {
        if (section < 0 || section >= WordTableModel::ColumnCount || model->rowCount() < 2)
            return;
        model->sortBy(WordTableModel::Column(section), header->sortIndicatorOrder());
        if (sorted)
            sorted();
    });
}

bool sortByColumn(QTableView* table, WordTableModel* model, int column)
{
    if (model->rowCount() < 2)
        return false;
    model->sortBy(WordTableModel::Column(column), Qt::AscendingOrder);
    table->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    table->setCurrentIndex(model->index(0, column));
    return true;
}

void clearHeadingSort(QTableView* table)
{
    // Descending on no column: the header's next flip on any column starts ascending.
    table->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
}

} // namespace kuru::edit
