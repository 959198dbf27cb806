#include "word_set_panel.h"

#include "editor_title.h"
#include "heading_sort.h"
#include "import_preview.h"
#include "meaning_dictionary.h"
#include "progress_follow.h"
#include "records.h"
#include "set_files.h"
#include "toolkit.h"
#include "undo_step.h"
#include "window_registry.h"
#include "word_set_file.h"
#include "word_set_save.h"
#include "word_table_model.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace kuru::edit {

namespace {

// The suggestions offered for one word.
constexpr int kMostSuggestions = 12;

} // namespace

void WordSetPanel::setDictionary(const MeaningDictionary* dictionary)
{
    m_dictionary = dictionary;
    updateSuggestions();
}

bool WordSetPanel::open(const QString& setName, int place)
{
    WordSet set;
    try {
        set = readWordSet(setName);
    } catch (const FileFailure& failed) {
        if (failed.number != failure::FileNotFound) {
            tell(wordListFailureText(wordListFileName(setName), failed.number, false), true);
            return false;
        }
        // A set in the list without its file yet: it starts empty and is made at the first save.
        set = newWordSet();
    }
    if (place >= 0) {
        // A list edited by hand since the last opening is followed first, so the save that
        // follows the editor's changes starts from the list as it is now.
        const FollowOutcome outcome = followWordList(place, setName);
        if (!outcome.ok && !outcome.inUse && !outcome.message.isEmpty())
            tell(outcome.message, false);
    }
    if (m_preview)
        m_preview->close();
    m_setName = setName;
    m_utf8 = set.utf8;
    m_heading = set.heading;
    showHeading(m_heading);
    m_model->reset(set.words);
    clearHeadingSort(table);
    setLabel->setText(QStringLiteral("問題集「%1」").arg(setName));
    setEnabled(true);
    if (!set.words.isEmpty())
        selectRow(0);
    if (changed)
        changed();
    return true;
}

void WordSetPanel::close()
{
    if (m_preview)
        m_preview->close();
    m_setName.clear();
    m_heading = {};
    showHeading(m_heading);
    m_model->reset({});
    setLabel->setText(QStringLiteral("左の一覧から問題集を開いてください。"));
    setEnabled(false);
    if (changed)
        changed();
}

bool WordSetPanel::hasChanges() const
{
    return !m_setName.isEmpty() && !m_model->undoStack().isClean();
}

void WordSetPanel::discard()
{
    // The rows on screen go with the next opening or the end; only the history of changes goes now.
    m_model->undoStack().clear();
}

WordRow WordSetPanel::heading() const
{
    return m_heading;
}

bool WordSetPanel::save(int place)
{
    if (m_setName.isEmpty())
        return true;
    headingEdited(); // a heading still being typed counts
    WordSet set { m_heading, m_model->rows(), m_utf8 };
    SaveCheck check = checkBeforeSave(m_setName, set);
    if (check.beyondShiftJis) {
        const QString question = utf8Question(*check.beyondShiftJis);
        if (m_program.toolkit().messageBox(question, Buttons::YesNo, Icon::Question, editorTitle()) != Answer::Yes) {
            selectRow(check.beyondShiftJis->row);
            return false;
        }
        set.utf8 = true;
        check = checkBeforeSave(m_setName, set);
    }
    if (!check.problems.isEmpty()) {
        tell(problemsText(m_setName, check.problems), true);
        selectRow(check.problems.first().row);
        return false;
    }
    const FollowOutcome outcome = saveWordSet(m_setName, place, set);
    if (!outcome.ok) {
        tell(outcome.message, !outcome.inUse);
        return false;
    }
    m_utf8 = set.utf8;
    m_model->undoStack().setClean();
    if (changed)
        changed();
    return true;
}

void WordSetPanel::insertRow()
{
    if (m_setName.isEmpty())
        return m_program.toolkit().beep();
    const int at = currentRow() + 1;
    m_model->insertWords(at, { WordRow {} }, QStringLiteral("行の挿入"));
    selectRow(at);
    table->setFocus();
    table->edit(m_model->index(at, WordTableModel::Word));
}

void WordSetPanel::deleteRows()
{
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    if (rows.isEmpty())
        return m_program.toolkit().beep();
    std::ranges::sort(rows, std::greater {});
    auto& undo = m_model->undoStack();
    undo.beginMacro(QStringLiteral("行の削除"));
    for (int row : rows)
        m_model->removeWords(row, 1);
    undo.endMacro();
    selectRow(std::min(rows.last(), m_model->rowCount() - 1));
}

void WordSetPanel::moveRow(int step)
{
    const int from = currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= m_model->rowCount())
        return m_program.toolkit().beep();
    m_model->moveWord(from, to);
    selectRow(to);
}

void WordSetPanel::paste()
{
    if (m_setName.isEmpty())
        return m_program.toolkit().beep();
    const QString text = m_program.toolkit().clipboardText();
    if (text.trimmed().isEmpty())
        return m_program.toolkit().beep();
    SourceChoices choices = tableChoices(readPastedTable(text), rememberedColumns());
    ImportResult result = choices.reimport(choices.chosen);
    if (!result.error.isEmpty())
        return tell(result.error, false);
    if (!worthAPreview(result, choices)) {
        const int at = currentRow() + 1;
        m_model->insertWords(at, result.rows, QStringLiteral("貼り付け"));
        selectRow(at);
        return;
    }
    showPreview(std::move(result), std::move(choices));
}

