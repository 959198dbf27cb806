// The class window's controls, their layout and their connections.
#include "class_window.h"

#include "accessibility.h"
#include "class_charts.h"
#include "class_tables.h"
#include "edit_app.h"
#include "edit_titles.h"
#include "named_button.h"
#include "placement.h"
#include "plain_text.h"
#include "study_history.h"
#include "word_list.h"

#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace kuru::edit {

namespace {

QLabel* buddyLabel(QWidget* parent, const char* caption, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setBuddy(buddy);
    return label;
}

QDateEdit* dateEdit(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setAccessibleName(accessibleName);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    return edit;
}

} // namespace

ClassWindow::ClassWindow(EditApp& app)
    : QWidget(nullptr, Qt::Window)
    , m_app(app)
{
    setObjectName(QStringLiteral("ClassWindow"));
    setWindowTitle(QString::fromUtf8(titles::ClassRecord));
    setWindowIcon(QIcon(QStringLiteral(":/edit/images/icon.svg")));
    buildControls();
    buildFooter();
    buildLayout();
    connectControls();
    showTextsPlain(this);
    nameControls(this, { { "troubleLabel", "読めなかったファイル" }, { "statusLabel", "お知らせ" } });
}

ClassWindow::~ClassWindow()
{
    stopReading();
}

QTableView* ClassWindow::figureTable(const char* name, const QString& accessibleName, FigureModel* model)
{
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    sorted->setSortRole(FigureModel::SortRole);
    auto* table = new QTableView(this);
    table->setObjectName(QString::fromUtf8(name));
    table->setAccessibleName(accessibleName);
    table->setModel(sorted);
    table->setSortingEnabled(true);
    table->sortByColumn(-1, Qt::AscendingOrder); // the files' order until a heading is chosen
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("最後に学習した日")) + 16);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Column widths are measured on the first rows only: a school's thousand would stall the window.
    table->horizontalHeader()->setResizeContentsPrecision(100);
    return table;
}

void ClassWindow::buildControls()
{
    periodChoice = new QComboBox(this);
    periodChoice->setObjectName(QStringLiteral("periodChoice"));
    periodChoice->setAccessibleName(QStringLiteral("数える期間"));
    periodChoice->view()->setAccessibleName(QStringLiteral("期間の一覧"));
    periodChoice->addItems(
        { QStringLiteral("今週"), QStringLiteral("今月"), QStringLiteral("すべて"), QStringLiteral("日付を指定") });
    periodChoice->setCurrentIndex(int(PeriodChoice::Everything));
    sinceEdit = dateEdit(this, "sinceEdit", QStringLiteral("期間の始めの日"));
    untilEdit = dateEdit(this, "untilEdit", QStringLiteral("期間の終わりの日"));
    refreshButton = namedButton(this, "refreshButton", "更新(&R)");
    refreshButton->setToolTip(QStringLiteral("作業フォルダーを読み直します（F5）"));
    setChooser = new QComboBox(this);
    setChooser->setObjectName(QStringLiteral("setChooser"));
    setChooser->setAccessibleName(QStringLiteral("詳しく見る問題集"));
    setChooser->view()->setAccessibleName(QStringLiteral("問題集の一覧"));
    setChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setChooser->setMinimumContentsLength(16);

    m_classModel = new FigureModel(this);
    m_detailModel = new FigureModel(this);
    m_hardestModel = new FigureModel(this);
    classTable = figureTable("classTable", QStringLiteral("クラスの一覧の表"), m_classModel);
    detailTable = figureTable("detailTable", QStringLiteral("問題集ごとの学習者の表"), m_detailModel);
    hardestTable = figureTable("hardestTable", QStringLiteral("難しい単語の表"), m_hardestModel);

    reviewCount = new QSpinBox(this);
    reviewCount->setObjectName(QStringLiteral("reviewCount"));
    reviewCount->setAccessibleName(QStringLiteral("復習用の問題集の単語の数"));
    reviewCount->setRange(1, kMostWords);
    reviewCount->setValue(20);
    reviewButton = namedButton(this, "reviewButton", "復習用の問題集を作る(&M)...");
    levelChart = classChartView(this, "levelChart", QStringLiteral("学習者ごとの難度別の単語数のグラフ"));
    rateChart = classChartView(this, "rateChart", QStringLiteral("クラスの平均の達成率の移り変わりのグラフ"));
}

