#include "import_preview.h"

#include "accessibility.h"
#include "edit_titles.h"
#include "plain_text.h"
#include "toolkit.h"
#include "window_registry.h"
#include "word_table_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace kuru::edit {

namespace {

QString encodingName(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::ShiftJis:
        return QStringLiteral("Shift_JIS");
    case SourceEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case SourceEncoding::Utf16:
        return QStringLiteral("UTF-16");
    }
    return {};
}

QString rejectedText(const RejectedLine& line)
{
    // The line's own text is cut short: a whole stray file in one line would fill the list.
    return QStringLiteral("%1行目: %2 「%3」").arg(line.line).arg(line.reason, line.text.left(80));
}

} // namespace

ImportPreview::ImportPreview(
    Program& program, QWidget* parent, ImportResult result, SourceChoices choices, int wordsNow)
    : QDialog(parent)
    , m_program(program)
    , m_choices(std::move(choices))
    , m_wordsNow(wordsNow)
{
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(QString::fromUtf8(titles::ImportPreview));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    m_rows = new WordTableModel(this);
    m_rows->setReadOnly(true);
    rowsTable = new QTableView(this);
    rowsTable->setObjectName(QStringLiteral("rowsTable"));
    rowsTable->setAccessibleName(QStringLiteral("取り込める行"));
    rowsTable->setModel(m_rows);
    rowsTable->horizontalHeader()->setStretchLastSection(true);
    rowsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* rejectedLabel = new QLabel(QStringLiteral("取り込めない行(&R):"), this);
    rejectedList = new QListWidget(this);
    rejectedList->setObjectName(QStringLiteral("rejectedList"));
    rejectedList->setAccessibleName(QStringLiteral("取り込めない行"));
    rejectedLabel->setBuddy(rejectedList);
    takeButton = new QPushButton(QStringLiteral("取り込む(&T)"), this);
    takeButton->setObjectName(QStringLiteral("takeButton"));
    takeButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(summary, 0, 0, 1, 4);
    addChoices(layout);
    layout->addWidget(rowsTable, 3, 0, 1, 4);
    layout->addWidget(rejectedLabel, 4, 0, 1, 4);
    layout->addWidget(rejectedList, 5, 0, 1, 4);
    layout->addWidget(takeButton, 6, 2);
    layout->addWidget(cancelButton, 6, 3);
    resize(640, 480);

    m_program.connect(takeButton, &QPushButton::clicked, this, [this] {
        const ImportResult taken = m_result;
        const auto hand = take;
        QDialog::close();
        if (hand && (!taken.rows.isEmpty() || taken.heading))
            hand(taken);
    });
    m_program.connect(cancelButton, &QPushButton::clicked, this, [this] { QDialog::close(); });

    showResult(result);
    showTextsPlain(this);
    nameControls(this, { { "summary", "取り込みの概要" } });
}

