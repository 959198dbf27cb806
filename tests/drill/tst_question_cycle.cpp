// The question cycle over an in-memory deck: draws, answers, levels, pass ends, filter, rate, the
// range chosen and the range of a new opening.
#include "question_cycle_rig.h"

#include <QTest>

#include <memory>

using namespace kuru;
using namespace kuru::drill;

namespace {

enum class Op { Yes, No, Skip, Caution, Raise, Lower };

// A deck of words w0..w<lastIndex>, every level 2, every word waiting, automatic mode on.
struct Rig : test::QuestionCycleRig {
    explicit Rig(int lastIndex = 10, int rangeEnd = 10)
    {
        settings.LastIndex = qint16(lastIndex);
        settings.RangeEnd = qint16(rangeEnd);
        settings.LevelThreshold = 2;
        for (int i = 0; i <= lastIndex; ++i) {
            data.Words[i] = QStringLiteral("w%1").arg(i);
            data.Meanings[i] = QStringLiteral("m%1").arg(i);
            data.Levels[i] = 2;
            data.Pending[i] = true;
        }
        data.AutoMode = true;
    }

    // The random number that draws index k of 1..RangeEnd.
    double pick(int k) const { return (k - 0.5) / settings.RangeEnd; }
    void queueDraws(std::initializer_list<int> indices)
    {
        for (int k : indices)
            tk.queueRandom({ pick(k) });
    }
    // Puts word k on screen through the real draw.
    void showWord(int k)
    {
        queueDraws({ k });
        cycle.NextQuestion();
        QCOMPARE(data.CurrentIndex, qint16(k));
    }
    void run(Op op)
    {
        switch (op) {
        case Op::Yes:
            cycle.AnswerYes();
            break;
        case Op::No:
            cycle.AnswerNo();
            break;
        case Op::Skip:
            cycle.SkipQuestion();
            break;
        case Op::Caution:
            cycle.MarkCaution();
            break;
        case Op::Raise:
            cycle.RaiseLevel();
            break;
        case Op::Lower:
            cycle.LowerLevel();
            break;
        }
    }
    void expectPassEnd(Answer answer)
    {
        tk.expectMessage(
            QStringLiteral("もう一度やりますか？"), QStringLiteral("出題終了"), Buttons::YesNoOnly, Icon::None, answer);
    }
};

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(kuru::Answer)

class TestQuestionCycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextQuestionShowsTheDrawnWord();
    void drawSkipsWordsNotWaiting();
    void answerMovesLevel_data();
    void answerMovesLevel();
    void passEndsAfterTenthSettledWord_data();
    void passEndsAfterTenthSettledWord();
    void levelFilter_data();
    void levelFilter();
    void achievementRate_data();
    void achievementRate();
    void resetAllLevels_data();
    void resetAllLevels();
    void shuffleStartsNewPassAndRepaints();
    void exhaustedPassEndsInsteadOfDrawingForEver();
    void counterText_data();
    void counterText();
    void copyTexts();
    void chosenRangeIsStored_data();
    void chosenRangeIsStored();
    void anOpeningAsksTheWholeDeckAndKeepsItsRate();
};

