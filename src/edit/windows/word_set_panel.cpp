#include "word_set_panel.h"

#include "edit_titles.h"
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

QString title()
{
    return QString::fromUtf8(titles::Editor);
}

QString fileFailureText(const QString& file, int number, bool writing)
{
    const QString what = writing ? QStringLiteral("保存できませんでした") : QStringLiteral("読めませんでした");
    QString why;
    switch (number) {
    case failure::PermissionDenied:
        why = QStringLiteral("ファイルが書き込み禁止です。");
        break;
    case failure::DiskNotReady:
        why = QStringLiteral("ディスクがないか、いっぱいです。");
        break;
    case failure::BadFileFormat:
        why = QStringLiteral("UTF-16 で保存されたファイルです。UTF-8 か Shift_JIS で保存し直してください。");
        break;
    default:
        why = QStringLiteral("エラー %1").arg(number);
        break;
    }
    return QStringLiteral("「%1」を%2。\n%3").arg(file, what, why);
}

} // namespace

WordSetPanel::WordSetPanel(Program& program, QWidget* parent)
    : QWidget(parent)
    , m_program(program)
    , m_model(new WordTableModel(this))
{
    setObjectName(QStringLiteral("wordSetPanel"));
    setLabel = new QLabel(QStringLiteral("左の一覧から問題集を開いてください。"), this);
    setLabel->setObjectName(QStringLiteral("setLabel"));
    auto* headingLabel = new QLabel(QStringLiteral("見出し(&H):"), this);
    headingLabel->setToolTip(QStringLiteral("問題集の1行目です。出題されません。"));
    headingWord = new QLineEdit(this);
    headingWord->setObjectName(QStringLiteral("headingWord"));
    headingWord->setAccessibleName(QStringLiteral("見出しの英単語の欄（出題されない1行目）"));
    headingMeaning = new QLineEdit(this);
    headingMeaning->setObjectName(QStringLiteral("headingMeaning"));
    headingMeaning->setAccessibleName(QStringLiteral("見出しの意味の欄"));
    headingLabel->setBuddy(headingWord);
    auto* findLabel = new QLabel(QStringLiteral("検索(&F):"), this);
    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setAccessibleName(QStringLiteral("検索する文字"));
    findLabel->setBuddy(findText);
    findButton = new QPushButton(QStringLiteral("次を検索(&N)"), this);
    findButton->setObjectName(QStringLiteral("findButton"));
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("wordTable"));
    table->setAccessibleName(QStringLiteral("単語の表"));
    table->setModel(m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->resizeSection(WordTableModel::Word, 200);
    // The order of the rows is the order the learners' levels follow: it changes only when asked.
    table->setSortingEnabled(false);
    sortOnHeadingClicks(m_program, table, m_model, [this] { selectRow(0); });
    table->setTabKeyNavigation(false);
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    suggestionsLabel = new QLabel(QStringLiteral("意味の候補(&G):"), this);
    suggestions = new QListWidget(this);
    suggestions->setObjectName(QStringLiteral("suggestions"));
    suggestions->setAccessibleName(QStringLiteral("意味の候補"));
    suggestionsLabel->setBuddy(suggestions);

    auto* layout = new QGridLayout(this);
    layout->addWidget(setLabel, 0, 0, 1, 4);
    layout->addWidget(headingLabel, 1, 0);
    layout->addWidget(headingWord, 1, 1);
    layout->addWidget(headingMeaning, 1, 2, 1, 2);
    layout->addWidget(findLabel, 2, 0);
    layout->addWidget(findText, 2, 1, 1, 2);
    layout->addWidget(findButton, 2, 3);
    layout->addWidget(table, 3, 0, 1, 4);
    layout->addWidget(countLabel, 4, 0, 1, 4);
    layout->addWidget(suggestionsLabel, 5, 0, 1, 4);
    layout->addWidget(suggestions, 6, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 4);
    layout->setRowStretch(6, 1);

    m_program.connect(headingWord, &QLineEdit::editingFinished, this, [this] { headingEdited(); });
    m_program.connect(headingMeaning, &QLineEdit::editingFinished, this, [this] { headingEdited(); });
    m_program.connect(findButton, &QPushButton::clicked, this, [this] { findNext(); });
    m_program.connect(findText, &QLineEdit::returnPressed, this, [this] { findNext(); });
    m_program.connect(suggestions, &QListWidget::itemActivated, this, [this] { takeSuggestion(); });
    QObject::connect(&m_model->undoStack(), &QUndoStack::indexChanged, this, [this] {
        updateCount();
        updateSuggestions();
        if (changed)
            changed();
    });
    QObject::connect(
        table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateSuggestions(); });
    QObject::connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A reset model gives the view a new selection model only in some cases; follow it again.
        updateCount();
        updateSuggestions();
    });

    setDictionary(nullptr);
    setEnabled(false);
    updateCount();
}

WordSetPanel::~WordSetPanel()
{
    // The model and the table are children, destroyed after this object has stopped being a panel:
    // the undo stack's and the selection's last signals must not reach the panel's handlers then.
    QObject::disconnect(&m_model->undoStack(), nullptr, this, nullptr);
    QObject::disconnect(m_model, nullptr, this, nullptr);
    QObject::disconnect(table->selectionModel(), nullptr, this, nullptr);
}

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
            tell(fileFailureText(wordListFileName(setName), failed.number, false), true);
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
    WordSet set;
    set.heading = m_heading;
    set.words = m_model->rows();
    set.utf8 = m_utf8;
    QList<SaveProblem> problems = checkWordSet(m_setName, set);
    const auto notShiftJis = std::ranges::find(problems, SaveProblem::Kind::NotShiftJis, &SaveProblem::kind);
    if (notShiftJis != problems.end() && !set.utf8) {
        const QString question
            = QStringLiteral("%1\n\nこの問題集を UTF-8 で保存しますか？\n"
                             "UTF-8 で保存した問題集は、ほかのパソコンにある古いクルミナさんでは読めません。\n"
                             "「いいえ」を選ぶと保存せずに、その文字のある行に移ります。")
                  .arg(notShiftJis->message);
        if (m_program.toolkit().messageBox(question, Buttons::YesNo, Icon::Question, title()) != Answer::Yes) {
            selectRow(notShiftJis->row);
            return false;
        }
        set.utf8 = true;
        problems = checkWordSet(m_setName, set);
    }
    if (set.utf8)
        problems.removeIf([](const SaveProblem& p) { return p.kind == SaveProblem::Kind::NotShiftJis; });
    if (!problems.isEmpty()) {
        QStringList lines;
        for (const SaveProblem& problem : problems.mid(0, 10))
            lines << problem.message;
        if (problems.size() > 10)
            lines << QStringLiteral("ほかに %1 か所").arg(problems.size() - 10);
        tell(QStringLiteral("問題集「%1」は、このままでは保存できません。次のところを直してください。\n\n%2")
                 .arg(m_setName, lines.join(u'\n')),
            true);
        selectRow(problems.first().row);
        return false;
    }
    FollowOutcome outcome;
    const auto write = [this, &set] { writeWordSet(m_setName, set); };
    try {
        if (place >= 0)
            outcome = saveWordList(place, m_setName, write);
        else
            write(); // not in "問題.txt" yet: nobody has levels for it to follow
    } catch (const FileFailure& failed) {
        outcome.ok = false;
        outcome.message = fileFailureText(wordListFileName(m_setName), failed.number, true);
    }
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
    m_program.toolkit().messageBox(text, Buttons::Ok, critical ? Icon::Critical : Icon::Information, title());
}

} // namespace kuru::edit
