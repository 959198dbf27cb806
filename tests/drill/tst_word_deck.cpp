// The word deck's files: loading the word list and the progress log, saving the log, the failure
// dialogs with Retry and Cancel, the forced end, and the loads that are refused.
#include "drill_harness.h"
#include "question_cycle_rig.h"
#include "records.h"
#include "test_files.h"
#include "word_deck.h"

#include <QDir>
#include <QTest>

#include <functional>

using namespace kuru;
using namespace kuru::drill;
using kuru::test::WorkDir;

namespace {

const QString kList = QStringLiteral("Unit1.csv");
const QString kLog = QStringLiteral("Taro 2.log");

// Twelve records; the second one's meaning holds a comma inside its quotes.
QString twelveWords()
{
    QString text = QStringLiteral("head,頭\r\n\"run\",\"走る, 運営する\"\r\napple,りんご\r\n");
    for (int i = 3; i < 12; ++i)
        text += QStringLiteral("word%1,意味%1\r\n").arg(i);
    return text;
}

QString manyWords(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("w%1,m%1\r\n").arg(i);
    return text;
}

const QList<int> kTwelveLevels = { 2, 1, 3, 4, 5, 1, 2, 2, 3, 1, 1, 5 };

// Runs a call that may end the program; true when it did.
bool endsProgram(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ProgramEnded&) {
        return true;
    }
    return false;
}

struct Rig : test::QuestionCycleRig {
    Rig()
    {
        settings.UserName = QStringLiteral("Taro");
        settings.SetName = QStringLiteral("Unit1");
        settings.SetIndex = 2;
        settings.TimeOption = 0;
        tk.randomFallback = [] { return 0.0; }; // every draw takes word 1
    }

    void expectFailure(int number, Answer answer)
    {
        if (number == failure::PermissionDenied || number == failure::DiskNotReady) {
            const QString text = number == failure::PermissionDenied ? QStringLiteral("ファイルが書き込み禁止です。")
                                                                     : QStringLiteral("ディスクがありません");
            tk.expectMessage(text, QStringLiteral("エラー"), Buttons::RetryCancel, Icon::Critical, answer);
            if (answer == Answer::Cancel)
                test::expectForcedEnd(tk);
        } else {
            tk.expectMessage(QStringLiteral("予期せぬエラーが発生！！%1").arg(number), QStringLiteral("エラー"),
                Buttons::Ok, Icon::Critical, Answer::Ok);
            test::expectForcedEnd(tk);
        }
    }

    WordDeck deck { data, settings, tk, view };

    kuru::drill::DrillSession session { data, settings, deck, cycle, tk, view };
};

} // namespace

Q_DECLARE_METATYPE(kuru::FileOp)
Q_DECLARE_METATYPE(kuru::Answer)

class TestWordDeck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadFillsDeckAndShowsFirstQuestion();
    void firstDrillCreatesLog();
    void longerLogIsCutToTheList();
    void shorterLogGivesNewWords_data();
    void shorterLogGivesNewWords();
    void fileFailures_data();
    void fileFailures();
    void timeOption_data();
    void timeOption();
    void refusedLoad_data();
    void refusedLoad();
    void wordListSize_data();
    void wordListSize();
    void logCreationFails_data();
    void logCreationFails();
};

void TestWordDeck::init()
{
    FileFaults::reset();
}