void TestQuestionCycle::nextQuestionShowsTheDrawnWord()
{
    Rig rig;
    for (int i = 1; i <= 5; ++i)
        rig.data.Levels[i] = 1;
    rig.data.Levels[3] = 4;
    rig.data.Answered = 2;
    rig.data.Excluded = 1;
    rig.showWord(3);

    test::DrillViewState shown;
    shown.counter = QStringLiteral(" 2/ 9");
    shown.inQuestionState = true;
    shown.achievement = 40;
    shown.achievementToolTip = QStringLiteral("達成率40%");
    shown.question = QStringLiteral("w3");
    shown.answer = QStringLiteral("????");
    shown.lampsLit = 4;
    shown.questionsShown = 1;
    QCOMPARE(rig.view.state(), shown);
    QCOMPARE(rig.view.order, (QStringList { QStringLiteral("question state"), QStringLiteral("lines") }));
    QCOMPARE(rig.settings.Achievement, qint16(40));
    QVERIFY(!rig.data.Pending[3]);
    QCOMPARE(rig.tk.pendingRandoms(), 0);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

void TestQuestionCycle::drawSkipsWordsNotWaiting()
{
    Rig rig;
    rig.data.Pending[7] = false;
    rig.data.Pending[2] = false;
    rig.queueDraws({ 7, 2, 7, 9 });
    rig.cycle.NextQuestion();
    QCOMPARE(rig.data.CurrentIndex, qint16(9));
    QCOMPARE(rig.tk.pendingRandoms(), 0);

    // A word answered NO waits again, so the very next draw may bring it back.
    rig.queueDraws({ 9 });
    rig.cycle.AnswerNo();
    QCOMPARE(rig.data.CurrentIndex, qint16(9));
    QCOMPARE(rig.view.question, QStringLiteral("w9"));
    QCOMPARE(rig.view.answer, QStringLiteral("????"));
    QCOMPARE(rig.view.questionsShown, 2);
}

void TestQuestionCycle::answerMovesLevel_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<bool>("autoMode");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("answered"); // Answered after the operation, from 0
    // The lamps on screen afterwards. An operation that draws the next word shows that word's
    // level (word 4 is at 2); the caution's own painting of five is covered by it in the same
    // handler, before anything could show it.
    QTest::addColumn<int>("lamps");

    QTest::newRow("auto yes 3") << Op::Yes << true << 3 << 2 << 1 << 2;
    QTest::newRow("auto yes 1 stays") << Op::Yes << true << 1 << 1 << 1 << 2;
    QTest::newRow("auto yes 7 is not pulled back") << Op::Yes << true << 7 << 6 << 1 << 2;
    QTest::newRow("auto no 3") << Op::No << true << 3 << 4 << 0 << 2;
    QTest::newRow("auto no 5 stays") << Op::No << true << 5 << 5 << 0 << 2;
    QTest::newRow("auto no -1 is not pulled back") << Op::No << true << -1 << 0 << 0 << 2;
    QTest::newRow("manual yes") << Op::Yes << false << 3 << 3 << 1 << 2;
    QTest::newRow("manual no") << Op::No << false << 3 << 3 << 0 << 2;
    QTest::newRow("manual yes pulls 0 back") << Op::Yes << false << 0 << 1 << 1 << 2;
    QTest::newRow("manual no pulls 6 back") << Op::No << false << 6 << 5 << 0 << 2;
    QTest::newRow("skip keeps level") << Op::Skip << true << 3 << 3 << 1 << 2;
    QTest::newRow("caution") << Op::Caution << true << 1 << 5 << 0 << 2;
    QTest::newRow("raise 3") << Op::Raise << false << 3 << 4 << 0 << 4;
    QTest::newRow("raise 5 stays") << Op::Raise << false << 5 << 5 << 0 << 5;
    QTest::newRow("lower 1 stays") << Op::Lower << false << 1 << 1 << 0 << 1;
    QTest::newRow("lower 0 is not pulled back") << Op::Lower << false << 0 << -1 << 0 << 0;
    QTest::newRow("lower 9 lights all") << Op::Lower << false << 9 << 8 << 0 << 5;
}

