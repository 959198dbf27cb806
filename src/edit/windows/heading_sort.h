// Sorting the word table by a click on a column heading, each click one undo step: the first click
// on a heading sorts ascending, the next on the same heading reverses.
#pragma once

#include <functional>

class QTableView;

namespace kuru {
class Program;
}

namespace kuru::edit {

class WordTableModel;

// Makes the table's headings sort `model` when clicked; `sorted` runs after each sort.
void sortOnHeadingClicks(Program& program, QTableView* table, WordTableModel* model, std::function<void()> sorted);
// Sorts by a column as a menu command asks, for the keyboard: ascending, as one undo step, with the
// heading's indicator set to match, so that a click on that heading next reverses it. False when
// there is nothing to sort.
bool sortByColumn(QTableView* table, WordTableModel* model, int column);
// Forgets the last sort, so that the next click on any heading sorts ascending; for a set just opened.
void clearHeadingSort(QTableView* table);

} // namespace kuru::edit
