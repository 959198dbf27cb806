// The words of the open set: its heading apart, the table, find, the count, paste, bringing a file
// in, meaning suggestions and saving.
#pragma once

#include "table_import.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace kuru {
class Program;
}

namespace kuru::edit {

class ImportPreview;
class MeaningDictionary;
class WordTableModel;

class WordSetPanel : public QWidget {
public:
    WordSetPanel(Program& program, QWidget* parent = nullptr);
    ~WordSetPanel() override;

    // Opens a set of the list; false (the learner told why) when its file cannot be read.
    // `place` is the set's place in the saved "問題.txt", -1 for a set not saved there yet.
    bool open(const QString& setName, int place);
    void close();
    // Checks, then writes the set; false when it was not written (the learner was told why).
    bool save(int place);
    bool hasChanges() const;
    void discard();
    const QString& setName() const { return m_setName; }
    void rename(const QString& to) { m_setName = to; }

    // The editing commands of the menus and buttons.
    void insertRow();
    void deleteRows();
    void moveRow(int step);
    void paste();
    void importFile();
    void findNext();
    void sortByWord();
    void undo();
    void redo();
    // Takes the chosen suggestion as the meaning of the current row.
    void takeSuggestion();

    // For tests: a dictionary other than the system's.
    void setDictionary(const MeaningDictionary* dictionary);
    WordTableModel& model() { return *m_model; }
    ImportPreview* preview() const { return m_preview; }
    WordRow heading() const;

    std::function<void()> changed;

    QLabel* setLabel;
    QLabel* headingLabel;
    QLabel* findLabel;
    QLineEdit* headingWord;
    QLineEdit* headingMeaning;
    QLineEdit* findText;
    QPushButton* findButton;
    QTableView* table;
    QLabel* countLabel;
    QListWidget* suggestions;
    QLabel* suggestionsLabel;

private:
    void buildControls();
    void layOut();
    void connectControls();
    void headingEdited();
    void showHeading(const WordRow& heading);
    void updateCount();
    void updateSuggestions();
    int currentRow() const;
    void selectRow(int row);
    void showPreview(ImportResult result, SourceChoices choices);
    // The columns last chosen for a source of more than two (remembered_columns.cpp).
    TableChoice rememberedColumns() const;
    void rememberColumns(const TableChoice& chosen);
    void tell(const QString& text, bool critical);

    Program& m_program;
    WordTableModel* m_model;
    QString m_setName;
    WordRow m_heading;
    bool m_utf8 = false;
    const MeaningDictionary* m_dictionary = nullptr;
    QPointer<ImportPreview> m_preview;
};

} // namespace kuru::edit
