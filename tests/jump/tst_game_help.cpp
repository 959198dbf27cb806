// F1 in the game's windows opens the game's own help file through the help viewer.
#include "game_form.h"
#include "jump_app.h"
#include "jump_harness.h"
#include "set_select_form.h"

#include <QTest>

#include <random>

using namespace kuru;
using namespace kuru::jump;

class TestGameHelp : public QObject, protected test::JumpCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openCase(); }
    void cleanup() { closeCase(); }

    void f1OpensTheGameHelp_data();
    void f1OpensTheGameHelp();
};

void TestGameHelp::f1OpensTheGameHelp_data()
{
    QTest::addColumn<bool>("inGame");
    QTest::addColumn<bool>("opens");
    QTest::newRow("set selection") << false << true;
    QTest::newRow("game") << true << true;
    // Here the viewer is told to fail, which should cost exactly one beep and nothing else.
    QTest::newRow("no help file: a beep") << false << false;
}

void TestGameHelp::f1OpensTheGameHelp()
{
    QFETCH(bool, inGame);
    QFETCH(bool, opens);

    test::writeFiveWordSet();
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit\r\n"));
    // Either the running game window or the set-selection window, depending on the row.
    QWidget* window = nullptr;
    std::mt19937 generator(7);
    if (inGame)
        window = test::startFiveWordGame(*m_app, *m_toolkit, generator);
    else
        window = showHandled(m_app->selection);
    QVERIFY(window);
    m_toolkit->helpResult = opens;
    // Beeps are counted from here so any earlier beep does not count against this row.
    const int beeps = m_toolkit->beeps;
    window->activateWindow();
    // Key events reach the window's shortcut only once it is the active window.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F1);
    // Every row asks for the same help file with the same number, whichever window has the focus.
    const QList<QPair<QString, int>> asked { { QStringLiteral("飛べ!!クルミナさん.hlp"), 11 } };
    QCOMPARE(m_toolkit->helpRequests, asked);
    QCOMPARE(m_toolkit->beeps - beeps, opens ? 0 : 1);
}

QTEST_MAIN(TestGameHelp)
#include "tst_game_help.moc"
