// What a paste or a file would bring in, shown before it is taken: where it came from, the rows that
// can be taken (an empty word or meaning among them), the lines that cannot and why, which column
// (or a KVTML file's language) is the word and which the meaning, and what the first row becomes.
#pragma once

#include "table_import.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace kuru {
class Program;
}

namespace kuru::edit {

class WordTableModel;

// Shown window-modal without blocking; "取り込む" hands the rows over and closes it.
class ImportPreview : public QDialog {
public:
    // `choices` says what may be chosen and takes the source again for each choice. `wordsNow` is
    // the open set's size.
    ImportPreview(Program& program, QWidget* parent, ImportResult result, SourceChoices choices, int wordsNow);

    const ImportResult& result() const { return m_result; }
    const TableChoice& chosen() const { return m_choices.chosen; }
    // The rows, and the heading when the first row was made the set's heading.
    std::function<void(const ImportResult& taken)> take;

    QLabel* summary;
    QComboBox* wordLanguage;
    QComboBox* meaningLanguage;
    QComboBox* firstRow;
    QTableView* rowsTable;
    QListWidget* rejectedList;
    QPushButton* takeButton;
    QPushButton* cancelButton;

private:
    void showResult(const ImportResult& result);
    void languagesChosen();
    void addChoices(QGridLayout* layout);

    Program& m_program;
    WordTableModel* m_rows;
    ImportResult m_result;
    SourceChoices m_choices;
    int m_wordsNow;
};

} // namespace kuru::edit
