// What a paste or a file would bring in, shown before it is taken: the rows that can be taken, the
// lines that cannot and why, and for a KVTML file which language is the word and which the meaning.
#pragma once

#include "word_import.h"

#include <QDialog>

#include <functional>

class QComboBox;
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
    // `reimport` reads the file again for another choice of languages (KVTML only, with `languages`
    // its language names; empty for every other source). `wordsNow` is the open set's size.
    ImportPreview(Program& program, QWidget* parent, ImportResult result,
        std::function<ImportResult(int word, int meaning)> reimport, const QStringList& languages, int wordsNow);

    const ImportResult& result() const { return m_result; }
    std::function<void(const QList<WordRow>& rows)> take;

    QLabel* summary;
    QComboBox* wordLanguage;
    QComboBox* meaningLanguage;
    QTableView* rowsTable;
    QListWidget* rejectedList;
    QPushButton* takeButton;
    QPushButton* cancelButton;

private:
    void showResult(const ImportResult& result);
    void languagesChosen();

    Program& m_program;
    WordTableModel* m_rows;
    ImportResult m_result;
    std::function<ImportResult(int, int)> m_reimport;
    int m_wordsNow;
};

} // namespace kuru::edit