void TestQuestionCycle::answerMovesLevel()
{
    QFETCH(Op, op);
    QFETCH(bool, autoMode);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, answered);
    QFETCH(int, lamps);

    Rig rig;
    rig.data.AutoMode = autoMode;
    rig.showWord(3);
    rig.data.Levels[3] = qint16(before);

    const bool drawsNext = op == Op::Yes || op == Op::No || op == Op::Skip || op == Op::Caution;
    if (drawsNext)
        rig.queueDraws({ 4 });
    rig.run(op);

    QCOMPARE(rig.data.Levels[3], qint16(after));
    QCOMPARE(rig.data.Answered, qint16(answered));
    // NO and caution leave the word waiting; YES and skip settle it.
    QCOMPARE(rig.data.Pending[3], op == Op::No || op == Op::Caution);
    QCOMPARE(rig.view.lampsLit, lamps);
    QCOMPARE(rig.data.CurrentIndex, qint16(drawsNext ? 4 : 3));
    QCOMPARE(rig.view.question, drawsNext ? QStringLiteral("w4") : QStringLiteral("w3"));
    QCOMPARE(rig.view.questionsShown, drawsNext ? 2 : 1);
    QCOMPARE(rig.tk.pendingRandoms(), 0);
}

void TestQuestionCycle::passEndsAfterTenthSettledWord_data()
{
    QTest::addColumn<Answer>("again");
    QTest::newRow("yes") << Answer::Yes;
    QTest::newRow("no") << Answer::No;
}

void TestQuestionCycle::passEndsAfterTenthSettledWord()
{
    QFETCH(Answer, again);
    Rig rig;
    int ended = 0;
    rig.view.onEndDrill = [&] { ++ended; };
    rig.showWord(1);

    // Words 1 to 10 in turn; NO and caution on the way put a word back without counting it.
    const QList<QPair<Op, int>> script
        = { { Op::Yes, 2 }, { Op::No, 2 }, { Op::Skip, 3 }, { Op::Caution, 3 }, { Op::Yes, 4 }, { Op::Yes, 5 },
              { Op::Yes, 6 }, { Op::Skip, 7 }, { Op::No, 8 }, { Op::Yes, 7 }, { Op::Yes, 9 }, { Op::Yes, 10 } };
    for (const auto& [op, next] : script) {
        rig.queueDraws({ next });
        rig.run(op);
        QCOMPARE(rig.data.CurrentIndex, qint16(next));
    }
    QCOMPARE(rig.data.Answered, qint16(9));
    QCOMPARE(rig.tk.pendingDialogs(), 0);

    // The tenth settled word: the prompt comes before any further draw.
    rig.expectPassEnd(again);
    const test::DrillViewState before = rig.view.state();
    if (again == Answer::Yes)
        rig.queueDraws({ 6 });
    rig.cycle.AnswerYes();
    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QCOMPARE(rig.tk.pendingRandoms(), 0);

    if (again == Answer::Yes) {
        QCOMPARE(ended, 0);
        QCOMPARE(rig.data.Answered, qint16(0));
        QCOMPARE(rig.view.counter, QStringLiteral(" 0/ 10"));
        QCOMPARE(rig.data.CurrentIndex, qint16(6));
        QCOMPARE(rig.view.question, QStringLiteral("w6"));
        QVERIFY(!rig.view.drillEnded);
        for (int i = 0; i <= 10; ++i)
            QCOMPARE(rig.data.Pending[i], i != 6);
    } else {
        QCOMPARE(ended, 1);
        // The drill ends with nothing drawn or painted after the prompt.
        test::DrillViewState after = before;
        after.drillEnded = true;
        QCOMPARE(rig.view.state(), after);
    }
}

void TestQuestionCycle::levelFilter_data()
{
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<int>("rangeEnd");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<int>>("lowWords"); // indices at level 1; the rest are at 4
    QTest::addColumn<int>("excluded");
    QTest::addColumn<bool>("nothingQualifies");

    QTest::newRow("record 0 counts") << 10 << 10 << 3 << QList<int> { 2, 5 } << 3 << false;
    QTest::newRow("one word left") << 10 << 10 << 3 << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8 } << 9 << false;
    QTest::newRow("every word out") << 10 << 10 << 5 << QList<int> {} << 0 << true;
    QTest::newRow("at most one of 0..10 kept")
        << 100 << 10 << 3 << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 } << 0 << true;
    QTest::newRow("words past the range do not count") << 100 << 10 << 3 << QList<int> { 1, 50, 60 } << 2 << false;
}

