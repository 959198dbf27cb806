// Two copies of the drill on one working folder: a second real process registers users, holds the
// user list's lock, or drills a set while this process drives the real windows. Nothing either
// copy saved may be lost, and one user's set is never open in both. An edit of a word list that
// another copy is drilling waits for that copy: no learner's log of the set is touched until then.
//
// The same executable is the other copy: started with "--register <name>", "--hold <file>" or
// "--drill <user> <set>", it does that through the program's own code, writes one byte to stdout
// once it holds what it took, and keeps it until its stdin closes (or it is killed).
#include "child_process.h"
#include "drill_harness.h"
#include "fake_drill_view.h"
#include "follow_deferred.h"
#include "lock_file.h"
#include "login_form.h"
#include "main_form.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "select_form.h"
#include "user_names.h"
#include "window_driving.h"
#include "word_deck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kUserList = QStringLiteral("ログイン.txt");
const QString kAddPrompt = QStringLiteral("Wellcome !! Please enter Your name");
const QString kAddTitle = QStringLiteral("New entrance");
const QString kBusyUsers
    = QStringLiteral("ほかのクルミナさんがユーザー一覧（ログイン.txt）を保存中のため、保存できません。\n"
                     "[再試行] でもう一度保存します。[キャンセル] では、この画面での登録と削除は保存されません。");

QString setTakenText(const QString& user, const QString& set)
{
    return QStringLiteral("%1さんは、ほかのクルミナさんでこの問題「%2」を学習中です。\n"
                          "同じ問題を二か所で同時に学習すると記録が失われるため、ここでは開けません。"
                          "あちらを終了してから選んでください。\n"
                          "（あちらが強制終了していたときは、30秒ほどたってからもう一度選んでください。）")
        .arg(user, set);
}

int childMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the lock file names its program, as the real one's does
    const QString mode = QString::fromUtf8(argv[1]);
    if (mode == u"--register") {
        UserListChanges changes;
        changes.loaded = readUserList().bytes;
        for (int i = 0; i < changes.loaded.size(); ++i)
            changes.kept << i;
        changes.added << QString::fromUtf8(argv[2]);
        return saveUserListChanges(changes) ? 0 : 2;
    }
    if (mode == u"--hold")
        return test::holdLockUntilLetGo(QString::fromUtf8(argv[2]));
    if (mode == u"--drill") {
        DrillData data;
        DrillSettings settings;
        settings.UserName = QString::fromUtf8(argv[2]);
        settings.SetName = QString::fromUtf8(argv[3]);
        settings.SetIndex = 0;
        test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
        test::FakeDrillView view;
        QuestionCycle cycle(data, settings, toolkit, view);
        WordDeck deck(data, settings, toolkit, view);
        kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
        if (!session.load()) {
            test::tellParent('r');
            return 2;
        }
        test::tellParent('.');
        test::waitForParent();
        session.unload();
        return 0;
    }
    return 4;
}

// The other copy, running in its own process.
using OtherCopy = test::ChildProcess;

int runOtherCopy(const QStringList& arguments)
{
    return OtherCopy(arguments).finish();
}

void writeSet(const QString& name)
{
    QString words;
    for (int i = 0; i < 6; ++i)
        words += QStringLiteral("word%1,meaning%1\r\n").arg(i);
    test::writeShiftJis(name + QStringLiteral(".csv"), words);
}

} // namespace