void ImportPreview::addChoices(QGridLayout* layout)
{
    const bool languages = m_choices.languages;
    wordLanguage = new QComboBox(this);
    wordLanguage->setObjectName(QStringLiteral("wordLanguage"));
    meaningLanguage = new QComboBox(this);
    meaningLanguage->setObjectName(QStringLiteral("meaningLanguage"));
    auto* wordLabel
        = new QLabel(languages ? QStringLiteral("英単語の言語(&W):") : QStringLiteral("英単語の列(&W):"), this);
    auto* meaningLabel
        = new QLabel(languages ? QStringLiteral("意味の言語(&M):") : QStringLiteral("意味の列(&M):"), this);
    wordLabel->setBuddy(wordLanguage);
    meaningLabel->setBuddy(meaningLanguage);
    wordLanguage->addItems(m_choices.columns);
    meaningLanguage->addItems(m_choices.columns);
    const bool choose = m_choices.columns.size() > 1;
    for (QWidget* widget : { static_cast<QWidget*>(wordLabel), static_cast<QWidget*>(meaningLabel),
             static_cast<QWidget*>(wordLanguage), static_cast<QWidget*>(meaningLanguage) })
        widget->setVisible(choose);
    if (choose) {
        wordLanguage->setCurrentIndex(m_choices.chosen.wordColumn);
        meaningLanguage->setCurrentIndex(m_choices.chosen.meaningColumn);
    }
    firstRow = new QComboBox(this);
    firstRow->setObjectName(QStringLiteral("firstRow"));
    // In the order of FirstRow.
    firstRow->addItems({ QStringLiteral("単語として取り込む"), QStringLiteral("問題集の見出しにする"),
        QStringLiteral("取り込まない") });
    firstRow->setCurrentIndex(int(m_choices.chosen.firstRow));
    auto* firstRowLabel = new QLabel(QStringLiteral("1行目(&F):"), this);
    firstRowLabel->setBuddy(firstRow);
    firstRow->setVisible(m_choices.firstRow);
    firstRowLabel->setVisible(m_choices.firstRow);
    layout->addWidget(wordLabel, 1, 0);
    layout->addWidget(wordLanguage, 1, 1);
    layout->addWidget(meaningLabel, 1, 2);
    layout->addWidget(meaningLanguage, 1, 3);
    layout->addWidget(firstRowLabel, 2, 0);
    layout->addWidget(firstRow, 2, 1, 1, 3);
    for (QComboBox* box : { wordLanguage, meaningLanguage, firstRow })
        m_program.connect(box, &QComboBox::activated, this, [this] { languagesChosen(); });
}

void ImportPreview::showResult(const ImportResult& result)
{
    m_result = result;
    m_rows->reset(result.rows);
    rejectedList->clear();
    // Filled in one go: a 10,000-line file of stray lines stays quick.
    QStringList lines;
    lines.reserve(result.rejected.size());
    for (const RejectedLine& line : result.rejected)
        lines << rejectedText(line);
    rejectedList->addItems(lines);
    // Text from the clipboard has no file encoding to speak of.
    const QString source = result.fromClipboard ? QStringLiteral("取り込み元: クリップボード")
                                                : QStringLiteral("文字コード: %1").arg(encodingName(result.encoding));
    QString text = QStringLiteral("取り込める行: %1　取り込めない行: %2　%3")
                       .arg(result.rows.size())
                       .arg(result.rejected.size())
                       .arg(source);
    const auto empty = std::ranges::count_if(
        result.rows, [](const WordRow& row) { return row.word.isEmpty() || row.meaning.isEmpty(); });
    if (empty > 0)
        text += QStringLiteral("\n英単語か意味が空の行: %1（表に印が付きます。保存する前に入力してください）")
                    .arg(empty);
    if (result.heading)
        text += QStringLiteral("\n1行目は問題集の見出しになります: %1 / %2")
                    .arg(result.heading->word, result.heading->meaning);
    const qsizetype after = m_wordsNow + result.rows.size();
    if (after > kMostWords)
        text += QStringLiteral("\n取り込むと %1語になり、%2語を超えます。超えた分は保存する前に減らしてください。")
                    .arg(after)
                    .arg(kMostWords);
    summary->setText(text);
    takeButton->setEnabled(!result.rows.isEmpty() || result.heading.has_value());
}

void ImportPreview::languagesChosen()
{
    if (!m_choices.reimport)
        return;
    TableChoice choice = m_choices.chosen;
    if (wordLanguage->count() > 1) {
        choice.wordColumn = wordLanguage->currentIndex();
        choice.meaningColumn = meaningLanguage->currentIndex();
    }
    choice.firstRow = FirstRow(firstRow->currentIndex());
    if (choice.wordColumn == choice.meaningColumn) {
        m_program.toolkit().beep();
        return;
    }
    m_choices.chosen = choice;
    showResult(m_choices.reimport(choice));
}

} // namespace kuru::edit