void TestWordDeck::loadFillsDeckAndShowsFirstQuestion()
{
    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    test::writeBytes(kLog, test::levelLog(kTwelveLevels));
    Rig rig;
    rig.settings.LevelThreshold = 4;
    rig.settings.FilterOn = true;
    rig.settings.RangeEnd = 3;
    rig.data.AutoMode = false; // switched off when the window last closed
    rig.data.Words[12] = QStringLiteral("old");
    rig.data.Pending.fill(false);

    QVERIFY(rig.session.load());

    QCOMPARE(rig.settings.LastIndex, qint16(11));
    QCOMPARE(rig.settings.RangeEnd, qint16(11));
    QCOMPARE(rig.settings.LevelThreshold, qint16(2));
    QVERIFY(!rig.settings.FilterOn);
    QVERIFY(rig.data.AutoMode);
    QCOMPARE(rig.data.Words[0], QStringLiteral("head"));
    QCOMPARE(rig.data.Meanings[1], QStringLiteral("走る, 運営する"));
    QCOMPARE(rig.data.Words[2], QStringLiteral("apple"));
    QCOMPARE(rig.data.Meanings[11], QStringLiteral("意味11"));
    QCOMPARE(rig.data.Words[12], QStringLiteral("old"));
    for (int i = 0; i <= 11; ++i) {
        QCOMPARE(rig.data.Levels[i], qint16(kTwelveLevels[i]));
        QCOMPARE(rig.data.Pending[i], i != 1); // word 1 is on screen
    }
    QVERIFY(!rig.data.Pending[12]);
    QCOMPARE(rig.tk.seeds, 1);
    QCOMPARE(rig.settings.Achievement, qint16(36));
    // The whole window at once: anything else shown, or a step left out, differs from this.
    test::DrillViewState shown;
    shown.caption = QStringLiteral("Unit1");
    shown.timerRunning = false;
    shown.levelButtonsDisabled = true;
    shown.counter = QStringLiteral(" 0/ 11");
    shown.inQuestionState = true;
    shown.achievement = 36;
    shown.achievementToolTip = QStringLiteral("達成率36%");
    shown.question = QStringLiteral("run");
    shown.answer = QStringLiteral("????");
    shown.lampsLit = 1; // the word's level, not the load's cleared lamps
    shown.questionsShown = 1;
    QCOMPARE(rig.view.state(), shown);
    QCOMPARE(rig.view.order, (QStringList { QStringLiteral("question state"), QStringLiteral("lines") }));
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QCOMPARE(test::readBytes(kLog), test::levelLog(kTwelveLevels));
}

