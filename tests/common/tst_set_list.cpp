// The set list of both set selection windows, on a bare list and button: filling from "問題.txt",
// the first arrow key, the first selection and the later ones, double-clicks and the chosen set,
// and the learners' files following an edit of "問題.txt" and of the chosen set's word list.
#include "progress_follow.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "set_list.h"
#include "test_files.h"
#include "window_driving.h"
#include "window_registry.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace kuru;
using test::clickRow;
using test::doubleClickAt;
using test::rowCentre;

namespace {

// Drives SetList through a bare window holding a list and a button, with a scripted toolkit taking
// the dialogs and beeps so each message can be expected and each beep counted. Before every test,
// init writes a fresh problem list in a new working folder, and open shows the window inside the
// program's handler, so its load has filled the list by the time open returns. The choice callback
// only counts choices and, when asked, ends the program at once. The last tests edit the problem
// list and a word list after their follow-up was brought up to date, then check where the
// learner's log lands and what it holds.
const QString kProblems = QStringLiteral("問題.txt");

// A window holding only what the set list works on.
class SetWindow : public QWidget, public Form {
public:
    // The list allows one selected row at a time; SetList takes over the list, the button, the
    // double-click mode and the callback that runs on each choice.
    SetWindow(Program& program, SetList::DoubleClick doubleClick, std::function<void()> choose)
    {
        list = new QListWidget(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setGeometry(0, 0, 200, 150);
        select = new QPushButton(QStringLiteral("選択終了(&E)"), this);
        select->setGeometry(0, 160, 100, 30);
        sets = new SetList(program, list, select, doubleClick, std::move(choose));
    }
    QWidget* widget() override { return this; }
    // fill returns an empty string when the list could be filled and the message to show
    // otherwise; it is kept here for the tests to compare.
    void load() override { trouble = sets->fill(); }

    QListWidget* list;
    QPushButton* select;
    SetList* sets;
    QString trouble;
};

} // namespace

class TestSetList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
    std::unique_ptr<test::ScriptedToolkit> m_toolkit;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<FormSlot<SetWindow>> m_slot;
    // Read only when the factory builds the window, so a test must set it before calling open.
    SetList::DoubleClick m_doubleClick = SetList::DoubleClick::OnEntry;
    int m_choices = 0;
    // When true, each choice ends the program at once through the toolkit.
    bool m_endInChoice = false;

    // trouble and the list can be read as soon as this returns, because the window's load has
    // already run inside handle.
    SetWindow* open()
    {
        SetWindow* window = nullptr;
        m_program->handle([&] { window = &m_slot->show(); });
        return window;
    }

private Q_SLOTS:
    // Each test starts from a new working folder, toolkit and program; the problem list is written
    // in Shift JIS with one quoted name and two names on one line, and it yields the three sets
    // Unit1, Unit2 and Unit3.
    void init()
    {
        m_dir = std::make_unique<test::FreshWorkDir>();
        m_toolkit = std::make_unique<test::ScriptedToolkit>();
        m_program = std::make_unique<Program>(*m_toolkit);
        m_doubleClick = SetList::DoubleClick::OnEntry;
        m_choices = 0;
        m_endInChoice = false;
        // The factory captures this, so the values of m_doubleClick and m_endInChoice count only
        // as they stand when a window is built or a choice runs.
        m_slot = std::make_unique<FormSlot<SetWindow>>(*m_program, [this] {
            return std::make_unique<SetWindow>(*m_program, m_doubleClick, [this] {
                ++m_choices;
                if (m_endInChoice)
                    m_toolkit->endNow();
            });
        });
        test::writeShiftJis(kProblems, QStringLiteral("Unit1\r\n\"Unit2\",Unit3\r\n"));
    }
    // No expected dialog may be left unused and the toolkit must have recorded no failure; after
    // that, each object is dropped before the one it was built on: the slot, then the program, the
    // toolkit and the folder.
    void cleanup()
    {
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        QVERIFY2(m_toolkit->failure.isEmpty(), qPrintable(m_toolkit->failure));
        m_slot.reset();
        m_program.reset();
        m_toolkit.reset();
        m_dir.reset();
    }

