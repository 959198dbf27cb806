// The set selection window: the list of "問題.txt", the study time, the click rule and what a
// selection stores before the drill window opens.
#include "drill_harness.h"
#include "main_form.h"
#include "progress_follow.h"
#include "records.h"
#include "select_form.h"
#include "window_driving.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kProblems = QStringLiteral("問題.txt");

// A word list of twelve records and a progress log for it, so the drill window opens without a question.
void writeSet(const QString& name, int index)
{
    QString words;
    for (int i = 0; i < 12; ++i)
        words += QStringLiteral("word%1,meaning%1\r\n").arg(i);
    test::writeShiftJis(name + QStringLiteral(".csv"), words);
    test::writeBytes(QStringLiteral("Taro %1.log").arg(index), test::levelLog(QList<int>(12, 2)));
}

} // namespace

class TestSelect : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    問題の選択* open() { return &m_app->selection.show(); }
    QListWidget* list() { return test::childOf<QListWidget>(m_app->selection.get(), QStringLiteral("List1")); }
    QPushButton* selectButton()
    {
        return test::childOf<QPushButton>(m_app->selection.get(), QStringLiteral("Command1"));
    }
    QRadioButton* option(const QString& name) { return test::childOf<QRadioButton>(m_app->selection.get(), name); }
    QPoint rowCentre(int row) { return test::rowCentre(list(), row); }
    void clickRow(int row) { test::clickRow(list(), row); }

