// The high-score window: what it shows, where its buttons lead, and that every closing saves.
#include "jump_harness.h"
#include "records.h"
#include "score_form.h"
#include "set_select_form.h"
#include "window_driving.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kuru;
using namespace kuru::jump;
using kuru::test::ScriptedToolkit;

namespace {

const QString kFile = QStringLiteral("ﾗﾝｸ1.txt");

// Five rows in descending score order, encoded as Shift_JIS with CR LF line ends.
const QByteArray kTable = test::shiftJis(
    QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"三郎\",500\r\n\"四郎\",300\r\n\"五郎\",100\r\n"));
// kTable after a 600 entry: it goes in third, between 700 and 500, and the 100 row drops off, so
// the table keeps five rows.
const QByteArray kTableWith600 = test::shiftJis(
    QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"花子\",600\r\n\"三郎\",500\r\n\"四郎\",300\r\n"));

template <class T> T* control(QWidget* window, const char* name)
{
    return test::requireChild<T>(window, QString::fromLatin1(name));
}

// A row counts as marked only if its WindowText colour is exactly (255, 0, 0); any other colour,
// even a near red, reads as unmarked.
bool isRed(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
}

} // namespace

class TestForm4 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test runs in its own FreshWorkDir, dropped in cleanup, so a table written by one test
    // is never read by the next.
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void opensWithNewRowMarked();
    void everyWayOutSaves_data();
    void everyWayOutSaves();
    void brokenFileEndsProgramUnsaved();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestForm4::opensWithNewRowMarked()
{
    test::writeBytes(kFile, kTable);
    ScriptedToolkit toolkit;
    JumpApp app(toolkit);
    app.Module1 = { QStringLiteral("Unit2"), 1, 600 };
    // Starts true so that the check below also fails if the prompt callback never runs.
    bool shownDuringPrompt = true;
    test::expectHighScoreName(
        toolkit, QStringLiteral("花子"), [&] { shownDuringPrompt = app.highScores.get()->isVisible(); });

    app.program.handle([&] { app.highScores.show(); });

    Form4* form = app.highScores.get();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(!shownDuringPrompt); // the name is asked before the window shows
    QCOMPARE(form->windowTitle(), QStringLiteral("Unit2"));
    // The size is given in twips and converted by twips(), so the expected pixels follow the same
    // conversion the form uses.
    QCOMPARE(form->size(), QSize(twips(4035), twips(3570)));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("名前"));
    QCOMPARE(control<QLabel>(form, "Label5")->text(), QStringLiteral("スコア"));
    QCOMPARE(control<QPushButton>(form, "Command2")->text(), QStringLiteral("もう一度(&R)"));
    QCOMPARE(control<QPushButton>(form, "Command1")->text(), QStringLiteral("終わる(&E)"));

    const QStringList names { QStringLiteral("一郎"), QStringLiteral("二郎"), QStringLiteral("花子"),
        QStringLiteral("三郎"), QStringLiteral("四郎") };
    const QStringList scores { QStringLiteral("900"), QStringLiteral("700"), QStringLiteral("600"),
        QStringLiteral("500"), QStringLiteral("300") };
    // Row r uses the suffix "_r", so row 2 is Label1_2, Label2_2 and Label3_2.
    for (int r = 0; r < 5; ++r) {
        const QByteArray suffix = '_' + QByteArray::number(r);
        auto* rank = control<QLabel>(form, QByteArray("Label1" + suffix).constData());
        auto* name = control<QLabel>(form, QByteArray("Label2" + suffix).constData());
        auto* score = control<QLabel>(form, QByteArray("Label3" + suffix).constData());
        QCOMPARE(rank->text(), QString::number(r + 1));
        QCOMPARE(name->text(), names[r]);
        QCOMPARE(score->text(), scores[r]);
        // Rows are 480 twips apart from a top of 600, so row 2 sits at 600 + 480 * 2 = 1560.
        QCOMPARE(name->geometry(), twipsRect(720, 600 + 480 * r, 1695, 375));
        // 600 beats 500 but not 700, so the new row lands at index 2 and only that row is red.
        const bool marked = r == 2;
        QCOMPARE(isRed(rank), marked);
        QCOMPARE(isRed(name), marked);
        QCOMPARE(isRed(score), marked);
    }
    // The new row is on the disk as soon as it has its name, while the window still shows it.
    QCOMPARE(test::readBytes(kFile), kTableWith600);
    // No scripted dialog is left unplayed, so the name prompt was the only one expected.
    QCOMPARE(toolkit.pendingDialogs(), 0);
    QVERIFY(!app.program.ended());
}

void TestForm4::everyWayOutSaves_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("selectionShown");

    QTest::newRow("もう一度") << QStringLiteral("Command2") << true;
    QTest::newRow("終わる") << QStringLiteral("Command1") << false;
    // An empty way means the window is closed directly, as its close box would do.
    QTest::newRow("close box") << QString() << false;
}

void TestForm4::everyWayOutSaves()
{
    QFETCH(QString, way);
    QFETCH(bool, selectionShown);

    test::writeBytes(kFile, kTable);
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\nUnit2\r\n"));
    ScriptedToolkit toolkit;
    test::expectHighScoreName(toolkit, QStringLiteral("花子"));
    JumpApp app(toolkit);
    app.Module1 = { QStringLiteral("Unit2"), 1, 600 };
    app.program.handle([&] { app.highScores.show(); });
    QVERIFY(app.highScores.get());
    // The entry saved the table already; the closing must write it again, changed or not.
    QVERIFY(QFile::remove(kFile));

    if (way.isEmpty())
        app.highScores.get()->close();
    else
        QTest::mouseClick(control<QPushButton>(app.highScores.get(), way.toLatin1().constData()), Qt::LeftButton);

    QVERIFY(!app.highScores.loaded());
    QCOMPARE(test::readBytes(kFile), kTableWith600);
    // Only Command2 opens the selection window; its two list items match the two lines written to
    // 問題.txt.
    QCOMPARE(app.selection.loaded(), selectionShown);
    if (selectionShown) {
        QVERIFY(app.selection.get()->isVisible());
        QCOMPARE(app.selection.get()->List1->count(), 2);
        QVERIFY(!app.program.ended());
    } else {
        QVERIFY(app.program.endedNaturally());
    }
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

// A table one row short makes the opening fail with error 62: the program ends at once, not
// naturally, and the file keeps its four rows.
void TestForm4::brokenFileEndsProgramUnsaved()
{
    const QByteArray four
        = test::shiftJis(QStringLiteral("\"一郎\",900\r\n\"二郎\",700\r\n\"三郎\",500\r\n\"四郎\",300\r\n"));
    test::writeBytes(kFile, four);
    ScriptedToolkit toolkit;
    toolkit.expectMessage(
        QStringLiteral("予期せぬエラーの発生62"), QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
    JumpApp app(toolkit);
    // 5000 would top every row, so any save would change the file, which must still equal four.
    app.Module1 = { QStringLiteral("Unit2"), 1, 5000 };

    app.program.handle([&] { app.highScores.show(); });

    QVERIFY(app.program.endedAtOnce());
    QVERIFY(!app.program.endedNaturally());
    QVERIFY(!app.highScores.get() || !app.highScores.get()->isVisible());
    QCOMPARE(test::readBytes(kFile), four);
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

QTEST_MAIN(TestForm4)
#include "placement.h"
#include "tst_score_form.moc"