    void fillListsEveryFieldWithNothingChosen()
    {
        SetWindow* window = open();
        QCOMPARE(window->trouble, QString());
        QCOMPARE(window->list->count(), 3);
        QCOMPARE(window->list->item(1)->text(), QStringLiteral("Unit2"));
        QCOMPARE(window->list->item(2)->text(), QStringLiteral("Unit3"));
        QCOMPARE(window->sets->selectedRow(), -1);
        QVERIFY(!window->select->isEnabled());

        // Filled again, the list is the file's once more and the rule starts over.
        clickRow(window->list, 1);
        // One click enables the button; the refill below must undo that.
        QVERIFY(window->select->isEnabled());
        // A new problem list with a single set, filled by calling fill directly rather than
        // through open.
        test::writeShiftJis(kProblems, QStringLiteral("Unit9\r\n"));
        QCOMPARE(window->sets->fill(), QString());
        QCOMPARE(window->list->count(), 1);
        QCOMPARE(window->list->item(0)->text(), QStringLiteral("Unit9"));
        QCOMPARE(window->sets->selectedRow(), -1);
        QVERIFY(!window->select->isEnabled());
    }

    void theFirstSelectionEnablesTheButtonAndGivesItTheFocus_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on the row
        QTest::addColumn<int>("currentRow"); // where the list's unseen current row stands first
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("selected");
        QTest::newRow("click on the third set") << 0 << -1 << 2 << 2;
        // The first arrow key selects the top row wherever the current row stands: Down with none,
        // Down from row 1 and Up from the last row all select row 0.
        QTest::newRow("Down with no current row") << int(Qt::Key_Down) << -1 << -1 << 0;
        QTest::newRow("Down below an unseen current row") << int(Qt::Key_Down) << 1 << -1 << 0;
        QTest::newRow("Up from the last row") << int(Qt::Key_Up) << 2 << -1 << 0;
    }
    void theFirstSelectionEnablesTheButtonAndGivesItTheFocus()
    {
        QFETCH(int, key);
        QFETCH(int, currentRow);
        QFETCH(int, clickedRow);
        QFETCH(int, selected);
        SetWindow* window = open();
        window->list->setFocus();
        // NoUpdate moves the current row without selecting it, so nothing is selected before the
        // key or click.
        if (currentRow >= 0)
            window->list->setCurrentRow(currentRow, QItemSelectionModel::NoUpdate);
        if (key)
            QTest::keyClick(window->list, Qt::Key(key));
        else
            clickRow(window->list, clickedRow);

        QCOMPARE(window->sets->selectedRow(), selected);
        QCOMPARE(window->list->selectedItems().size(), 1);
        QVERIFY(window->select->isEnabled());
        // After the first selection the button holds the focus, and nothing has been chosen yet.
        QCOMPARE(window->focusWidget(), window->select);
        QCOMPARE(m_choices, 0);

        // The key of a focused button chooses.
        QTest::keyClick(window->select, Qt::Key_Space);
        QCOMPARE(m_choices, 1);
    }

    void laterSelectionsOnlyMoveTheSelection_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("arrow key") << true;
    }
    void laterSelectionsOnlyMoveTheSelection()
    {
        QFETCH(bool, byKey);
        SetWindow* window = open();
        clickRow(window->list, 0);
        QCOMPARE(window->focusWidget(), window->select);

        window->list->setFocus();
        if (byKey)
            QTest::keyClick(window->list, Qt::Key_Down);
        else
            clickRow(window->list, 1);

        QCOMPARE(window->sets->selectedRow(), 1);
        QVERIFY(window->select->isEnabled());
        // A later selection leaves the focus on the list, unlike the first one.
        QCOMPARE(window->focusWidget(), window->list);
        QCOMPARE(m_choices, 0);
    }

    void anUnusableProblemListLeavesNothingToSelect_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("trouble");
        QTest::newRow("missing") << QByteArray() << false
                                 << QStringLiteral("問題ファイル「問題.txt」が見つかりません。");
        QTest::newRow("empty") << QByteArray() << true
                               << QStringLiteral("問題ファイル「問題.txt」に問題がありません。");
        QTest::newRow("blank line") << QByteArray("\r\n") << true
                                    << QStringLiteral("問題ファイル「問題.txt」に問題がありません。");
    }
    void anUnusableProblemListLeavesNothingToSelect()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, present);
        QFETCH(QString, trouble);
        // init already wrote a problem list; removing it gives the missing case no file and lets
        // the other cases write theirs anew.
        QFile::remove(kProblems);
        if (present)
            test::writeBytes(kProblems, contents);
        SetWindow* window = open();
        QCOMPARE(window->trouble, trouble);
        QCOMPARE(window->list->count(), 0);

        window->list->setFocus();
        QTest::keyClick(window->list, Qt::Key_Down);
        // Neither an arrow key nor a click on the empty list selects anything.
        QTest::mouseClick(window->list->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(window->sets->selectedRow(), -1);
        QVERIFY(!window->select->isEnabled());
        QVERIFY(!window->sets->take(Icon::Critical, QStringLiteral("エラー")));
        // A single beep is counted in all, across the key, the click and the take that returned no
        // set.
        QCOMPARE(m_toolkit->beeps, 1);
    }

    void doubleClicks_data()
    {
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<bool>("onEntry");
        QTest::addColumn<int>("choices");
        QTest::newRow("on an entry, entries only") << false << true << 1;
        QTest::newRow("on the empty part, entries only") << false << false << 0;
        QTest::newRow("on an entry, anywhere") << true << true << 1;
        // Anywhere also chooses on a double-click below the last row; OnEntry chooses only on a
        // row.
        QTest::newRow("on the empty part, anywhere") << true << false << 1;
    }
    void doubleClicks()
    {
        QFETCH(bool, anywhere);
        QFETCH(bool, onEntry);
        QFETCH(int, choices);
        m_doubleClick = anywhere ? SetList::DoubleClick::Anywhere : SetList::DoubleClick::OnEntry;
        SetWindow* window = open();
        // A point five pixels above the viewport's bottom lies below the three rows, and the check
        // confirms that no item is there.
        const QPoint emptyPart(10, window->list->viewport()->height() - 5);
        QVERIFY(!window->list->itemAt(emptyPart));

        doubleClickAt(window->list, onEntry ? rowCentre(window->list, 1) : emptyPart);

        QCOMPARE(m_choices, choices);
    }

    // An end at once inside the choice stops there, as in any handler of the program, and nothing
    // runs after it.
    void aChoiceRunsInsideTheHandlerGuard_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("anywhere");
        QTest::newRow("button") << true << false;
        QTest::newRow("double-click on an entry") << false << false;
        QTest::newRow("double-click anywhere") << false << true;
    }
    void aChoiceRunsInsideTheHandlerGuard()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, anywhere);
        m_doubleClick = anywhere ? SetList::DoubleClick::Anywhere : SetList::DoubleClick::OnEntry;
        m_endInChoice = true;
        SetWindow* window = open();
        // Row 0 is selected first, so the button is enabled and the double-click falls on the
        // selected row.
        clickRow(window->list, 0);
        if (byButton)
            QTest::mouseClick(window->select, Qt::LeftButton);
        else
            doubleClickAt(window->list, rowCentre(window->list, 0));
        QVERIFY(m_program->endedAtOnce());
        QCOMPARE(m_choices, 1);
        // Once the program has ended, another click on the button runs no choice.
        QTest::mouseClick(window->select, Qt::LeftButton);
        QCOMPARE(m_choices, 1);
    }

    void takeGivesTheSelectedSetOrSaysWhyNot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("refusal"); // empty: taken
        const QString unfit = QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、"
                                             "「.」「..」だけ、先頭が「:」）のため使えません。");
        const QString tooLong = QStringLiteral("問題名「%1」は、長すぎてファイル名にできないため使えません。"
                                               "名前は全角で77文字（半角で233文字）までにしてください。");
        // longest is the same longest name tst_set_files round-trips; overLong is one character
        // more and must be refused.
        const QString longest(kLongestNamePart / 3, u'語');
        const QString overLong(kLongestNamePart / 3 + 1, u'語');
        QTest::newRow("nothing selected") << QStringLiteral("Unit2") << false << QString();
        QTest::newRow("a plain name") << QStringLiteral("Unit2") << true << QString();
        // Dots inside a name pass; the unfit message refuses only names made up entirely of dots.
        QTest::newRow("dots inside") << QStringLiteral("Lesson 1..5") << true << QString();
        QTest::newRow("longest name") << longest << true << QString();
        QTest::newRow("parent folder") << QStringLiteral("../Unit2") << true << unfit.arg(QStringLiteral("../Unit2"));
        QTest::newRow("backslash") << QStringLiteral("a\\b") << true << unfit.arg(QStringLiteral("a\\b"));
        QTest::newRow("leading colon") << QStringLiteral(":Unit2") << true << unfit.arg(QStringLiteral(":Unit2"));
        QTest::newRow("tab") << QStringLiteral("Unit\t2") << true << unfit.arg(QStringLiteral("Unit\t2"));
        QTest::newRow("one character too long") << overLong << true << tooLong.arg(overLong);
    }
    void takeGivesTheSelectedSetOrSaysWhyNot()
    {
        QFETCH(QString, name);
        QFETCH(bool, select);
        QFETCH(QString, refusal);
        // The set name is written quoted as the second entry, so each tested name reaches row 1
        // whole.
        test::writeShiftJis(kProblems, QStringLiteral("Unit1\r\n\"%1\"\r\n").arg(name));
        SetWindow* window = open();
        QCOMPARE(window->list->item(1)->text(), name);
        if (select)
            clickRow(window->list, 1);
        if (!refusal.isEmpty())
            m_toolkit->expectMessage(refusal, QStringLiteral("題"), Buttons::Ok, Icon::Information, Answer::Ok);

        const std::optional<SetList::Chosen> chosen = window->sets->take(Icon::Information, QStringLiteral("題"));

        // A set is taken only when a row is selected and no refusal is expected; each other case
        // beeps once, and nothing selected beeps without showing a message.
        const bool taken = select && refusal.isEmpty();
        QCOMPARE(chosen.has_value(), taken);
        QCOMPARE(m_toolkit->beeps, taken ? 0 : 1);
        if (taken) {
            QCOMPARE(chosen->index, 1);
            QCOMPARE(chosen->name, name);
        }
    }

    // The drill refuses a set whose logs could not follow its words; the game, which reads only
    // the words, says so and goes on. A folder where the journal's first file belongs makes the follow-up fail.
    void filesFollowBeforeTheSetIsTaken_data()
    {
        QTest::addColumn<bool>("logsRequired");
        QTest::addColumn<bool>("fault");
        QTest::newRow("drill") << true << false;
        QTest::newRow("game") << false << false;
        QTest::newRow("drill, the logs cannot follow") << true << true;
        QTest::newRow("game, the logs cannot follow") << false << true;
    }
    void filesFollowBeforeTheSetIsTaken()
    {
        QFETCH(bool, logsRequired);
        QFETCH(bool, fault);
        const QByteArray levels("4\r\n1\r\n5\r\n");
        test::writeShiftJis(kProblems, QStringLiteral("Unit1\r\nUnit2\r\n"));
        test::writeShiftJis(QStringLiteral("Unit2.csv"), QStringLiteral("head,見出し\r\napple,りんご\r\nbook,本\r\n"));
        // The follow-up is brought up to date with both files as they stand now, before the edits
        // below.
        QVERIFY(followProblemList({ QStringLiteral("Unit1"), QStringLiteral("Unit2") }).ok);
        QVERIFY(followWordList(1, QStringLiteral("Unit2")).ok);
        // The learner's log for set 1, Unit2, matching the word order before the edit.
        test::writeBytes(QStringLiteral("太郎 1.log"), levels);
        // The teacher's edits: a word inserted; without the fault, the two sets swapped as well.
        test::writeShiftJis(
            QStringLiteral("Unit2.csv"), QStringLiteral("head,見出し\r\nant,あり\r\napple,りんご\r\nbook,本\r\n"));
        if (fault)
            QVERIFY(QDir().mkpath(QStringLiteral("follow/pending/0")));
        else
            test::writeShiftJis(kProblems, QStringLiteral("Unit2\r\nUnit1\r\n"));
        // Without the fault, the swap moves Unit2 to row 0 and its log to 太郎 0.log; with it, the
        // list is unchanged and Unit2 stays at row 1.
        const int row = fault ? 1 : 0;
        const QString log = QStringLiteral("太郎 %1.log").arg(row);

        SetWindow* window = open();
        // Set after open, so it bears on take and not on the fill that has already run.
        window->sets->setLogsRequired(logsRequired);
        QCOMPARE(window->trouble, QString());
        // Opening the window moves the log to follow the swap but does not yet rewrite it for the
        // new word; 太郎 1.log is left in place only in the fault case.
        QCOMPARE(test::readBytes(log), levels);
        QCOMPARE(test::fileExists(QStringLiteral("太郎 1.log")), fault);
        clickRow(window->list, row);
        if (fault)
            m_toolkit->expectMessage(
                QStringLiteral("問題「Unit2」の単語が変わりましたが、学習の記録「太郎 1.log」を"
                               "新しい単語の並びに合わせられませんでした。記録は何も書きかえていません。"
                               "ディスクの空きや書き込みの許可を確かめてから、もう一度選んでください。(71)"),
                QStringLiteral("題"), Buttons::Ok, Icon::Information, Answer::Ok);

        const std::optional<SetList::Chosen> chosen = window->sets->take(Icon::Information, QStringLiteral("題"));

        // The game takes the set even when the logs could not follow, while the drill refuses it;
        // the log is rewritten only when the follow-up succeeds.
        QCOMPARE(chosen.has_value(), !fault || !logsRequired);
        QCOMPARE(test::readBytes(log), fault ? levels : QByteArray("4\r\n2\r\n1\r\n5\r\n"));
    }
};

QTEST_MAIN(TestSetList)
#include "tst_set_list.moc"