void WordSetPanel::importFile()
{
    if (m_setName.isEmpty())
        return m_program.toolkit().beep();
    const QString path = m_program.toolkit().chooseFileToOpen(QStringLiteral("取り込むファイル"),
        QStringLiteral("単語の一覧 (*.csv *.tsv *.txt *.kvtml *.xml);;すべてのファイル (*)"));
    if (path.isEmpty())
        return;
    FileImport imported = importWordFile(path);
    SourceChoices choices = fileChoices(imported, rememberedColumns());
    if (choices.reimport && imported.result.error.isEmpty())
        imported.result = choices.reimport(choices.chosen);
    showPreview(std::move(imported.result), std::move(choices));
}

void WordSetPanel::showPreview(ImportResult result, SourceChoices choices)
{
    if (!result.error.isEmpty())
        return tell(result.error, true);
    if (m_preview)
        m_preview->close();
    const bool columns = !choices.columns.isEmpty() && !choices.languages;
    m_preview = new ImportPreview(m_program, window(), std::move(result), std::move(choices), m_model->rowCount());
    m_preview->take = [this, columns](const ImportResult& taken) {
        if (columns && m_preview)
            rememberColumns(m_preview->chosen());
        const int at = currentRow() + 1;
        auto& undo = m_model->undoStack();
        undo.beginMacro(QStringLiteral("取り込み"));
        if (taken.heading) {
            showHeading(*taken.heading);
            headingEdited();
        }
        m_model->insertWords(at, taken.rows, QStringLiteral("取り込み"));
        undo.endMacro();
        selectRow(at);
    };
    m_preview->show();
}

void WordSetPanel::findNext()
{
    const QString wanted = findText->text().trimmed();
    const int count = m_model->rowCount();
    if (wanted.isEmpty() || count == 0)
        return m_program.toolkit().beep();
    const int start = currentRow();
    for (int step = 1; step <= count; ++step) {
        const int row = (start + step) % count;
        const WordRow& candidate = m_model->rows().at(row);
        if (candidate.word.contains(wanted, Qt::CaseInsensitive)
            || candidate.meaning.contains(wanted, Qt::CaseInsensitive)) {
            selectRow(row);
            return;
        }
    }
    m_program.toolkit().beep();
    tell(QStringLiteral("「%1」は見つかりませんでした。").arg(wanted), false);
}

void WordSetPanel::sortByWord()
{
    if (m_model->rowCount() < 2)
        return m_program.toolkit().beep();
    m_model->sortByWord();
    selectRow(0);
}

void WordSetPanel::undo()
{
    if (!m_model->undoStack().canUndo())
        return m_program.toolkit().beep();
    m_model->undoStack().undo();
}

void WordSetPanel::redo()
{
    if (!m_model->undoStack().canRedo())
        return m_program.toolkit().beep();
    m_model->undoStack().redo();
}

void WordSetPanel::takeSuggestion()
{
    const int row = currentRow();
    QListWidgetItem* item = suggestions->currentItem();
    if (row < 0 || !item)
        return m_program.toolkit().beep();
    m_model->setCell(row, WordTableModel::Meaning, item->text());
}

void WordSetPanel::headingEdited()
{
    const WordRow typed { headingWord->text(), headingMeaning->text() };
    if (m_setName.isEmpty() || (typed.word == m_heading.word && typed.meaning == m_heading.meaning))
        return;
    const WordRow before = m_heading;
    m_model->undoStack().push(new UndoStep(
        QStringLiteral("見出しの編集"),
        [this, typed] {
            m_heading = typed;
            showHeading(typed);
        },
        [this, before] {
            m_heading = before;
            showHeading(before);
        }));
}

void WordSetPanel::showHeading(const WordRow& shown)
{
    if (headingWord->text() != shown.word)
        headingWord->setText(shown.word);
    if (headingMeaning->text() != shown.meaning)
        headingMeaning->setText(shown.meaning);
}

void WordSetPanel::updateCount()
{
    countLabel->setText(wordCountText(m_model->rowCount()));
}

void WordSetPanel::updateSuggestions()
{
    const MeaningDictionary* dictionary = m_dictionary ? m_dictionary : &MeaningDictionary::system();
    const bool available = dictionary->available();
    suggestions->setVisible(available);
    suggestionsLabel->setVisible(available);
    suggestions->clear();
    const int row = currentRow();
    if (!available || row < 0)
        return;
    const WordRow& current = m_model->rows().at(row);
    if (current.word.trimmed().isEmpty() || !current.meaning.isEmpty())
        return;
    suggestions->addItems(dictionary->meaningsOf(current.word.trimmed()).mid(0, kMostSuggestions));
    if (suggestions->count() > 0)
        suggestions->setCurrentRow(0);
}

int WordSetPanel::currentRow() const
{
    const QModelIndex current = table->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void WordSetPanel::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    table->setCurrentIndex(m_model->index(row, WordTableModel::Word));
    table->selectRow(row);
    table->scrollTo(m_model->index(row, WordTableModel::Word));
}

void WordSetPanel::tell(const QString& text, bool critical)
{
    m_program.toolkit().messageBox(text, Buttons::Ok, critical ? Icon::Critical : Icon::Information, editorTitle());
}

} // namespace kuru::edit