private Q_SLOTS:
    void init()
    {
        openCase();
        m_toolkit->randomFallback = [] { return 0.0; };
        m_app->Module1.UserName = QStringLiteral("Taro");
        test::writeShiftJis(kProblems, QStringLiteral("Unit1\r\n\"Unit2\",Unit3\r\nUnit4\r\n"));
        for (int i = 0; i < 4; ++i)
            writeSet(QStringLiteral("Unit%1").arg(i + 1), i);
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    void loadListsTheSetsWithNothingChosen()
    {
        問題の選択* window = open();
        QCOMPARE(window->windowTitle(), QStringLiteral("問題の選択"));
        QCOMPARE(list()->count(), 4);
        QCOMPARE(list()->item(1)->text(), QStringLiteral("Unit2"));
        QCOMPARE(list()->item(2)->text(), QStringLiteral("Unit3"));
        QVERIFY(list()->selectedItems().isEmpty());
        QVERIFY(!selectButton()->isEnabled());
        QVERIFY(option(QStringLiteral("Option1(0)"))->isChecked());
        QVERIFY(!option(QStringLiteral("Option1(1)"))->isChecked());
        QVERIFY(!option(QStringLiteral("Option2"))->isChecked());
    }

    void theFirstChoiceEnablesSelectAndGivesItTheFocus_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("mouse") << false;
        QTest::newRow("arrow key") << true;
    }
    void theFirstChoiceEnablesSelectAndGivesItTheFocus()
    {
        QFETCH(bool, byKey);
        問題の選択* window = open();
        if (byKey) {
            // The list makes its first row current, unselected, when it takes the focus; the first
            // arrow key still chooses that first set.
            list()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            QTest::keyClick(list(), Qt::Key_Down);
        } else {
            clickRow(0);
        }
        QCOMPARE(list()->selectedItems().size(), 1);
        QVERIFY(selectButton()->isEnabled());
        QCOMPARE(window->focusWidget(), selectButton());

        // Enter on the focused button opens the drill with the chosen set.
        QTest::keyClick(selectButton(), Qt::Key_Return);
        QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit1"));
        QCOMPARE(m_app->Module1.SetIndex, qint16(0));
        QVERIFY(m_app->drill.loaded());
        QVERIFY(!m_app->selection.loaded());
    }

    void selectionStoresSetAndStudyTime_data()
    {
        QTest::addColumn<QString>("timeOption");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("expected");
        QTest::newRow("unlimited") << QStringLiteral("Option1(0)") << 0 << false << 0;
        QTest::newRow("five minutes") << QStringLiteral("Option1(1)") << 2 << false << 1;
        QTest::newRow("ten minutes") << QStringLiteral("Option2") << 3 << false << 2;
        QTest::newRow("double-click, ten minutes") << QStringLiteral("Option2") << 2 << true << 2;
        QTest::newRow("double-click, unlimited") << QStringLiteral("Option1(0)") << 0 << true << 0;
    }
    void selectionStoresSetAndStudyTime()
    {
        QFETCH(QString, timeOption);
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        QFETCH(int, expected);
        open();
        QTest::mouseClick(option(timeOption), Qt::LeftButton);
        QVERIFY(option(timeOption)->isChecked());
        clickRow(row);
        if (doubleClick)
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(row));
        else
            QTest::mouseClick(selectButton(), Qt::LeftButton);

        QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit%1").arg(row + 1));
        QCOMPARE(m_app->Module1.SetIndex, qint16(row));
        QCOMPARE(m_app->Module1.TimeOption, qint16(expected));
        QVERIFY(m_app->drill.loaded());
        QVERIFY(!m_app->selection.loaded());
        QVERIFY(!m_app->program.ended());
    }

    // Below the last set the list has no entry: a click there leaves the chosen set chosen, and a
    // double-click there selects like the button, whatever the button's state.
    void belowTheLastSet_data()
    {
        QTest::addColumn<int>("chosenFirst"); // -1: none
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("opened"); // -1: the drill does not open
        QTest::newRow("a click, then 選択終了") << 2 << false << 2;
        QTest::newRow("a double-click with the second set chosen") << 1 << true << 1;
        QTest::newRow("a double-click with nothing chosen") << -1 << true << -1;
    }
    void belowTheLastSet()
    {
        QFETCH(int, chosenFirst);
        QFETCH(bool, doubleClick);
        QFETCH(int, opened);
        open();
        if (chosenFirst >= 0)
            clickRow(chosenFirst);
        const QPoint below(10, list()->viewport()->height() - 5);
        QVERIFY(!list()->itemAt(below));

        if (doubleClick) {
            test::doubleClickAt(list(), below);
        } else {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, below);
            QCOMPARE(list()->selectedItems().size(), 1);
            QCOMPARE(list()->row(list()->selectedItems().first()), chosenFirst);
            QVERIFY(selectButton()->isEnabled());
            QTest::mouseClick(selectButton(), Qt::LeftButton);
        }

        QCOMPARE(m_app->drill.loaded(), opened >= 0);
        QCOMPARE(m_app->selection.loaded(), opened < 0);
        QCOMPARE(m_toolkit->beeps, opened < 0 ? 1 : 0);
        if (opened >= 0) {
            QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit%1").arg(opened + 1));
            QCOMPARE(m_app->Module1.SetIndex, qint16(opened));
        }
    }

    void selectWithoutAChoiceOnlyBeeps()
    {
        open();
        clickRow(0);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
        QVERIFY(list()->selectedItems().isEmpty());
        QVERIFY(selectButton()->isEnabled());
        QTest::mouseClick(selectButton(), Qt::LeftButton);
        QCOMPARE(m_toolkit->beeps, 1);
        QVERIFY(m_app->selection.loaded());
        QVERIFY(!m_app->drill.loaded());
    }

    void anUnusableProblemListIsReported_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("openFailure");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << -1 << QStringLiteral("問題ファイル「問題.txt」が見つかりません。");
        QTest::newRow("empty") << QByteArray("") << 0 << QStringLiteral("問題ファイル「問題.txt」に問題がありません。");
        QTest::newRow("unreadable") << QByteArray("Unit1\r\n") << int(failure::PermissionDenied)
                                    << QStringLiteral("問題ファイル「問題.txt」を読み込めませんでした。(70)");
    }
    void anUnusableProblemListIsReported()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, openFailure);
        QFETCH(QString, message);
        QFile::remove(kProblems);
        if (openFailure >= 0)
            test::writeBytes(kProblems, contents);
        if (openFailure > 0)
            FileFaults::failAt(FileOp::Open, 1, openFailure);
        m_toolkit->expectMessage(message, QStringLiteral("問題の選択"), Buttons::Ok, Icon::Critical, Answer::Ok);
        open();
        QCOMPARE(list()->count(), 0);
        QVERIFY(!selectButton()->isEnabled());
        m_app->selection.get()->close();
        QVERIFY(m_app->program.endedNaturally());
    }

    // The teacher saves 問題.txt while the list is shown: the files go to their sets' new places at
    // once and stay there; a row that holds another set now is not opened, one still at its set is.
    void aListSavedMeanwhile_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the row holds another set now") << 0 << true;
        QTest::newRow("the set is still at its row") << 3 << false;
    }
    void aListSavedMeanwhile()
    {
        QFETCH(int, row);
        QFETCH(bool, refused);
        const QByteArray unit1Log = test::levelLog(QList<int>(12, 3));
        test::writeBytes(QStringLiteral("Taro 0.log"), unit1Log);
        open();
        const QStringList saved { "Unit2", "Unit1", "Unit3", "Unit4" };
        QVERIFY(saveProblemList({ saved, {}, {} }).ok);
        QCOMPARE(test::readBytes(QStringLiteral("Taro 1.log")), unit1Log);

        clickRow(row);
        if (refused)
            m_toolkit->expectMessage(QStringLiteral("問題集の一覧が変わりました。もう一度選んでください。"),
                QStringLiteral("問題の選択"), Buttons::Ok, Icon::Information, Answer::Ok);
        QTest::mouseClick(selectButton(), Qt::LeftButton);

        QCOMPARE(test::readBytes(QStringLiteral("Taro 1.log")), unit1Log);
        QCOMPARE(m_app->drill.loaded(), !refused);
        if (refused) {
            QCOMPARE(test::rowTexts(list()), saved);
            QVERIFY(m_app->Module1.SetName.isEmpty());
        } else {
            QCOMPARE(m_app->Module1.SetName, QStringLiteral("Unit4"));
        }
    }

    void aSetNameThatLeavesTheFolderIsRefused_data()
    {
        const QString unfit = QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、"
                                             "「.」「..」だけ、先頭が「:」）のため使えません。");
        const QString tooLong = QStringLiteral("問題名「%1」は、長すぎてファイル名にできないため使えません。"
                                               "名前は全角で77文字（半角で233文字）までにしてください。");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("parent") << QStringLiteral("..") << unfit;
        QTest::newRow("up and away") << QStringLiteral("../Unit1") << unfit;
        QTest::newRow("slash") << QStringLiteral("sub/Unit1") << unfit;
        QTest::newRow("backslash") << QStringLiteral("sub\\Unit1") << unfit;
        QTest::newRow("leading colon") << QStringLiteral(":Unit1") << unfit;
        QTest::newRow("too long") << QString(kLongestNamePart / 3 + 1, u'語') << tooLong;
    }
    void aSetNameThatLeavesTheFolderIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        test::writeShiftJis(kProblems, QStringLiteral("\"%1\"\r\n").arg(name));
        open();
        clickRow(0);
        m_toolkit->expectMessage(
            message.arg(name), QStringLiteral("問題の選択"), Buttons::Ok, Icon::Information, Answer::Ok);
        QTest::mouseClick(selectButton(), Qt::LeftButton);
        QCOMPARE(m_toolkit->beeps, 1);
        QVERIFY(m_app->Module1.SetName.isEmpty());
        QVERIFY(m_app->selection.loaded());
        QVERIFY(!m_app->drill.loaded());
    }

    // Dots are fine anywhere but alone: "Lesson 1..5.csv" is a file of this folder.
    void aSetNameWithDotsOpensTheDrill_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("two dots inside") << QStringLiteral("Lesson 1..5");
        QTest::newRow("leading dots") << QStringLiteral("..Unit");
        QTest::newRow("three dots") << QStringLiteral("...");
    }
    void aSetNameWithDotsOpensTheDrill()
    {
        QFETCH(QString, name);
        test::writeShiftJis(kProblems, QStringLiteral("\"%1\"\r\n").arg(name));
        writeSet(name, 0);
        open();
        clickRow(0);
        QTest::mouseClick(selectButton(), Qt::LeftButton);
        QCOMPARE(m_toolkit->beeps, 0);
        QCOMPARE(m_app->Module1.SetName, name);
        QVERIFY(m_app->drill.loaded());
        QVERIFY(!m_app->selection.loaded());
        QCOMPARE(m_app->drill.get()->windowTitle(), name);
    }

    void closingByTheFrameEndsTheProgram()
    {
        open();
        m_app->selection.get()->close();
        QVERIFY(!m_app->selection.loaded());
        QVERIFY(m_app->program.endedNaturally());
    }
};

QTEST_MAIN(TestSelect)
#include "tst_select.moc"