void ClassWindow::buildFooter()
{
    troubleLabel = new QLabel(this);
    troubleLabel->setObjectName(QStringLiteral("troubleLabel"));
    troubleLabel->setWordWrap(true);
    troubleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setForeColour(troubleLabel, QColor(128, 0, 0));
    troubleLabel->hide();
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setAccessibleName(QStringLiteral("読み込みの進み具合"));
    progressBar->hide();
    // The headings sort with a click; this menu does the same from the keyboard.
    sortButton = namedButton(this, "sortButton", "並べ替え(&O)");
    m_sortMenu = new QMenu(sortButton);
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    sortButton->setMenu(m_sortMenu);
    exportTableButton = namedButton(this, "exportTableButton", "一覧を CSV に書き出す(&C)...");
    exportWordsButton = namedButton(this, "exportWordsButton", "難しい単語を CSV に書き出す(&W)...");
    exportPdfButton = namedButton(this, "exportPdfButton", "一覧を PDF に書き出す(&D)...");
    printButton = namedButton(this, "printButton", "一覧を印刷(&I)...");
    shiftJisCheck = new QCheckBox(QStringLiteral("Shift_JIS で書き出す(&J)"), this);
    shiftJisCheck->setObjectName(QStringLiteral("shiftJisCheck"));
    shiftJisCheck->setToolTip(QStringLiteral("古い表計算ソフト向け。ふだんは BOM 付きの UTF-8 で書き出します"));
    closeButton = namedButton(this, "closeButton", "閉じる");
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
}

void ClassWindow::buildLayout()
{
    auto* top = new QHBoxLayout;
    top->addWidget(buddyLabel(this, "期間(&P):", periodChoice));
    top->addWidget(periodChoice);
    top->addWidget(buddyLabel(this, "始め(&B):", sinceEdit));
    top->addWidget(sinceEdit);
    top->addWidget(buddyLabel(this, "終わり(&U):", untilEdit));
    top->addWidget(untilEdit);
    top->addWidget(refreshButton);
    top->addSpacing(24);
    top->addWidget(buddyLabel(this, "問題集(&S):", setChooser));
    top->addWidget(setChooser, 1);

    auto* detail = new QWidget(this);
    auto* detailGrid = new QGridLayout(detail);
    detailGrid->addWidget(detailTable, 0, 0, 1, 4);
    detailGrid->addWidget(new QLabel(QStringLiteral("クラスにとって難しい単語（難しい順）"), detail), 1, 0, 1, 4);
    detailGrid->addWidget(hardestTable, 2, 0, 1, 4);
    detailGrid->addWidget(buddyLabel(detail, "単語の数(&N):", reviewCount), 3, 0);
    detailGrid->addWidget(reviewCount, 3, 1);
    detailGrid->addWidget(reviewButton, 3, 2);
    detailGrid->setColumnStretch(3, 1);
    auto* charts = new QWidget(this);
    auto* chartRow = new QHBoxLayout(charts);
    chartRow->addWidget(levelChart, 1);
    chartRow->addWidget(rateChart, 1);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto* overview = new QWidget(this);
    auto* overviewColumn = new QVBoxLayout(overview);
    overviewColumn->addWidget(classTable, 1);
    overviewColumn->addWidget(bandLegend());
    tabs->addTab(overview, QStringLiteral("クラスの一覧(&1)"));
    tabs->addTab(detail, QStringLiteral("問題集ごと(&2)"));
    tabs->addTab(charts, QStringLiteral("グラフ(&3)"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sortButton);
    bottom->addWidget(exportTableButton);
    bottom->addWidget(exportWordsButton);
    bottom->addWidget(exportPdfButton);
    bottom->addWidget(printButton);
    bottom->addWidget(shiftJisCheck);
    bottom->addStretch();
    bottom->addWidget(progressBar);
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
    layout->addWidget(troubleLabel);
    layout->addWidget(statusLabel);
    layout->addLayout(bottom);
    resize(1000, 680);

    const QList<QWidget*> order { periodChoice, sinceEdit, untilEdit, refreshButton, setChooser, tabs, classTable,
        detailTable, hardestTable, reviewCount, reviewButton, sortButton, exportTableButton, exportWordsButton,
        shiftJisCheck, closeButton };
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The result window's bands, as the rates of the table are coloured.
QWidget* ClassWindow::bandLegend()
{
    static const char* const names[] = { "0〜50％", "51〜60％", "61〜70％", "71〜80％", "81〜90％", "91〜100％" };
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("bandLegend"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("達成率の色:"), legend));
    for (int band = 0; band < 6; ++band) {
        auto* label = new QLabel(QString::fromUtf8(names[band]), legend);
        label->setAutoFillBackground(true);
        label->setMargin(3);
        label->setFrameShape(QFrame::Box);
        setBackColour(label, bandColour(band));
        setForeColour(label, bandTextColour(band));
        row->addWidget(label);
    }
    row->addStretch();
    return legend;
}

void ClassWindow::fillSortMenu()
{
    m_sortMenu->clear();
    QList<QTableView*> shown;
    if (tabs->currentIndex() == 0)
        shown << classTable;
    else if (tabs->currentIndex() == 1)
        shown << detailTable << hardestTable;
    for (QTableView* table : shown) {
        if (shown.size() > 1)
            m_sortMenu->addSection(table->accessibleName());
        QAbstractItemModel* model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            QAction* action = m_sortMenu->addAction(model->headerData(column, Qt::Horizontal).toString());
            action->setObjectName(QStringLiteral("%1:%2").arg(table->objectName()).arg(column));
            m_app.program.connect(action, &QAction::triggered, this, [this, table, column] { sortBy(table, column); });
        }
    }
}

