#include "help_viewer.h"

#include "accessibility.h"
#include "placement.h"
#include "plain_text.h"
#include "toolkit.h"
#include "window_registry.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace kuru {

namespace {

QPointer<HelpViewer>& viewerInstance()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

constexpr int kTopicRole = Qt::UserRole;

QListWidgetItem* topicItem(const QString& text, int topic)
{
    auto* item = new QListWidgetItem(text);
    item->setData(kTopicRole, topic);
    return item;
}

} // namespace

bool openHelpViewer(const QString& file, int command)
{
    if (command != kHelpContents)
        return false;
    HelpFile help;
    if (!help.load(file))
        return false;
    // The window that asked: the viewer takes its icon and opens beside it.
    QWidget* asking = QApplication::activeWindow();
    QPointer<HelpViewer>& viewer = viewerInstance();
    const bool fresh = !viewer;
    if (fresh)
        viewer = new HelpViewer();
    if (asking && asking != viewer)
        viewer->setWindowIcon(asking->windowIcon());
    viewer->setHelp(help);
    showAndRaise(viewer);
    // Placed once shown, when its frame is known; a viewer already open stays where the person put it.
    if (fresh && asking && asking != viewer)
        viewer->move(placeBeside(
            asking->frameGeometry(), viewer->frameGeometry().size(), asking->screen()->availableGeometry()));
    return true;
}

QPoint placeBeside(const QRect& asking, const QSize& size, const QRect& room)
{
    constexpr int kGap = 8;
    // To the right when it fits there, else to the left, else over the right edge of the room.
    const int roomRight = room.x() + room.width();
    int x = asking.x() + asking.width() + kGap;
    if (x + size.width() > roomRight)
        x = asking.x() - kGap - size.width();
    if (x < room.x())
        x = roomRight - size.width();
    const int lowest = std::max(room.y(), room.y() + room.height() - size.height());
    return QPoint(std::max(x, room.x()), std::clamp(asking.y(), room.y(), lowest));
}

void addHelpKey(QWidget* window, Program& program, const QString& file)
{
    auto* key = new QAction(window);
    key->setObjectName(QStringLiteral("helpKey"));
    key->setShortcut(QKeySequence(Qt::Key_F1));
    window->addAction(key);
    program.connect(key, &QAction::triggered, window, [&program, file] {
        if (!program.toolkit().openHelp(file, kHelpContents))
            program.toolkit().beep();
    });
}

HelpViewer* currentHelpViewer()
{
    return viewerInstance().data();
}

HelpViewer::HelpViewer()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());
    setFont(gothic(10.5));
    resize(760, 520);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("contents"));
    m_tabs->addTab(m_contents, QStringLiteral("目次(&C)"));
    m_tabs->addTab(indexPage(), QStringLiteral("キーワード(&K)"));
    QPushButton* searchButton = nullptr;
    m_tabs->addTab(searchPage(&searchButton), QStringLiteral("検索(&S)"));

    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("topicText"));

    auto* splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    connectControls(searchButton);
    showTextsPlain(this);
    nameControls(this,
        { { "contents", "目次" }, { "keywordFilter", "キーワードの入力" }, { "keywords", "キーワード" },
            { "searchText", "検索する語" }, { "results", "検索結果" }, { "topicText", "本文" } });
}

QWidget* HelpViewer::indexPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* prompt = new QLabel(QStringLiteral("キーワードを入力してください(&W):"));
    m_keywordFilter = new QLineEdit;
    m_keywordFilter->setObjectName(QStringLiteral("keywordFilter"));
    prompt->setBuddy(m_keywordFilter);
    m_keywords = new QListWidget;
    m_keywords->setObjectName(QStringLiteral("keywords"));
    layout->addWidget(prompt);
    layout->addWidget(m_keywordFilter);
    layout->addWidget(m_keywords);
    return page;
}

QWidget* HelpViewer::searchPage(QPushButton** searchButton)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* prompt = new QLabel(QStringLiteral("検索する言葉(&F):"));
    m_searchText = new QLineEdit;
    m_searchText->setObjectName(QStringLiteral("searchText"));
    prompt->setBuddy(m_searchText);
    auto* button = new QPushButton(QStringLiteral("検索(&S)"));
    button->setObjectName(QStringLiteral("searchButton"));
    button->setAutoDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_searchText);
    row->addWidget(button);
    m_results = new QListWidget;
    m_results->setObjectName(QStringLiteral("results"));
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(m_results);
    *searchButton = button;
    return page;
}

void HelpViewer::connectControls(QPushButton* searchButton)
{
    const auto showItem = [this](QListWidgetItem* item) {
        if (item && item->data(kTopicRole).isValid())
            showTopic(item->data(kTopicRole).toInt());
    };
    connect(m_contents, &QListWidget::currentItemChanged, this, showItem);
    connect(m_keywords, &QListWidget::currentItemChanged, this, showItem);
    connect(m_keywords, &QListWidget::itemActivated, this, showItem);
    connect(m_results, &QListWidget::currentItemChanged, this, showItem);
    connect(m_keywordFilter, &QLineEdit::textChanged, this, [this](const QString& text) { fillIndex(text); });
    connect(m_keywordFilter, &QLineEdit::returnPressed, this, [this, showItem] {
        if (m_keywords->count() > 0)
            m_keywords->setCurrentRow(0);
        showItem(m_keywords->currentItem());
    });
    connect(searchButton, &QPushButton::clicked, this, [this] { runSearch(); });
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    // Escape closes the help as it closes the programs' other small windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpViewer::setHelp(const HelpFile& help)
{
    m_help = help;
    setWindowTitle(m_help.title());
    {
        const QSignalBlocker quiet(m_contents);
        m_contents->clear();
        for (int t = 0; t < m_help.topics().size(); ++t)
            m_contents->addItem(topicItem(m_help.topics().at(t).title, t));
    }
    m_keywordFilter->clear();
    fillIndex(QString());
    m_searchText->clear();
    m_results->clear();
    m_tabs->setCurrentIndex(0);
    m_contents->setCurrentRow(0);
    showTopic(0);
}

void HelpViewer::showTopic(int topic)
{
    if (topic < 0 || topic >= m_help.topics().size())
        return;
    m_shown = topic;
    const HelpTopic& shown = m_help.topics().at(topic);
    QString html = QStringLiteral("<h2>%1</h2>").arg(shown.title.toHtmlEscaped());
    for (const QString& paragraph : shown.paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    m_text->setHtml(html);
}

void HelpViewer::fillIndex(const QString& filter)
{
    const QSignalBlocker quiet(m_keywords);
    m_keywords->clear();
    for (const auto& [keyword, topics] : m_help.keywordIndex()) {
        if (!filter.isEmpty() && !keyword.startsWith(filter, Qt::CaseInsensitive))
            continue;
        // A keyword of several topics lists each, so one click always leads to one topic.
        for (int topic : topics) {
            const QString text = topics.size() == 1
                ? keyword
                : QStringLiteral("%1 － %2").arg(keyword, m_help.topics().at(topic).title);
            m_keywords->addItem(topicItem(text, topic));
        }
    }
}

void HelpViewer::runSearch()
{
    const QSignalBlocker quiet(m_results);
    m_results->clear();
    const QList<int> found = m_help.search(m_searchText->text());
    for (int topic : found)
        m_results->addItem(topicItem(m_help.topics().at(topic).title, topic));
    if (found.isEmpty() && !m_searchText->text().trimmed().isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("見つかりませんでした。"));
        none->setFlags(Qt::NoItemFlags);
        m_results->addItem(none);
    }
}

} // namespace kuru
