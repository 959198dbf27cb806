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

ImportPreview::ImportPreview(Program& program, QWidget* parent, ImportResult result,
    std::function<ImportResult(int, int)> reimport, const QStringList& languages, int wordsNow)
    : QDialog(parent)
    , m_program(program)
    , m_reimport(std::move(reimport))
    , m_wordsNow(wordsNow)
{
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(QString::fromUtf8(titles::ImportPreview));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    wordLanguage = new QComboBox(this);
    wordLanguage->setObjectName(QStringLiteral("wordLanguage"));
    meaningLanguage = new QComboBox(this);
    meaningLanguage->setObjectName(QStringLiteral("meaningLanguage"));
    auto* wordLabel = new QLabel(QStringLiteral("英単語の言語(&W):"), this);
    auto* meaningLabel = new QLabel(QStringLiteral("意味の言語(&M):"), this);
    wordLabel->setBuddy(wordLanguage);
    meaningLabel->setBuddy(meaningLanguage);
    for (const QString& language : languages) {
        wordLanguage->addItem(language);
        meaningLanguage->addItem(language);
    }
    const bool choose = !languages.isEmpty();
    for (QWidget* widget : { static_cast<QWidget*>(wordLabel), static_cast<QWidget*>(meaningLabel),
             static_cast<QWidget*>(wordLanguage), static_cast<QWidget*>(meaningLanguage) })
        widget->setVisible(choose);
    if (languages.size() > 1)
        meaningLanguage->setCurrentIndex(1);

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
    layout->addWidget(wordLabel, 1, 0);
    layout->addWidget(wordLanguage, 1, 1);
    layout->addWidget(meaningLabel, 1, 2);
    layout->addWidget(meaningLanguage, 1, 3);
    layout->addWidget(rowsTable, 2, 0, 1, 4);
    layout->addWidget(rejectedLabel, 3, 0, 1, 4);
    layout->addWidget(rejectedList, 4, 0, 1, 4);
    layout->addWidget(takeButton, 5, 2);
    layout->addWidget(cancelButton, 5, 3);
    resize(640, 480);

    m_program.connect(takeButton, &QPushButton::clicked, this, [this] {
        const QList<WordRow> rows = m_result.rows;
        const auto hand = take;
        QDialog::close();
        if (hand && !rows.isEmpty())
            hand(rows);
    });
    m_program.connect(cancelButton, &QPushButton::clicked, this, [this] { QDialog::close(); });
    m_program.connect(wordLanguage, &QComboBox::activated, this, [this] { languagesChosen(); });
    m_program.connect(meaningLanguage, &QComboBox::activated, this, [this] { languagesChosen(); });

    showResult(result);
    showTextsPlain(this);
    nameControls(this, { { "summary", "取り込みの概要" } });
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
    QString text = QStringLiteral("取り込める行: %1　取り込めない行: %2　文字コード: %3")
                       .arg(result.rows.size())
                       .arg(result.rejected.size())
                       .arg(encodingName(result.encoding));
    const qsizetype after = m_wordsNow + result.rows.size();
    if (after > WordTableModel::kMostWords)
        text += QStringLiteral("\n取り込むと %1語になり、%2語を超えます。超えた分は保存する前に減らしてください。")
                    .arg(after)
                    .arg(WordTableModel::kMostWords);
    summary->setText(text);
    takeButton->setEnabled(!result.rows.isEmpty());
}

void ImportPreview::languagesChosen()
{
    if (!m_reimport)
        return;
    if (wordLanguage->currentIndex() == meaningLanguage->currentIndex()) {
        m_program.toolkit().beep();
        return;
    }
    showResult(m_reimport(wordLanguage->currentIndex(), meaningLanguage->currentIndex()));
}

} // namespace kuru::edit
