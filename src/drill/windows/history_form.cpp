// The history window: its controls, the table of every set, the chosen set's records and the notes.
#include "history_form.h"

#include "accessibility.h"
#include "drill_data.h"
#include "drill_run.h"
#include "history_chart.h"
#include "name_rules.h"
#include "placement.h"
#include "problem_list.h"
#include "records.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace kuru::drill {

// The records of one history, newest first, without copying a long history into widget items.
class HistoryTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(const QList<HistoryRecord>* records)
    {
        beginResetModel();
        m_records = records;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_records ? 0 : int(m_records->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5 + kHistoryLevels; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !m_records || index.row() >= m_records->size())
            return {};
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const HistoryRecord& record = (*m_records)[m_records->size() - 1 - index.row()];
        switch (index.column()) {
        case 0:
            return closedAtText(record);
        case 1:
            return record.minutesOpen;
        case 2:
            return record.answers;
        case 3:
            return record.yes;
        case 4:
            return rateText(record.rate);
        default:
            return record.wordsAtLevel[index.column() - 5];
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        static const char* const names[] = { "日時", "分", "回答", "YES", "達成率" };
        if (section < 5)
            return QString::fromUtf8(names[section]);
        return QStringLiteral("難度%1").arg(section - 4);
    }

private:
    const QList<HistoryRecord>* m_records = nullptr;
};

学習の記録::学習の記録(DrillRun& app)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_app(app)
{
    buildWindow();
    nameControls(this,
        { { "Label1", "学習の記録の持ち主" }, { "setsTable", "問題集ごとの達成率の表" },
            { "recordsTable", "選んだ問題集の記録の表" }, { "noteLabel", "お知らせ" } });
}

学習の記録::~学習の記録() = default;

void 学習の記録::buildWindow()
{
    setObjectName(QStringLiteral("学習の記録"));
    setWindowTitle(QStringLiteral("学習の記録"));
    setWindowIcon(programIcon(QStringLiteral(":/drill/images/icon.svg")));
    setFont(gothic(9));
    buildSetsSide();
    buildChosenSetSide();
    buildNotes();
    arrangeControls();
    connectControls();
}

void 学習の記録::buildSetsSide()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(gothic(12, true));

    setsChart = chartView(this, "setsChart", QStringLiteral("問題集ごとの達成率のグラフ"));
    setsTable = new QTableWidget(0, 2, this);
    setsTable->setObjectName(QStringLiteral("setsTable"));
    setsTable->setHorizontalHeaderLabels({ QStringLiteral("問題集"), QStringLiteral("達成率") });
    setsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    setsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    setsTable->verticalHeader()->hide();
    setsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setsTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void 学習の記録::buildChosenSetSide()
{
    chooserLabel = new QLabel(QStringLiteral("問題集(&S):"), this);
    chooserLabel->setObjectName(QStringLiteral("chooserLabel"));
    setChooser = new QComboBox(this);
    setChooser->setObjectName(QStringLiteral("setChooser"));
    setChooser->setAccessibleName(QStringLiteral("記録を見る問題集"));
    setChooser->view()->setAccessibleName(QStringLiteral("問題集の一覧"));
    setChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setChooser->setMinimumContentsLength(16);
    chooserLabel->setBuddy(setChooser);

    rateChart = chartView(this, "rateChart", QStringLiteral("達成率の移り変わりのグラフ"));
    levelChart = chartView(this, "levelChart", QStringLiteral("最近の記録の難度ごとの単語数のグラフ"));

    m_model = new HistoryTableModel(this);
    recordsTable = new QTableView(this);
    recordsTable->setObjectName(QStringLiteral("recordsTable"));
    recordsTable->setModel(m_model);
    recordsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    recordsTable->verticalHeader()->hide();
    sizeRecordsTable();
}

void 学習の記録::sizeRecordsTable()
{
    // Fixed sizes: measuring a column's contents would visit every row of a long history.
    recordsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    recordsTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    recordsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int digit = fontMetrics().horizontalAdvance(QStringLiteral("0"));
    recordsTable->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 12);
    for (int column = 1; column < m_model->columnCount(); ++column)
        recordsTable->setColumnWidth(column,
            std::max(digit * 4,
                fontMetrics().horizontalAdvance(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                    + 12));
}

