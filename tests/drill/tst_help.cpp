// The help file format and our help viewer: topics, keywords, paragraphs, the index, the search,
// one viewer window, and the quiet false for a file that cannot be shown.
#include "help_file.h"
#include "help_viewer.h"
#include "records.h"
#include "test_files.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace kuru;

namespace {

// Drives the help file parser and the one help viewer window through files written in Shift JIS
// into a fresh working folder for each test. The parsing tests check the sample's title, its three
// topics, their keywords and their paragraphs, which are split at blank lines. They then check the
// keyword index and the search built on them, and they require a malformed file to make load
// return false. The viewer tests open the window through openHelpViewer, walk its contents,
// keyword and search tabs by mouse and keyboard, and check that a second opening reuses the same
// window. Cleanup deletes any viewer left open before the working folder goes away.
const QString kHelpName = QStringLiteral("クルミナさん.hlp");

// Every line ends in CRLF. In the last topic a blank line stands between the topic line and the
// .keywords line, and parsesTopicsKeywordsAndParagraphs depends on that gap.
const QString kSample = QStringLiteral(".title クルミナさん ヘルプ\r\n"
                                       ".topic はじめに\r\n"
                                       ".keywords 概要, クルミナさん\r\n"
                                       "一行目です。\r\n"
                                       "同じ段落の二行目です。\r\n"
                                       "\r\n"
                                       "二つ目の段落です。\r\n"
                                       ".topic ログイン画面\r\n"
                                       ".keywords ログイン, 新規登録, 概要\r\n"
                                       "名前を選んで Login します。\r\n"
                                       ".topic 終わりに\r\n"
                                       "\r\n"
                                       ".keywords これは本文です\r\n");

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private:
    // Holds one folder per test: init makes a new one, and cleanup drops it only after any viewer
    // has been deleted.
    std::unique_ptr<test::FreshWorkDir> m_dir;