void ClassWindow::sortBy(QTableView* table, int column)
{
    const QHeaderView* header = table->horizontalHeader();
    const bool again = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder;
    table->sortByColumn(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    table->setFocus();
}

void ClassWindow::connectControls()
{
    Program& program = m_app.program;
    program.connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setObjectName(QStringLiteral("refreshKey"));
    program.connect(f5, &QShortcut::activated, this, [this] { refresh(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escape"));
    program.connect(escape, &QShortcut::activated, this, [this] { requestClose(); });
    program.connect(closeButton, &QPushButton::clicked, this, [this] { requestClose(); });
    program.connect(periodChoice, &QComboBox::activated, this, [this] {
        const bool dates = periodChoice->currentIndex() == int(PeriodChoice::Dates);
        sinceEdit->setEnabled(dates);
        untilEdit->setEnabled(dates);
        refresh();
    });
    for (QDateEdit* edit : { sinceEdit, untilEdit })
        program.connect(edit, &QDateEdit::editingFinished, this, [this] { refresh(); });
    program.connect(setChooser, &QComboBox::activated, this, [this](int index) { chooseSet(index); });
    program.connect(reviewButton, &QPushButton::clicked, this, [this] { makeReviewSet(); });
    program.connect(exportTableButton, &QPushButton::clicked, this, [this] { exportClassTable(); });
    program.connect(exportWordsButton, &QPushButton::clicked, this, [this] { exportHardestWords(); });
    program.connect(exportPdfButton, &QPushButton::clicked, this, [this] { exportPdf(); });
    program.connect(printButton, &QPushButton::clicked, this, [this] { printTable(); });
    QObject::connect(m_sortMenu, &QMenu::aboutToShow, this, [this] { fillSortMenu(); });
    QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        sortButton->setEnabled(tab < 2);
        showCharts();
    });
    QObject::connect(m_progressTimer, &QTimer::timeout, this,
        [this] { m_app.program.handle([this] { progressTick(m_readClock.elapsed()); }); });
}

void ClassWindow::load()
{
    const QDate today = drill::HistoryClock::now().date();
    sinceEdit->setDate(QDate(today.year(), today.month(), 1));
    untilEdit->setDate(today);
    refresh();
    centreOnScreen(this);
    periodChoice->setFocus();
}

void ClassWindow::unload()
{
    stopReading();
}

void ClassWindow::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

Period ClassWindow::chosenPeriod() const
{
    return periodOf(PeriodChoice(periodChoice->currentIndex()), drill::HistoryClock::now().date(), sinceEdit->date(),
        untilEdit->date());
}

} // namespace kuru::edit