void 学習の記録::buildNotes()
{
    noteLabel = new QLabel(this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setTextFormat(Qt::PlainText);
    noteLabel->setWordWrap(true);
    setForeColour(noteLabel, QColor(128, 0, 0));
    noteLabel->hide();

    closeButton = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
}

// Every set on the left, the chosen set on the right, the notes and the close button below both.
void 学習の記録::arrangeControls()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(setsChart, 3);
    left->addWidget(setsTable, 2);
    grid->addLayout(left, 1, 0);
    auto* right = new QVBoxLayout;
    auto* chooserRow = new QHBoxLayout;
    chooserRow->addWidget(chooserLabel);
    chooserRow->addWidget(setChooser, 1);
    right->addLayout(chooserRow);
    auto* charts = new QHBoxLayout;
    charts->addWidget(rateChart);
    charts->addWidget(levelChart);
    right->addLayout(charts, 3);
    right->addWidget(recordsTable, 2);
    grid->addLayout(right, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(noteLabel, 1);
    bottom->addStretch();
    bottom->addWidget(closeButton);
    grid->addLayout(bottom, 2, 0, 1, 2);
    resize(980, 640);

    setTabOrder(setChooser, setsTable);
    setTabOrder(setsTable, recordsTable);
    setTabOrder(recordsTable, closeButton);
}

void 学習の記録::connectControls()
{
    m_app.program.connect(closeButton, &QPushButton::clicked, this, [this] { requestClose(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escape"));
    m_app.program.connect(escape, &QShortcut::activated, this, [this] { requestClose(); });
    m_app.program.connect(setChooser, &QComboBox::activated, this, [this](int index) { chooseSet(index); });
    connect(setsTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row != m_chosen)
            m_app.program.handle([this, row] { chooseSet(row); });
    });
}

void 学習の記録::load()
{
    m_chosen = m_app.Module1.SetIndex;
    refresh();
    centreOnScreen(this);
    setChooser->setFocus();
}

void 学習の記録::refresh()
{
    const QString& user = m_app.Module1.UserName;
    Label1->setText(user + QStringLiteral("さんの学習の記録"));
    m_sets.clear();
    m_listTrouble.clear();
    if (!isSafeNamePart(user)) {
        m_listTrouble = refusedUserNameText(user);
    } else {
        const ProblemList list = readProblemList();
        m_listTrouble = list.trouble;
        m_sets = setProgress(user, list.sets);
    }
    showSets();
    chooseSet(m_chosen >= 0 && m_chosen < m_sets.size() ? m_chosen : 0);
}

void 学習の記録::showSets()
{
    showSetsChart(setsChart->chart(), m_sets);
    setsTable->setRowCount(int(m_sets.size()));
    for (int row = 0; row < m_sets.size(); ++row) {
        const SetProgress& set = m_sets[row];

        auto* name = new QTableWidgetItem(set.name);
        auto* rate = new QTableWidgetItem(stateText(set));
        rate->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setsTable->setItem(row, 0, name);
        setsTable->setItem(row, 1, rate);
    }
}

void 学習の記録::chooseSet(int index)
{
    m_chosen = index;
    m_model->setRecords(nullptr);
    m_history = {};
    if (index >= 0 && index < m_sets.size())
        m_history = StudyHistory::read(historyFileName(m_app.Module1.UserName, m_sets[index].index));
    m_model->setRecords(&m_history.records);

    {
        const QSignalBlocker quietChooser(setChooser);
        const QSignalBlocker quietTable(setsTable);
        setChooser->clear();
        for (const SetProgress& set : m_sets)
            setChooser->addItem(set.name);
        setChooser->setCurrentIndex(index);
        setsTable->setCurrentCell(index, 0);
    }
    showHistory();
    showNote();
}

void 学習の記録::showHistory()
{
    const QString name = m_chosen >= 0 && m_chosen < m_sets.size() ? m_sets[m_chosen].name : QString();
    showRateChart(rateChart->chart(), m_history.records, name);
    showLevelChart(levelChart->chart(), m_history.records);
}

void 学習の記録::showNote()
{
    QStringList notes;
    if (!m_listTrouble.isEmpty())
        notes << m_listTrouble;
    if (!m_app.drillData->HistoryTrouble.isEmpty())
        notes << m_app.drillData->HistoryTrouble;
    if (!m_history.trouble.isEmpty())
        notes << m_history.trouble;
    if (m_history.skipped > 0)
        notes << QStringLiteral("壊れた行を%1行読み飛ばしました。").arg(m_history.skipped);
    noteLabel->setText(notes.join(u'\n'));
    noteLabel->setVisible(!notes.isEmpty());
}

void 学習の記録::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::drill