void TestQuestionCycle::levelFilter()
{
    QFETCH(int, lastIndex);
    QFETCH(int, rangeEnd);
    QFETCH(int, threshold);
    QFETCH(QList<int>, lowWords);
    QFETCH(int, excluded);
    QFETCH(bool, nothingQualifies);

    Rig rig(lastIndex, rangeEnd);
    for (int i = 0; i <= lastIndex; ++i)
        rig.data.Levels[i] = 4;
    rig.data.Levels[0] = 2; // record 0 is never asked but is filtered like any word
    for (int i : lowWords)
        rig.data.Levels[i] = 1;
    rig.settings.FilterOn = true;
    rig.settings.LevelThreshold = qint16(threshold);
    rig.data.Answered = 4;
    for (int i = 0; i <= lastIndex; ++i)
        rig.data.Pending[i] = false;
    if (nothingQualifies)
        rig.tk.expectMessage(QStringLiteral("該当する問題がありません。"), QStringLiteral("範囲の設定"), Buttons::Ok,
            Icon::None, Answer::Ok);

    rig.cycle.ResetPass();

    QCOMPARE(rig.data.Excluded, qint16(excluded));
    QCOMPARE(rig.data.Answered, qint16(0));
    QCOMPARE(rig.settings.FilterOn, !nothingQualifies);
    for (int i = 0; i <= lastIndex; ++i) {
        const bool filteredOut = !nothingQualifies && i <= rangeEnd && rig.data.Levels[i] < threshold;
        QVERIFY2(rig.data.Pending[i] == !filteredOut, qPrintable(QString::number(i)));
    }
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

void TestQuestionCycle::achievementRate_data()
{
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QList<int>>("known"); // indices at level 1
    QTest::addColumn<int>("rate");

    QTest::newRow("half") << 10 << QList<int> { 1, 2, 3, 4, 5 } << 50;
    QTest::newRow("all asked words") << 10 << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } << 100;
    QTest::newRow("integer part, never rounded up") << 3 << QList<int> { 1, 2 } << 66;
    QTest::newRow("record 0 too") << 10 << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } << 110;
    QTest::newRow("only record 0") << 10 << QList<int> { 0 } << 10;
    QTest::newRow("none") << 10 << QList<int> {} << 0;
}

void TestQuestionCycle::achievementRate()
{
    QFETCH(int, lastIndex);
    QFETCH(QList<int>, known);
    QFETCH(int, rate);

    Rig rig(lastIndex, lastIndex);
    rig.data.Levels[lastIndex + 1] = 1; // past LastIndex: never counted
    rig.data.Levels[1] = 0; // only exactly 1 counts
    for (int i : known)
        rig.data.Levels[i] = 1;
    QCOMPARE(rig.cycle.AchievementRate(), qint16(rate));
}

void TestQuestionCycle::resetAllLevels_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("yes") << Answer::Yes;
    QTest::newRow("no") << Answer::No;
}