    // Writes the text under the help file name and loads it. A failed load only warns, so the
    // caller gets whatever the failed load left and fails on its own comparisons.
    static HelpFile parsed(const QString& text)
    {
        HelpFile help;
        test::writeShiftJis(kHelpName, text);
        if (!help.load(kHelpName))
            qWarning("help file not parsed");
        return help;
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup()
    {
        // currentHelpViewer hands back the single shared window. Deleting it here keeps a window
        // opened in one test from being found by the next test's checks.
        if (HelpViewer* viewer = currentHelpViewer())
            delete viewer;
        m_dir.reset();
    }

    void parsesTopicsKeywordsAndParagraphs()
    {
        const HelpFile help = parsed(kSample);
        QCOMPARE(help.title(), QStringLiteral("クルミナさん ヘルプ"));
        QCOMPARE(help.topics().size(), 3);
        const HelpTopic& first = help.topics().at(0);
        QCOMPARE(first.title, QStringLiteral("はじめに"));
        QCOMPARE(first.keywords, (QStringList { "概要", "クルミナさん" }));
        // Two lines with no blank line between them join into one paragraph with a plain newline,
        // so CRLF becomes \n. The blank line starts the second paragraph.
        QCOMPARE(first.paragraphs, (QStringList { "一行目です。\n同じ段落の二行目です。", "二つ目の段落です。" }));
        QCOMPARE(help.topics().at(1).paragraphs, QStringList { "名前を選んで Login します。" });
        // Keywords count only right after the topic line; later they are text.
        QVERIFY(help.topics().at(2).keywords.isEmpty());
        // The dotted line keeps its prefix and is stored as ordinary paragraph text.
        QCOMPARE(help.topics().at(2).paragraphs, QStringList { ".keywords これは本文です" });
    }

    void notAHelpFile_data()
    {
        QTest::addColumn<QString>("text");
        // Each row lacks one thing a help file needs: any text at all, a .title line, any .topic
        // line, or the exact word .title, since .titles must not count as it.
        QTest::newRow("empty") << QString();
        QTest::newRow("no title line") << QStringLiteral(".topic A\r\ntext\r\n");
        QTest::newRow("no topic") << QStringLiteral(".title T\r\ntext\r\n");
        QTest::newRow("title word only as a prefix") << QStringLiteral(".titles T\r\n.topic A\r\n");
    }
    void notAHelpFile()
    {
        QFETCH(QString, text);
        test::writeShiftJis(kHelpName, text);
        HelpFile help;
        QVERIFY(!help.load(kHelpName));
        // The viewer must refuse the same file and leave no window behind.
        QVERIFY(!openHelpViewer(kHelpName, kHelpContents));
        QVERIFY(!currentHelpViewer());
    }

    void indexAndSearch()
    {
        const HelpFile help = parsed(kSample);
        // Each entry pairs a keyword with the numbers of the topics that list it. The sample has
        // four distinct keywords, because 概要 is listed under both topic 0 and topic 1, and topic 2
        // has none.
        const auto index = help.keywordIndex();
        QCOMPARE(index.size(), 4);
        const auto overview = std::find_if(
            index.begin(), index.end(), [](const auto& entry) { return entry.first == QStringLiteral("概要"); });
        QVERIFY(overview != index.end());
        QCOMPARE(overview->second, (QList<int> { 0, 1 }));

        // search returns topic numbers. 段落 occurs only in topic 0's paragraphs. Lowercase login
        // finds Login, so case is ignored. With 概要 and 名前 split by a full-width space, both words
        // must match, and only topic 1 has both. 新規登録 is found through a keyword alone. A blank
        // query finds nothing.
        QCOMPARE(help.search(QStringLiteral("段落")), QList<int> { 0 });
        QCOMPARE(help.search(QStringLiteral("login")), QList<int> { 1 });
        QCOMPARE(help.search(QStringLiteral("概要　名前")), QList<int> { 1 });
        QCOMPARE(help.search(QStringLiteral("新規登録")), QList<int> { 1 });
        QVERIFY(help.search(QStringLiteral("存在しない言葉")).isEmpty());
        QVERIFY(help.search(QStringLiteral("  ")).isEmpty());
    }

    void theBundledHelpFileParses()
    {
        // Copies the help file shipped in the source tree's data folder into the working folder,
        // so it loads under the same name as the written samples.
        QVERIFY(QFile::copy(QStringLiteral(KURUMINA_SOURCE_DIR "/data/") + kHelpName, kHelpName));
        HelpFile help;
        QVERIFY(help.load(kHelpName));
        QVERIFY(help.topics().size() >= 3);
        // Every shipped topic needs a title and at least one paragraph, and a failure message
        // names the topic that broke this.
        for (const HelpTopic& topic : help.topics()) {
            QVERIFY(!topic.title.isEmpty());
            QVERIFY2(!topic.paragraphs.isEmpty(), qPrintable(topic.title));
        }
    }

    void viewerShowsContentsIndexAndSearchInOneWindow()
    {
        test::writeShiftJis(kHelpName, kSample);
        QVERIFY(openHelpViewer(kHelpName, kHelpContents));
        HelpViewer* viewer = currentHelpViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("クルミナさん ヘルプ"));

        // The widgets are found by object name, so renaming one in the viewer breaks these
        // lookups.
        auto* tabs = viewer->findChild<QTabWidget*>(QStringLiteral("tabs"));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("目次(&C)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("キーワード(&K)"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("検索(&S)"));

        auto* contents = viewer->findChild<QListWidget*>(QStringLiteral("contents"));
        auto* text = viewer->findChild<QTextBrowser*>(QStringLiteral("topicText"));
        QCOMPARE(contents->count(), 3);
        // The viewer opens on the first topic and shows all of it, including its second paragraph.
        QCOMPARE(viewer->shownTopic(), 0);
        QVERIFY(text->toPlainText().contains(QStringLiteral("二つ目の段落です。")));

        // Clicks the centre of the second contents row, which must switch the shown topic to 1.
        QTest::mouseClick(
            contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(contents->item(1)).center());
        QCOMPARE(viewer->shownTopic(), 1);
        QVERIFY(text->toPlainText().contains(QStringLiteral("Login")));

        auto* filter = viewer->findChild<QLineEdit*>(QStringLiteral("keywordFilter"));
        auto* keywords = viewer->findChild<QListWidget*>(QStringLiteral("keywords"));
        // The filter 新規 leaves only 新規登録. After going back to topic 0, Return in the filter must
        // open that keyword's topic, which is 1.
        filter->setText(QStringLiteral("新規"));
        QCOMPARE(keywords->count(), 1);
        viewer->showTopic(0);
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(viewer->shownTopic(), 1);

        auto* search = viewer->findChild<QLineEdit*>(QStringLiteral("searchText"));
        auto* results = viewer->findChild<QListWidget*>(QStringLiteral("results"));
        // Only topic 0 contains 段落, so the search gives one result, and clicking it shows topic 0.
        search->setText(QStringLiteral("段落"));
        QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        QCOMPARE(results->count(), 1);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        QCOMPARE(viewer->shownTopic(), 0);

        // A second opening reuses the window and starts again from the contents.
        QVERIFY(openHelpViewer(kHelpName, kHelpContents));
        // The same pointer comes back, the tabs return to the contents, and the earlier results
        // are cleared.
        QCOMPARE(currentHelpViewer(), viewer);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(results->count() == 0);
    }

    void aFileThatCannotBeShownGivesFalseQuietly_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("readFailure");
        // The rows are a file that is absent, a present file whose second read fails with a
        // disk-not-ready error, and a present file asked for with command 3, which the test
        // expects to be refused.
        QTest::newRow("missing") << false << kHelpContents << 0;
        QTest::newRow("unreadable") << true << kHelpContents << int(failure::DiskNotReady);
        QTest::newRow("unknown command") << true << 3 << 0;
    }
    void aFileThatCannotBeShownGivesFalseQuietly()
    {
        QFETCH(bool, present);
        QFETCH(int, command);
        QFETCH(int, readFailure);
        if (present)
            test::writeShiftJis(kHelpName, kSample);
        if (readFailure)
            FileFaults::failAt(FileOp::Read, 2, readFailure);
        // Every row must give false and leave no viewer behind.
        QVERIFY(!openHelpViewer(kHelpName, command));
        QVERIFY(!currentHelpViewer());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
