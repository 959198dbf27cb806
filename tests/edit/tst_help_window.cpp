// Help at F1: the editor's F1 opens its own help file, and the help viewer that all three programs
// share opens each program's help file from the sample data beside the window that asked, inside
// the screen, and closes with Escape.
#include "app_case.h"
#include "edit_app.h"
#include "editor_window.h"
#include "help_file.h"
#include "help_viewer.h"
#include "import_preview.h"
#include "window_driving.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

void copySample(const QString& name)
{
    // QFile::copy refuses to overwrite an existing file, so a copy left by an earlier row is
    // removed first; a missing sample stops the whole run with qFatal.
    QFile::remove(name);
    if (!QFile::copy(QStringLiteral(KURUMINA_SOURCE_DIR "/data/") + name, name))
        qFatal("no sample file %s", qPrintable(name));
}

} // namespace

// Each row opens a fresh case in init; cleanup deletes whatever help viewer the row left open
// before closing the case, so no row sees an earlier row's viewer.
class TestHelpWindow : public QObject, public test::AppCase<EditApp> {
    Q_OBJECT

private Q_SLOTS:
    void init() { openCase(); }
    void cleanup();

    void f1InTheEditor();
    void viewerOpensBesideAndEscapeCloses_data();
    void viewerOpensBesideAndEscapeCloses();
    void placementStaysOnTheScreen_data();
    void placementStaysOnTheScreen();
};

void TestHelpWindow::cleanup()
{
    // currentHelpViewer can be null when the row opened no viewer, and deleting null does nothing.
    delete currentHelpViewer();
    closeCase();
}

void TestHelpWindow::f1InTheEditor()
{
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    EditorWindow* window = showHandled(m_app->editor);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Set before the key press, since F1 asks the toolkit for help at once.
    m_toolkit->helpResult = true;
    QTest::keyClick(window, Qt::Key_F1);
    const QList<QPair<QString, int>> asked { { QStringLiteral("問題集エディター.hlp"), kHelpContents } };
    // Exactly one request is expected: the editor's own help file, at its contents topic.
    QCOMPARE(m_toolkit->helpRequests, asked);
    QCOMPARE(window->helpAction->shortcut(), QKeySequence(Qt::Key_F1));
    verifyDialogsPlayed();
}

void TestHelpWindow::viewerOpensBesideAndEscapeCloses_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("topic"); // a topic the program's help must have
    QTest::newRow("drill") << "クルミナさん.hlp"
                           << "学習中の問題集の書きかえ";
    QTest::newRow("drill: reading aloud") << "クルミナさん.hlp"
                                          << "単語の読み上げ";
    QTest::newRow("drill: the history") << "クルミナさん.hlp"
                                        << "学習の記録";
    QTest::newRow("editor") << "問題集エディター.hlp"
                            << "貼り付けと取り込み";
    QTest::newRow("game") << "飛べ!!クルミナさん.hlp"
                          << "遊びかた";
}

void TestHelpWindow::viewerOpensBesideAndEscapeCloses()
{
    QFETCH(QString, file);
    QFETCH(QString, topic);
    copySample(file);
    HelpFile help;
    QVERIFY(help.load(file));
    // The file is checked on its own first, so a help file that lacks the row's topic fails before
    // any window is shown.
    QVERIFY(std::ranges::any_of(help.topics(), [&](const HelpTopic& t) { return t.title == topic; }));

    QWidget asking;
    asking.setWindowTitle(QStringLiteral("呼んだ画面"));
    // A small window near the top-left corner leaves room on its right for the viewer.
    asking.setGeometry(40, 40, 300, 200);
    asking.show();
    asking.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&asking));
    QVERIFY(openHelpViewer(file, kHelpContents));
    QPointer<HelpViewer> viewer = currentHelpViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), help.title());
    // Where placeBeside puts it (its rows below), all of it inside the screen.
    const QRect room = asking.screen()->availableGeometry();
    // The expected spot is computed from the asking window's frame, the viewer's own frame size
    // and the screen's available area.
    QCOMPARE(viewer->pos(), placeBeside(asking.frameGeometry(), viewer->frameGeometry().size(), room));
    QVERIFY(room.contains(viewer->frameGeometry()));

    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    // Key events go to the focus widget, so Escape is sent to the focused child when there is one.
    QTest::keyClick(viewer->focusWidget() ? viewer->focusWidget() : viewer.data(), Qt::Key_Escape);
    // The QPointer turns null if closing deletes the viewer, so being either deleted or hidden
    // passes.
    QTRY_VERIFY(!viewer || !viewer->isVisible());
}

void TestHelpWindow::placementStaysOnTheScreen_data()
{
    QTest::addColumn<QRect>("asking");
    QTest::addColumn<QPoint>("placed");
    // A window of 760 x 520 in a room of 1920 x 1080.
    QTest::newRow("room on the right") << QRect(100, 100, 600, 400) << QPoint(708, 100);
    // On the right, 1800 + 8 + 760 would pass 1920, so the viewer goes on the left instead: 1200 -
    // 8 - 760 = 432.
    QTest::newRow("no room on the right: the left") << QRect(1200, 100, 600, 400) << QPoint(432, 100);
    // Neither 1708 on the right nor 300 - 768 on the left fits, so x is clamped to 1920 - 760 =
    // 1160.
    QTest::newRow("no room on either side: inside the right edge") << QRect(300, 100, 1400, 400) << QPoint(1160, 100);
    // Here 900 + 520 would pass 1080, so y is lifted to 1080 - 520 = 560.
    QTest::newRow("low on the screen: lifted inside") << QRect(100, 900, 600, 100) << QPoint(708, 560);
}

void TestHelpWindow::placementStaysOnTheScreen()
{
    QFETCH(QRect, asking);
    QFETCH(QPoint, placed);
    const QRect room(0, 0, 1920, 1080);
    const QPoint at = placeBeside(asking, QSize(760, 520), room);
    QCOMPARE(at, placed);
    // Beyond the exact point, the whole 760 x 520 rectangle must lie inside the room.
    QVERIFY(room.contains(QRect(at, QSize(760, 520))));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