void TestQuestionCycle::resetAllLevels()
{
    QFETCH(Answer, answer);
    Rig rig;
    for (int i = 0; i <= 10; ++i)
        rig.data.Levels[i] = qint16(i % 5 + 1);
    rig.data.Levels[11] = 1;
    rig.showWord(4);
    rig.data.Answered = 3;
    const test::DrillViewState before = rig.view.state();

    rig.tk.expectMessage(QStringLiteral("問題の初期化をしますか？"), QStringLiteral("問題の初期化"), Buttons::YesNo,
        Icon::Question, answer);
    if (answer == Answer::Yes)
        rig.queueDraws({ 8 });
    rig.cycle.ResetAllLevels();

    QCOMPARE(rig.tk.pendingDialogs(), 0);
    QCOMPARE(rig.tk.pendingRandoms(), 0);
    if (answer == Answer::Yes) {
        for (int i = 0; i <= 10; ++i)
            QCOMPARE(rig.data.Levels[i], qint16(2));
        QCOMPARE(rig.data.Levels[11], qint16(1));
        QCOMPARE(rig.data.Answered, qint16(0));
        QCOMPARE(rig.data.CurrentIndex, qint16(8));
        QCOMPARE(rig.settings.Achievement, qint16(0));
        QCOMPARE(rig.view.counter, QStringLiteral(" 0/ 10"));
        QCOMPARE(rig.view.achievement, qint16(0));
        QCOMPARE(rig.view.question, QStringLiteral("w8"));
        QCOMPARE(rig.view.lampsLit, 2);
    } else {
        QCOMPARE(rig.data.Levels[0], qint16(1));
        QCOMPARE(rig.data.Levels[4], qint16(5));
        QCOMPARE(rig.data.Answered, qint16(3));
        QCOMPARE(rig.view.state(), before);
    }
}

void TestQuestionCycle::shuffleStartsNewPassAndRepaints()
{
    Rig rig;
    rig.showWord(2);
    rig.data.Answered = 5;
    rig.data.Pending[7] = false;
    rig.view.order.clear();
    rig.queueDraws({ 7 });
    rig.cycle.ShuffleQuestions();

    QCOMPARE(rig.data.CurrentIndex, qint16(7));
    QCOMPARE(rig.data.Answered, qint16(0));
    QVERIFY(rig.data.Pending[2]);
    QCOMPARE(rig.view.counter, QStringLiteral(" 0/ 10"));
    QCOMPARE(rig.view.question, QStringLiteral("w7"));
    QCOMPARE(rig.view.repaints, 1);
    QCOMPARE(rig.view.order,
        (QStringList { QStringLiteral("question state"), QStringLiteral("lines"), QStringLiteral("repaint") }));
}