class TestSecondCopy : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    QListWidget* loginList() { return test::childOf<QListWidget>(m_app->login.get(), QStringLiteral("List1")); }
    void clickLogin(const char* name)
    {
        QTest::mouseClick(test::childOf<QPushButton>(m_app->login.get(), QString::fromLatin1(name)), Qt::LeftButton);
    }
    void addUser(const QString& name)
    {
        m_toolkit->expectInput(kAddPrompt, kAddTitle, name);
        clickLogin("Command1");
    }
    void deleteRow(int row)
    {
        test::clickRow(loginList(), row);
        m_toolkit->expectMessage(QStringLiteral("本当に削除していいですか？"), QStringLiteral("Name Delete"),
            Buttons::YesNo, Icon::None, Answer::Yes);
        clickLogin("Command2");
    }
    void selectFirstSet()
    {
        m_app->selection.show();
        QListWidget* sets = test::childOf<QListWidget>(m_app->selection.get(), QStringLiteral("List1"));
        test::clickRow(sets, 0);
        QTest::mouseClick(
            test::childOf<QPushButton>(m_app->selection.get(), QStringLiteral("Command1")), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        m_toolkit->randomFallback = [] { return 0.0; };
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
        writeSet(QStringLiteral("Unit1"));
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    // Each copy's registrations and deletions reach the file, in the order they were saved.
    void registrationsAndDeletionsOfBothCopiesSurvive_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("deletedRow");
        QTest::addColumn<QString>("after");
        QTest::newRow("both register") << QStringLiteral("\"太郎\"\r\n") << -1
                                       << QStringLiteral("\"太郎\"\r\n\"次郎\"\r\n\"花子\"\r\n");
        QTest::newRow("a deletion here") << QStringLiteral("\"太郎\"\r\n\"三郎\"\r\n") << 0
                                         << QStringLiteral("\"三郎\"\r\n\"次郎\"\r\n\"花子\"\r\n");
        // The same name twice: the occurrence deleted here is the one that goes.
        QTest::newRow("one of two equal names") << QStringLiteral("\"太郎\"\r\n\"三郎\"\r\n\"太郎\"\r\n") << 2
                                                << QStringLiteral("\"太郎\"\r\n\"三郎\"\r\n\"次郎\"\r\n\"花子\"\r\n");
    }
    void registrationsAndDeletionsOfBothCopiesSurvive()
    {
        QFETCH(QString, before);
        QFETCH(int, deletedRow);
        QFETCH(QString, after);
        test::writeShiftJis(kUserList, before);
        m_app->login.show();
        if (deletedRow >= 0)
            deleteRow(deletedRow);
        addUser(QStringLiteral("花子"));
        // The other copy opens, registers and closes while this login window stays open.
        QCOMPARE(runOtherCopy({ QStringLiteral("--register"), QStringLiteral("次郎") }), 0);
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(before + QStringLiteral("\"次郎\"\r\n")));
        m_app->login.get()->close();
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(after));
        QVERIFY(!test::fileExists(LockFile::lockFileName(kUserList)));
    }

    // One copy alone, with lines the program cannot decode: each goes back byte for byte.
    void damagedLinesGoBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<bool>("deleted");
        for (const bool deleted : { false, true }) {
            const char* way = deleted ? ", deleted" : ", kept";
            QTest::addRow("not Shift_JIS%s", way) << QByteArray("\"\x81 \xff\"\r\n") << deleted;
            QTest::addRow("half a character%s", way) << QByteArray("\"ab\x82\"\r\n") << deleted;
            QTest::addRow("stray quote in a bare name%s", way) << QByteArray("ab\"c\r\n") << deleted;
        }
    }
    void damagedLinesGoBackByteForByte()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(bool, deleted);
        const QByteArray taro = test::shiftJis(QStringLiteral("\"太郎\"\r\n"));
        const QByteArray hanako = test::shiftJis(QStringLiteral("\"花子\"\r\n"));
        test::writeBytes(kUserList, taro + damaged + hanako);
        m_app->login.show();
        QCOMPARE(loginList()->count(), 3);
        // It can be deleted like any other name.
        if (deleted)
            deleteRow(1);
        addUser(QStringLiteral("次郎"));
        m_app->login.get()->close();
        QCOMPARE(test::readBytes(kUserList),
            taro + (deleted ? QByteArray() : damaged) + hanako + test::shiftJis(QStringLiteral("\"次郎\"\r\n")));
    }

    // A copy that keeps the list's lock beyond a save's wait is asked about; nothing hangs.
    void aLockHeldByAnotherCopyAsksRetryOrCancel_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("after");
        QTest::newRow("retry once it is free") << Answer::Retry << QStringLiteral("\"太郎\"\r\n\"花子\"\r\n");
        QTest::newRow("cancel") << Answer::Cancel << QStringLiteral("\"太郎\"\r\n");
    }
    void aLockHeldByAnotherCopyAsksRetryOrCancel()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, after);
        test::writeShiftJis(kUserList, QStringLiteral("\"太郎\"\r\n"));
        OtherCopy holder({ QStringLiteral("--hold"), kUserList });
        QCOMPARE(holder.nextByte(), '.');
        m_app->login.show();
        addUser(QStringLiteral("花子"));
        m_toolkit->expectMessage(kBusyUsers, QStringLiteral("クルミナさん Ver 1.50"), Buttons::RetryCancel,
            Icon::Critical, answer, [&] { QCOMPARE(holder.finish(), 0); });
        m_app->login.get()->close();
        QVERIFY(!m_app->login.loaded());
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(after));
    }

    // A copy killed while it held the lock leaves its lock file; on this machine it is stale at once.
    void aKilledCopysLockDoesNotBlockTheSave()
    {
        test::writeShiftJis(kUserList, QStringLiteral("\"太郎\"\r\n"));
        OtherCopy holder({ QStringLiteral("--hold"), kUserList });
        QCOMPARE(holder.nextByte(), '.');
        QVERIFY(holder.kill());
        QVERIFY(test::fileExists(LockFile::lockFileName(kUserList)));
        m_app->login.show();
        addUser(QStringLiteral("花子"));
        m_app->login.get()->close();
        QCOMPARE(test::readBytes(kUserList), test::shiftJis(QStringLiteral("\"太郎\"\r\n\"花子\"\r\n")));
        QVERIFY(!test::fileExists(LockFile::lockFileName(kUserList)));
    }

    // The set selection stays when another copy drills the same user's set; once that copy has
    // closed its drill (or was killed), the set opens here.
    void theSameSetInAnotherCopyIsRefused_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the other copy closes") << false;
        QTest::newRow("the other copy is killed") << true;
    }
    void theSameSetInAnotherCopyIsRefused()
    {
        QFETCH(bool, killed);
        test::writeBytes(QStringLiteral("太郎 0.log"), test::levelLog(QList<int>(6, 3)));
        OtherCopy other({ QStringLiteral("--drill"), QStringLiteral("太郎"), QStringLiteral("Unit1") });
        QCOMPARE(other.nextByte(), '.');

        m_app->Module1.UserName = QStringLiteral("太郎");
        m_toolkit->expectMessage(setTakenText(QStringLiteral("太郎"), QStringLiteral("Unit1")),
            QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
        selectFirstSet();
        QVERIFY(m_app->selection.loaded());
        QVERIFY(!m_app->drill.loaded());

        // Another user's drill of the same set is no concern of that copy.
        m_app->Module1.UserName = QStringLiteral("花子");
        test::writeBytes(QStringLiteral("花子 0.log"), test::levelLog(QList<int>(6, 2)));
        selectFirstSet();
        QVERIFY(m_app->drill.loaded());
        m_app->drill.close();

        if (killed)
            QVERIFY(other.kill());
        else
            QCOMPARE(other.finish(), 0);
        m_app->Module1.UserName = QStringLiteral("太郎");
        selectFirstSet();
        QVERIFY(m_app->drill.loaded());
        QVERIFY(!m_app->selection.loaded());
    }

    // A word inserted by hand while another copy drills the set: 花子 opens it at once, her log
    // following the new words; 太郎's, held by that copy, keeps the words it was loaded with, and
    // follows at the next opening after that copy closed, from the list it was written against.
    void anEditedSetOpensWhileAnotherCopyDrillsIt()
    {
        const QList<int> taro { 1, 5, 4, 3, 2, 1 };
        const QList<int> hanako { 2, 1, 1, 5, 5, 3 };
        test::writeBytes(QStringLiteral("太郎 0.log"), test::levelLog(taro));
        test::writeBytes(QStringLiteral("花子 0.log"), test::levelLog(hanako));
        QVERIFY(followProblemList({ QStringLiteral("Unit1") }).ok);
        QVERIFY(followWordList(0, QStringLiteral("Unit1")).ok); // the record of the list as drilled
        OtherCopy other({ QStringLiteral("--drill"), QStringLiteral("太郎"), QStringLiteral("Unit1") });
        QCOMPARE(other.nextByte(), '.');
        QString words = QStringLiteral("word0,meaning0\r\nnew,新しい\r\n");
        for (int i = 1; i < 6; ++i)
            words += QStringLiteral("word%1,meaning%1\r\n").arg(i);
        test::writeShiftJis(QStringLiteral("Unit1.csv"), words);

        m_app->Module1.UserName = QStringLiteral("花子");
        selectFirstSet();
        QVERIFY(m_app->drill.loaded());
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), test::levelLog({ 2, 2, 1, 1, 5, 5, 3 }));
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), test::levelLog(taro));
        m_app->drill.close();
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), test::levelLog({ 2, 2, 1, 1, 5, 5, 3 }));

        // That copy's closing save writes 太郎's levels for the list it loaded; the next opening of
        // the set, by anyone, brings them along.
        QCOMPARE(other.finish(), 0);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), test::levelLog(taro));
        QVERIFY(followWordList(0, QStringLiteral("Unit1")).ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), test::levelLog({ 1, 2, 5, 4, 3, 2, 1 }));
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), test::levelLog({ 2, 2, 1, 1, 5, 5, 3 }));
        // Nothing is left behind to follow: a further opening changes nothing.
        QVERIFY(followWordList(0, QStringLiteral("Unit1")).ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), test::levelLog({ 1, 2, 5, 4, 3, 2, 1 }));
    }

    // The editor's saves while another copy drills a set: saved at once, every other file follows
    // at once, and the held log follows once that copy is gone: to its list's newest words, or to
    // its set's new place in 問題.txt.
    void theEditorsSaveWhileAnotherCopyDrillsTheSet_data()
    {
        QTest::addColumn<bool>("problemList");
        QTest::newRow("a word list") << false;
        QTest::newRow("問題.txt") << true;
    }
    void theEditorsSaveWhileAnotherCopyDrillsTheSet()
    {
        QFETCH(bool, problemList);
        const QByteArray levels = test::levelLog({ 1, 5, 4, 3, 2, 1 });
        test::writeBytes(QStringLiteral("花子 0.log"), levels);
        QVERIFY(followProblemList({ QStringLiteral("Unit1") }).ok);
        QVERIFY(followWordList(0, QStringLiteral("Unit1")).ok);
        OtherCopy holder({ QStringLiteral("--hold"), QStringLiteral("花子 0.log") });
        QCOMPARE(holder.nextByte(), '.');
        int writes = 0;
        const auto save = [&] {
            if (problemList)
                return saveProblemList({ { QStringLiteral("New"), QStringLiteral("Unit1") }, {}, {} });
            return saveWordList(0, QStringLiteral("Unit1"), [&] {
                ++writes;
                test::writeShiftJis(
                    QStringLiteral("Unit1.csv"), QStringLiteral("word0,meaning0\r\nword5,meaning5\r\n"));
            });
        };

        FollowOutcome outcome = save();

        // Saved at once; the held log keeps its name and its words until that copy lets it go.
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QCOMPARE(writes, problemList ? 0 : 1);
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), levels);
        if (problemList) {
            QCOMPARE(readProblemList().sets, QStringList({ QStringLiteral("New"), QStringLiteral("Unit1") }));
            // 花子 may not drill the set now at her log's old place until it has gone to Unit1's.
            QCOMPARE(
                follow::deferredLogAt(0, QStringLiteral("花子"), { QStringLiteral("New"), QStringLiteral("Unit1") }),
                QStringLiteral("花子 0.log"));
            QCOMPARE(holder.finish(), 0);
            QVERIFY(followProblemList({ QStringLiteral("New"), QStringLiteral("Unit1") }).ok);
            QCOMPARE(test::readBytes(QStringLiteral("花子 1.log")), levels);
            QVERIFY(!test::fileExists(QStringLiteral("花子 0.log")));
            QVERIFY(follow::deferredLogAt(0, QStringLiteral("花子"), { QStringLiteral("New"), QStringLiteral("Unit1") })
                        .isEmpty());
            return;
        }
        QCOMPARE(holder.finish(), 0);
        QVERIFY(followWordList(0, QStringLiteral("Unit1")).ok);
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), test::levelLog({ 1, 1 }));
    }

    // The other way round: while this copy's drill window is open, the other copy is turned away,
    // and the levels of this drill are not touched by it.
    void anOpenDrillWindowKeepsTheSetFromAnotherCopy()
    {
        const QByteArray levels = test::levelLog(QList<int>(6, 4));
        test::writeBytes(QStringLiteral("太郎 0.log"), levels);
        m_app->Module1.UserName = QStringLiteral("太郎");
        selectFirstSet();
        QVERIFY(m_app->drill.loaded());

        OtherCopy other({ QStringLiteral("--drill"), QStringLiteral("太郎"), QStringLiteral("Unit1") });
        QCOMPARE(other.nextByte(), 'r');
        QCOMPARE(other.finish(), 2);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels);

        m_app->drill.close();
        QVERIFY(!test::fileExists(LockFile::lockFileName(QStringLiteral("太郎 0.log"))));
        QCOMPARE(runOtherCopy({ QStringLiteral("--drill"), QStringLiteral("太郎"), QStringLiteral("Unit1") }), 0);
    }
};

int main(int argc, char** argv)
{
    const bool otherCopy = (argc == 3 && (qstrcmp(argv[1], "--register") == 0 || qstrcmp(argv[1], "--hold") == 0))
        || (argc == 4 && qstrcmp(argv[1], "--drill") == 0);
    if (otherCopy)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    TestSecondCopy test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_second_copy.moc"