void TestWordDeck::firstDrillCreatesLog()
{
    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    Rig rig;
    rig.data.Levels.fill(4);
    test::expectNewLogNotice(rig.tk);

    QVERIFY(rig.session.load());

    QCOMPARE(rig.tk.dialogLog.size(), 1);
    QCOMPARE(test::readBytes(kLog), QByteArray("2\r\n").repeated(12));
    for (int i = 0; i <= 11; ++i)
        QCOMPARE(rig.data.Levels[i], qint16(2));
    QCOMPARE(rig.view.question, QStringLiteral("run"));
    QCOMPARE(rig.view.answer, QStringLiteral("????"));
    QCOMPARE(rig.view.questionsShown, 1);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

void TestWordDeck::longerLogIsCutToTheList()
{
    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    QList<int> twenty = kTwelveLevels;
    twenty << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1;
    test::writeBytes(kLog, test::levelLog(twenty));
    Rig rig;
    QVERIFY(rig.session.load());
    QCOMPARE(rig.data.Levels[11], qint16(5));

    rig.data.Levels[0] = 1;
    rig.data.Levels[4] = 3;
    rig.data.CurrentIndex = 4;
    rig.data.Answered = 5;
    rig.data.Excluded = 2;
    rig.session.unload();

    QList<int> saved = kTwelveLevels;
    saved[0] = 1;
    saved[4] = 3;
    QCOMPARE(test::readBytes(kLog), test::levelLog(saved));
    QCOMPARE(rig.settings.Achievement, qint16(45)); // five of 0..11 at level 1, over 11
    QCOMPARE(rig.settings.LastIndex, qint16(0));
    QCOMPARE(rig.data.CurrentIndex, qint16(0));
    QCOMPARE(rig.data.Answered, qint16(0));
    QCOMPARE(rig.data.Excluded, qint16(0));

    // Once closed, a second unload has nothing left to save.
    FileFaults::reset();
    rig.session.unload();
    QCOMPARE(FileFaults::count(FileOp::Open), 0);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

void TestWordDeck::shorterLogGivesNewWords_data()
{
    QTest::addColumn<int>("values");
    QTest::newRow("two words added") << 10;
    QTest::newRow("one value only") << 1;
    QTest::newRow("empty log") << 0;
}

void TestWordDeck::shorterLogGivesNewWords()
{
    // Words added to a list while no record of it was kept: the words the log lacks are new
    // words, where the forced end with 62 used to lock the learner out of the whole log.
    QFETCH(int, values);
    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    const QByteArray shortLog = test::levelLog(kTwelveLevels.mid(0, values));
    test::writeBytes(kLog, shortLog);
    Rig rig;

    QVERIFY(rig.session.load());

    QCOMPARE(rig.tk.dialogLog, QStringList());
    for (int i = 0; i < 12; ++i)
        QCOMPARE(rig.data.Levels[i], qint16(i < values ? kTwelveLevels[i] : 2));
    QCOMPARE(rig.view.questionsShown, 1);
    QCOMPARE(test::readBytes(kLog), shortLog);
    // The closing save completes the log.
    rig.session.unload();
    QList<int> completed = kTwelveLevels.mid(0, values);
    while (completed.size() < 12)
        completed.append(2);
    QCOMPARE(test::readBytes(kLog), test::levelLog(completed));
}

void TestWordDeck::fileFailures_data()
{
    QTest::addColumn<bool>("inUnload");
    QTest::addColumn<FileOp>("op");
    QTest::addColumn<int>("nth"); // counted from the start of the load or of the unload
    QTest::addColumn<int>("number");
    QTest::addColumn<Answer>("answer");

    // The load reads 24 fields of the word list, then 12 levels; it opens and closes the list, then the log.
    QTest::newRow("load: list open 71, retry") << false << FileOp::Open << 1 << 71 << Answer::Retry;
    QTest::newRow("load: a meaning 70, retry") << false << FileOp::Read << 4 << 70 << Answer::Retry;
    QTest::newRow("load: a level 71, retry") << false << FileOp::Read << 27 << 71 << Answer::Retry;
    QTest::newRow("load: log close 70, retry") << false << FileOp::Close << 2 << 70 << Answer::Retry;
    QTest::newRow("load: log open 71, cancel") << false << FileOp::Open << 2 << 71 << Answer::Cancel;
    QTest::newRow("load: list read 61") << false << FileOp::Read << 1 << 61 << Answer::Ok;
    QTest::newRow("unload: create 70, retry") << true << FileOp::Open << 1 << 70 << Answer::Retry;
    QTest::newRow("unload: fifth level 71, retry") << true << FileOp::Write << 5 << 71 << Answer::Retry;
    QTest::newRow("unload: commit 71, retry") << true << FileOp::Close << 1 << 71 << Answer::Retry;
    QTest::newRow("unload: third level 70, cancel") << true << FileOp::Write << 3 << 70 << Answer::Cancel;
    QTest::newRow("unload: second level 57") << true << FileOp::Write << 2 << 57 << Answer::Ok;
}

void TestWordDeck::fileFailures()
{
    QFETCH(bool, inUnload);
    QFETCH(FileOp, op);
    QFETCH(int, nth);
    QFETCH(int, number);
    QFETCH(Answer, answer);
    const bool ends = answer != Answer::Retry;

    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    test::writeBytes(kLog, test::levelLog(kTwelveLevels));
    Rig rig;
    QList<int> changed = kTwelveLevels;
    if (inUnload) {
        QVERIFY(rig.session.load());
        FileFaults::reset();
        changed[0] = 5;
        changed[4] = 1;
        changed[11] = 2;
        for (int i = 0; i <= 11; ++i)
            rig.data.Levels[i] = qint16(changed[i]);
    }
    FileFaults::failAt(op, nth, number);
    rig.expectFailure(number, answer);

    const bool ended = endsProgram([&] {
        if (inUnload)
            rig.session.unload();
        else
            QVERIFY(rig.session.load());
    });

    QCOMPARE(ended, ends);
    QCOMPARE(rig.tk.endedAtOnce, ends);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    // The failed step alone is done again: every level once, in order, nothing lost.
    QCOMPARE(test::readBytes(kLog), test::levelLog(inUnload && !ends ? changed : kTwelveLevels));
    if (!inUnload && !ends) {
        QCOMPARE(rig.data.Meanings[1], QStringLiteral("走る, 運営する"));
        QCOMPARE(rig.data.Words[11], QStringLiteral("word11"));
        for (int i = 0; i <= 11; ++i)
            QCOMPARE(rig.data.Levels[i], qint16(kTwelveLevels[i]));
        QCOMPARE(rig.view.question, QStringLiteral("run"));
        QCOMPARE(rig.view.questionsShown, 1);
    }
    // Twelve levels (one of them twice after a failed write), then the history's one record.
    if (inUnload && !ends)
        QCOMPARE(FileFaults::count(FileOp::Write), (op == FileOp::Write ? 13 : 12) + 1);
}

void TestWordDeck::timeOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<QString>("timeText"); // unlimited study shows no time left

    QTest::newRow("unlimited") << 0 << 7 << false << QString();
    QTest::newRow("five minutes") << 1 << 5 << true << QStringLiteral("あと5分");
    QTest::newRow("ten minutes") << 2 << 10 << true << QStringLiteral("あと10分");
    QTest::newRow("an unknown option is unlimited") << 3 << 7 << false << QString();
}

void TestWordDeck::timeOption()
{
    QFETCH(int, option);
    QFETCH(int, minutes);
    QFETCH(bool, timerRunning);
    QFETCH(QString, timeText);

    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    test::writeBytes(kLog, test::levelLog(kTwelveLevels));
    Rig rig;
    rig.settings.TimeOption = qint16(option);
    rig.data.MinutesLeft = 7;
    QVERIFY(rig.session.load());

    QCOMPARE(rig.data.MinutesLeft, qint16(minutes));
    QCOMPARE(rig.view.timerRunning, std::optional<bool>(timerRunning));
    QCOMPARE(rig.view.timeText, timeText);
}

void TestWordDeck::refusedLoad_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("list"); // "-" for no word list at all
    QTest::addColumn<QString>("message");

    const QString fine = twelveWords();
    QTest::newRow("no word list") << "Unit1"
                                  << "Taro"
                                  << "-"
                                  << "問題ファイル「Unit1.csv」が見つかりません。";
    QTest::newRow("empty list") << "Unit1"
                                << "Taro"
                                << ""
                                << "問題ファイル「Unit1.csv」には単語が２つ以上必要です。";
    QTest::newRow("one word") << "Unit1"
                              << "Taro"
                              << "apple,りんご\r\n"
                              << "問題ファイル「Unit1.csv」には単語が２つ以上必要です。";
    const QString unfitSet = QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、"
                                            "「.」「..」だけ、先頭が「:」）のため使えません。");
    const QString unfitUser = QStringLiteral("ユーザー名「%1」は、ファイル名にできない名前（/ や \\ や \" や制御文字、"
                                             "絵文字など Shift_JIS にない文字を含む、「.」「..」だけ、"
                                             "先頭が「:」）のため使えません。");
    const QString longUser = QStringLiteral("ユーザー名「%1」は、長すぎてファイル名にできないため使えません。"
                                            "名前は全角で77文字（半角で233文字）までにしてください。");
    const QString longName(78, u'語');
    QTest::newRow("set in a parent folder") << "../Unit1"
                                            << "Taro" << fine << unfitSet.arg(QStringLiteral("../Unit1"));
    QTest::newRow("set in a sub folder") << "sub\\Unit1"
                                         << "Taro" << fine << unfitSet.arg(QStringLiteral("sub\\Unit1"));
    QTest::newRow("set named ..") << ".."
                                  << "Taro" << fine << unfitSet.arg(QStringLiteral(".."));
    QTest::newRow("user with a slash") << "Unit1"
                                       << "Ta/ro" << fine << unfitUser.arg(QStringLiteral("Ta/ro"));
    QTest::newRow("user with a tab") << "Unit1"
                                     << "Ta\tro" << fine << unfitUser.arg(QStringLiteral("Ta\tro"));
    QTest::newRow("user name too long") << "Unit1" << longName << fine << longUser.arg(longName);
}