void TestQuestionCycle::exhaustedPassEndsInsteadOfDrawingForEver()
{
    Rig rig;
    for (int i = 1; i <= 10; ++i)
        rig.data.Pending[i] = false;
    rig.data.Answered = 3;
    rig.expectPassEnd(Answer::Yes);
    rig.queueDraws({ 5 });
    rig.cycle.NextQuestion();
    QCOMPARE(rig.data.CurrentIndex, qint16(5));
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

void TestQuestionCycle::counterText_data()
{
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("rangeEnd");
    QTest::addColumn<int>("excluded");
    QTest::addColumn<QString>("text");

    QTest::newRow("pass start") << 0 << 20 << 0 << QStringLiteral(" 0/ 20");
    QTest::newRow("three settled, five filtered") << 3 << 20 << 5 << QStringLiteral(" 3/ 15");
    QTest::newRow("negative total") << 0 << 2 << 3 << QStringLiteral(" 0/-1");
}

void TestQuestionCycle::counterText()
{
    QFETCH(int, answered);
    QFETCH(int, rangeEnd);
    QFETCH(int, excluded);
    QFETCH(QString, text);
    DrillData data;
    DrillSettings settings;
    data.Answered = qint16(answered);
    data.Excluded = qint16(excluded);
    settings.RangeEnd = qint16(rangeEnd);
    QCOMPARE(drill::counterText(data, settings), text);
}

void TestQuestionCycle::copyTexts()
{
    Rig rig(5, 3);
    rig.data.Words[0] = QStringLiteral("apple");
    rig.data.Meanings[0] = QStringLiteral("りんご");
    rig.data.Levels[1] = 1;
    rig.data.Levels[2] = 3;
    rig.data.CurrentIndex = 0;
    QCOMPARE(copyWordText(rig.data), QStringLiteral("apple      りんご"));

    QCOMPARE(copyRangeText(rig.data, rig.settings),
        QStringLiteral(" 1   apple      りんご\r\n 2   w1      m1\r\n 3   w2      m2\r\n 4   w3      m3\r\n"));
    rig.settings.FilterOn = true;
    rig.settings.LevelThreshold = 2;
    QCOMPARE(copyRangeText(rig.data, rig.settings),
        QStringLiteral(" 1   apple      りんご\r\n 2   w2      m2\r\n 3   w3      m3\r\n"));
    rig.settings.LevelThreshold = 5;
    QCOMPARE(copyRangeText(rig.data, rig.settings), QString());
}

void TestQuestionCycle::chosenRangeIsStored_data()
{
    QTest::addColumn<int>("rangeEnd");
    QTest::addColumn<int>("threshold"); // 0: the whole range
    QTest::addColumn<bool>("filterOn");
    QTest::addColumn<int>("thresholdAfter");
    // The threshold not chosen stays, so the dialog offers it again.
    QTest::newRow("the whole range") << 6 << 0 << false << 3;
    QTest::newRow("by level") << 8 << 4 << true << 4;
    QTest::newRow("by level, the whole deck") << 10 << 2 << true << 2;
}

// The range dialog's choice goes into the shared record through the cycle; the pass under way is
// left as it is until the window begins a new one.
void TestQuestionCycle::chosenRangeIsStored()
{
    QFETCH(int, rangeEnd);
    QFETCH(int, threshold);
    QFETCH(bool, filterOn);
    QFETCH(int, thresholdAfter);
    Rig rig;
    rig.settings.LevelThreshold = 3;
    rig.settings.FilterOn = !filterOn;
    rig.data.Answered = 4;
    rig.data.Pending[2] = false;
    const auto pending = rig.data.Pending;

    rig.cycle.chooseRange(qint16(rangeEnd), threshold ? std::optional<qint16>(qint16(threshold)) : std::nullopt);

    QCOMPARE(int(rig.settings.RangeEnd), rangeEnd);
    QCOMPARE(rig.settings.FilterOn, filterOn);
    QCOMPARE(int(rig.settings.LevelThreshold), thresholdAfter);
    QCOMPARE(rig.data.Answered, qint16(4));
    QVERIFY(rig.data.Pending == pending);
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

// Whatever range the last opening chose, a new one asks every word of the deck; its end keeps the
// rate it ended with for the result window, and leaves no word on screen and no pass.
void TestQuestionCycle::anOpeningAsksTheWholeDeckAndKeepsItsRate()
{
    Rig rig(10, 4);
    rig.settings.FilterOn = true;
    rig.settings.LevelThreshold = 4;
    rig.data.Answered = 3;
    for (int i = 0; i <= 10; ++i)
        rig.data.Pending[i] = false;

    rig.cycle.beginOpening();

    QCOMPARE(rig.settings.RangeEnd, qint16(10));
    QVERIFY(!rig.settings.FilterOn);
    QCOMPARE(rig.settings.LevelThreshold, qint16(2));
    QCOMPARE(rig.data.Answered, qint16(0));
    QCOMPARE(rig.data.Excluded, qint16(0));
    for (int i = 0; i <= 10; ++i)
        QVERIFY(rig.data.Pending[i]);

    for (int i : { 1, 2, 3, 4, 5 })
        rig.data.Levels[i] = 1;
    rig.showWord(7);
    QCOMPARE(rig.settings.Achievement, qint16(50));
    rig.data.Levels[7] = 1; // the last answer, after the last question's rate
    rig.cycle.endOpening();
    QCOMPARE(rig.settings.Achievement, qint16(60));
    QCOMPARE(rig.data.CurrentIndex, qint16(0));
    QCOMPARE(rig.data.Answered, qint16(0));
    QCOMPARE(rig.tk.pendingDialogs(), 0);
}

QTEST_GUILESS_MAIN(TestQuestionCycle)
#include "tst_question_cycle.moc"
