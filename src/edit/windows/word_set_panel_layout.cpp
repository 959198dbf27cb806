// The word set panel's controls, where they stand and what they answer to.
#include "word_set_panel.h"

#include "heading_sort.h"
#include "import_preview.h"
#include "meaning_dictionary.h"
#include "window_registry.h"
#include "word_table_model.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>

namespace kuru::edit {

WordSetPanel::WordSetPanel(Program& program, QWidget* parent)
    : QWidget(parent)
    , m_program(program)
    , m_model(new WordTableModel(this))
{
    buildControls();
    layOut();
    connectControls();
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

void WordSetPanel::buildControls()
{
    setObjectName(QStringLiteral("wordSetPanel"));
    setLabel = new QLabel(QStringLiteral("左の一覧から問題集を開いてください。"), this);
    setLabel->setObjectName(QStringLiteral("setLabel"));
    headingLabel = new QLabel(QStringLiteral("見出し(&H):"), this);
    headingLabel->setToolTip(QStringLiteral("問題集の1行目です。出題されません。"));
    headingWord = new QLineEdit(this);
    headingWord->setObjectName(QStringLiteral("headingWord"));
    headingWord->setAccessibleName(QStringLiteral("見出しの英単語の欄（出題されない1行目）"));
    headingMeaning = new QLineEdit(this);
    headingMeaning->setObjectName(QStringLiteral("headingMeaning"));
    headingMeaning->setAccessibleName(QStringLiteral("見出しの意味の欄"));
    headingLabel->setBuddy(headingWord);
    findLabel = new QLabel(QStringLiteral("検索(&F):"), this);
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
}

void WordSetPanel::layOut()
{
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
}

void WordSetPanel::connectControls()
{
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
}

} // namespace kuru::edit