void TestWordDeck::refusedLoad()
{
    QFETCH(QString, setName);
    QFETCH(QString, userName);
    QFETCH(QString, list);
    QFETCH(QString, message);

    WorkDir dir;
    if (list != u"-")
        test::writeShiftJis(kList, list);
    const QByteArray oldLog = test::levelLog({ 3, 3 });
    test::writeBytes(kLog, oldLog);
    Rig rig;
    rig.settings.SetName = setName;
    rig.settings.UserName = userName;
    rig.tk.expectMessage(message, QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);

    QVERIFY(!rig.session.load());
    rig.session.unload();

    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QCOMPARE(rig.settings.LastIndex, qint16(0));
    QCOMPARE(FileFaults::count(FileOp::Write), 0);
    QCOMPARE(rig.view.questionsShown, 0);
    QCOMPARE(test::readBytes(kLog), oldLog);
    QCOMPARE(QDir::current().entryList(QDir::Files).filter(QStringLiteral(".log")), QStringList { kLog });
}

void TestWordDeck::wordListSize_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("501 records fill the deck") << 501;
    QTest::newRow("502 records overflow it") << 502;
}

void TestWordDeck::wordListSize()
{
    QFETCH(int, records);
    WorkDir dir;
    test::writeShiftJis(kList, manyWords(records));
    Rig rig;
    if (records <= kDeckSize)
        test::expectNewLogNotice(rig.tk);
    else
        rig.expectFailure(failure::SubscriptRange, Answer::Ok);

    const bool ended = endsProgram([&] { rig.session.load(); });

    QCOMPARE(ended, records > kDeckSize);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    if (ended) {
        QVERIFY(!test::fileExists(kLog));
    } else {
        QCOMPARE(rig.settings.LastIndex, qint16(500));
        QCOMPARE(rig.data.Words[500], QStringLiteral("w500"));
        QCOMPARE(test::readBytes(kLog), QByteArray("2\r\n").repeated(501));
    }
}

void TestWordDeck::logCreationFails_data()
{
    QTest::addColumn<int>("open"); // list, log (missing), the new log, the log again
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("logLeft");

    QTest::newRow("new log denied") << 3 << 70 << "進捗ファイル「Taro 2.log」を作成できません。(70)" << false;
    QTest::newRow("new log still missing") << 4 << 53 << "予期せぬエラーが発生！！53" << true;
}

void TestWordDeck::logCreationFails()
{
    QFETCH(int, open);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(bool, logLeft);

    WorkDir dir;
    test::writeShiftJis(kList, twelveWords());
    Rig rig;
    test::expectNewLogNotice(rig.tk);
    rig.tk.expectMessage(message, QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
    test::expectForcedEnd(rig.tk);
    FileFaults::failAt(FileOp::Open, open, number);

    QVERIFY(endsProgram([&] { rig.session.load(); }));

    QVERIFY(rig.tk.endedAtOnce);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QCOMPARE(test::fileExists(kLog), logLeft);
}

QTEST_GUILESS_MAIN(TestWordDeck)
#include "tst_word_deck.moc"
