// The game's road from the splash through the set selection to a game and back, and its end.
#include "game_form.h"
#include "jump_harness.h"
#include "records.h"
#include "score_form.h"
#include "set_select_form.h"
#include "splash_form.h"
#include "window_driving.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kuru;
using namespace kuru::jump;

namespace {

const QString kProblemList = QStringLiteral("問題.txt");

void writeWordList(const QString& set)
{
    test::writeShiftJis(
        set + QStringLiteral(".csv"), QStringLiteral("zero,零\r\napple,りんご\r\nbook,本\r\ncat,猫\r\ndog,犬\r\n"));
}

// Random numbers that never repeat the same draw twice in a row, for the game window's questions.
std::function<double()> steppingRandom()
{
    return [n = 0]() mutable {
        n = (n + 1) % 7;
        return n / 7.0;
    };
}

} // namespace

class TestGameFlow : public QObject, protected test::JumpCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        openCase();
        test::writeShiftJis(kProblemList, QStringLiteral("Unit1\r\nUnit2\r\nUnit3\r\n"));
        for (const char* set : { "Unit1", "Unit2", "Unit3" })
            writeWordList(QString::fromLatin1(set));
        m_toolkit->randomFallback = steppingRandom();
    }
    void cleanup() { closeCase(); }

    void splashHandsOverToSelection();
    void unusableProblemList_data();
    void unusableProblemList();
    void firstClickEnablesCommand1();
    void keyboardSelectionCountsAsClick();
    void doubleClickStartsAtOnce();
    void doubleClickWithNothingSelectedOnlyBeeps();
    void doubleClickBelowTheSetsStartsTheSelectedOne();
    void unsafeSetNameIsNotStarted_data();
    void unsafeSetNameIsNotStarted();
    void refusedSetKeepsSelectionOpen();
    void againReadsProblemListAnew();
    void endsWithLastWindow_data();
    void endsWithLastWindow();

private:
    // Start and splash tick, as the program runs them; returns the set selection window.
    form2* startAndHandOver();
};

form2* TestGameFlow::startAndHandOver()
{
    m_app->start();
    if (!m_app->splash.get())
        return nullptr;
    m_app->program.handle([this] { m_app->splash.get()->Timer1Tick(); });
    return m_app->selection.get();
}

void TestGameFlow::splashHandsOverToSelection()
{
    m_app->start();

    form3* splash = m_app->splash.get();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1->isActive());
    form2* selection = m_app->selection.get();
    QVERIFY(selection);
    QVERIFY(!selection->isVisible());
    QCOMPARE(selection->List1->count(), 3); // read while the splash stands
    QCOMPARE(selection->List1->item(2)->text(), QStringLiteral("Unit3"));

    m_app->program.handle([&] { splash->Timer1Tick(); });

    QVERIFY(!m_app->splash.loaded());
    QCOMPARE(m_app->selection.get(), selection);
    QVERIFY(selection->isVisible());
    QCOMPARE(selection->windowTitle(), QStringLiteral("飛べ!クルミナさん"));
    QVERIFY(!selection->Command1->isEnabled());
    QVERIFY(selection->List1->selectedItems().isEmpty());
    QVERIFY(!m_app->program.ended());
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

void TestGameFlow::unusableProblemList_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no file at all
    QTest::addColumn<int>("readFault");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << QByteArray() << 0 << QStringLiteral("問題ファイル「問題.txt」が見つかりません。");
    QTest::newRow("empty") << QByteArray("\r\n") << 0 << QStringLiteral("問題ファイル「問題.txt」に問題がありません。");
    QTest::newRow("unreadable") << QByteArray("Unit1\r\nUnit2\r\n") << 2
                                << QStringLiteral("問題ファイル「問題.txt」を読み込めませんでした。(71)");
}

void TestGameFlow::unusableProblemList()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, readFault);
    QFETCH(QString, message);

    QFile::remove(kProblemList);
    if (!contents.isEmpty())
        test::writeBytes(kProblemList, contents);
    if (readFault)
        FileFaults::failAt(FileOp::Read, readFault, 71);
    m_toolkit->expectMessage(message, QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);

    form2* selection = startAndHandOver();
    QVERIFY(selection);
    QVERIFY(selection->isVisible());
    QCOMPARE(selection->List1->count(), 0);
    QCOMPARE(m_toolkit->pendingDialogs(), 0);

    // Nothing to choose: the close box still ends the program.
    selection->close();
    QVERIFY(m_app->program.endedNaturally());
}

void TestGameFlow::firstClickEnablesCommand1()
{
    form2* selection = startAndHandOver();
    QVERIFY(selection);
    // Access keys reach only the active window; let the window system's activation arrive.
    selection->activateWindow();
    QCoreApplication::processEvents();

    // The access key of a disabled button does nothing.
    QTest::keyClick(selection, Qt::Key_E, Qt::AltModifier);
    QVERIFY(!selection->Command1->isDown());
    QVERIFY(!m_app->game.loaded());
    QCOMPARE(m_toolkit->beeps, 0);

    test::clickRow(selection->List1, 2);
    QVERIFY(selection->Command1->isEnabled());
    QCOMPARE(selection->focusWidget(), selection->Command1);
    // Now the access key presses the button (its click follows the press animation).
    QTest::keyClick(selection, Qt::Key_E, Qt::AltModifier);
    QVERIFY(selection->Command1->isDown());

    QTest::mouseClick(selection->Command1, Qt::LeftButton);

    QCOMPARE(m_app->Module1.SetIndex, qint16(2));
    QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit3"));
    QVERIFY(m_app->game.loaded());
    QVERIFY(m_app->game.get()->isVisible());
    QVERIFY(!m_app->selection.loaded());
    QVERIFY(!m_app->program.ended());

    // That set keeps its high scores in the file of its position.
    m_app->program.handle([this] {
        m_app->highScores.show();
        m_app->game.close();
    });
    QTest::mouseClick(m_app->highScores.get()->Command1, Qt::LeftButton);
    QCOMPARE(QDir().entryList({ QStringLiteral("ﾗﾝｸ*") }), QStringList { QStringLiteral("ﾗﾝｸ2.txt") });
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

void TestGameFlow::keyboardSelectionCountsAsClick()
{
    form2* selection = startAndHandOver();
    QVERIFY(selection);
    selection->List1->setFocus();
    selection->List1->setCurrentRow(1, QItemSelectionModel::NoUpdate); // as a focus change leaves it

    QTest::keyClick(selection->List1, Qt::Key_Down);

    QCOMPARE(selection->List1->selectedItems(), QList<QListWidgetItem*> { selection->List1->item(0) });
    QVERIFY(selection->Command1->isEnabled());
    QCOMPARE(selection->focusWidget(), selection->Command1);
    QVERIFY(!m_app->game.loaded());
}

void TestGameFlow::doubleClickStartsAtOnce()
{
    form2* selection = startAndHandOver();
    QVERIFY(selection);

    test::doubleClickRow(selection->List1, 1);

    QCOMPARE(m_app->Module1.SetIndex, qint16(1));
    QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit2"));
    QVERIFY(m_app->game.loaded());
    QVERIFY(!m_app->selection.loaded());
    QCOMPARE(m_toolkit->beeps, 0);
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

void TestGameFlow::doubleClickWithNothingSelectedOnlyBeeps()
{
    form2* selection = startAndHandOver();
    QVERIFY(selection);
    const QPoint belowEntries(10, selection->List1->viewport()->height() - 5);
    QVERIFY(!selection->List1->itemAt(belowEntries));

    test::doubleClickAt(selection->List1, belowEntries);

    QCOMPARE(m_toolkit->beeps, 1);
    QVERIFY(!m_app->game.loaded());
    QVERIFY(m_app->selection.get()->isVisible());
    QVERIFY(!selection->Command1->isEnabled());
    QCOMPARE(m_app->Module1.SetName, QString());
}

// The first click of the double-click hits no entry either, so the set chosen before stays chosen.
void TestGameFlow::doubleClickBelowTheSetsStartsTheSelectedOne()
{
    form2* selection = startAndHandOver();
    QVERIFY(selection);
    test::clickRow(selection->List1, 1);
    const QPoint belowEntries(10, selection->List1->viewport()->height() - 5);
    QVERIFY(!selection->List1->itemAt(belowEntries));

    test::doubleClickAt(selection->List1, belowEntries);

    QCOMPARE(m_toolkit->beeps, 0);
    QCOMPARE(m_app->Module1.SetIndex, qint16(1));
    QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit2"));
    QVERIFY(m_app->game.loaded());
    QVERIFY(!m_app->selection.loaded());
}

void TestGameFlow::unsafeSetNameIsNotStarted_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("parent folder") << QStringLiteral("../Unit1");
    QTest::newRow("back slash") << QStringLiteral("sub\\Unit1");
    QTest::newRow("absolute") << QStringLiteral("/tmp/Unit1");
    QTest::newRow("control character") << QStringLiteral("Unit\t1");
}

void TestGameFlow::unsafeSetNameIsNotStarted()
{
    QFETCH(QString, name);

    test::writeShiftJis(kProblemList, QStringLiteral("Unit1\r\n\"") + name + QStringLiteral("\"\r\n"));
    m_toolkit->expectMessage(QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、"
                                            "「.」「..」だけ、先頭が「:」）のため使えません。")
                                 .arg(name),
        QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
    form2* selection = startAndHandOver();
    QVERIFY(selection);
    QCOMPARE(selection->List1->item(1)->text(), name);

    test::doubleClickRow(selection->List1, 1);

    QCOMPARE(m_toolkit->beeps, 1);
    QVERIFY(!m_app->game.loaded());
    QVERIFY(m_app->selection.loaded());
    QCOMPARE(m_app->Module1.SetName, QString());
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

void TestGameFlow::refusedSetKeepsSelectionOpen()
{
    QFile::remove(QStringLiteral("Unit2.csv"));
    bool gameShownDuringMessage = true;
    m_toolkit->expectMessage(QStringLiteral("問題ファイル「Unit2.csv」が見つかりません。"), QStringLiteral("エラー"),
        Buttons::Ok, Icon::Critical, Answer::Ok,
        [&] { gameShownDuringMessage = !m_app->game.get() || m_app->game.get()->isVisible(); });
    form2* selection = startAndHandOver();
    QVERIFY(selection);

    // The refused game window is never mapped, not even for an instant.
    struct ShowWatch : QObject {
        int shown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == u"Form1")
                ++shown;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    test::doubleClickRow(selection->List1, 1);
    qApp->removeEventFilter(&watch);
    QVERIFY(!gameShownDuringMessage);
    QCOMPARE(watch.shown, 0);

    QVERIFY(!m_app->game.loaded());
    QCOMPARE(m_app->selection.get(), selection);
    QVERIFY(selection->isVisible());
    QVERIFY(!m_app->program.ended());

    // Another set still starts from the same window.
    test::doubleClickRow(selection->List1, 0);
    QVERIFY(m_app->game.loaded());
    QVERIFY(!m_app->selection.loaded());
    QCOMPARE(m_app->Module1.SetIndex, qint16(0));
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

void TestGameFlow::againReadsProblemListAnew()
{
    form2* selection = startAndHandOver();
    QVERIFY(selection);
    test::doubleClickRow(selection->List1, 0);
    QVERIFY(m_app->game.loaded());

    // A game without points ends: the table opens, then the game window closes.
    m_app->program.handle([this] {
        m_app->Module1.Score = 0;
        m_app->highScores.show();
        m_app->game.close();
    });
    QVERIFY(m_app->highScores.loaded());
    test::writeShiftJis(kProblemList, QStringLiteral("Unit1\r\nUnit2\r\nUnit3\r\nUnit4\r\n"));

    QTest::mouseClick(m_app->highScores.get()->Command2, Qt::LeftButton);

    QVERIFY(!m_app->highScores.loaded());
    QVERIFY(test::fileExists(QStringLiteral("ﾗﾝｸ0.txt")));
    form2* again = m_app->selection.get();
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QCOMPARE(again->List1->count(), 4);
    QCOMPARE(again->List1->item(3)->text(), QStringLiteral("Unit4"));
    QVERIFY(again->List1->selectedItems().isEmpty());
    QVERIFY(!again->Command1->isEnabled());
    QVERIFY(!m_app->program.ended());
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

void TestGameFlow::endsWithLastWindow_data()
{
    QTest::addColumn<bool>("fromTable");

    QTest::newRow("終わる on the table") << true;
    QTest::newRow("close box of the set selection") << false;
}

void TestGameFlow::endsWithLastWindow()
{
    QFETCH(bool, fromTable);

    form2* selection = startAndHandOver();
    QVERIFY(selection);
    if (fromTable) {
        test::doubleClickRow(selection->List1, 0);
        m_app->program.handle([this] {
            m_app->highScores.show();
            m_app->game.close();
        });
        QVERIFY(!m_app->program.ended());
        QTest::mouseClick(m_app->highScores.get()->Command1, Qt::LeftButton);
    } else {
        selection->close();
    }

    QVERIFY(m_app->program.endedNaturally());
    QVERIFY(!m_app->program.endedAtOnce());
    QCOMPARE(m_toolkit->pendingDialogs(), 0);
}

QTEST_MAIN(TestGameFlow)
#include "tst_game_flow.moc"
