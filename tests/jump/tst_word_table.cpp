// The game's word table: loading a word list, refusing lists that cannot give a question, and the
// three-choice draw with its order of random numbers, discards and rounds.
#include "records.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "word_table.h"

#include <QSet>
#include <QTest>

#include <memory>
#include <random>

using namespace kuru;
using namespace kuru::jump;

namespace {

// Records the last caption, word and choices, and counts captions and words, so a test can tell
// how many layouts were begun and how many words were shown.
struct FakeView : WordTableView {
    QString caption;
    QString word;
    QString choices[3];
    int captions = 0;
    int words = 0;
    void showCaption(const QString& text) override
    {
        caption = text;
        ++captions;
    }
    void showWord(const QString& text) override
    {
        word = text;
        ++words;
    }
    // position indexes choices directly, so the view expects 0 to 2.
    void showChoice(int position, const QString& meaning) override { choices[position] = meaning; }
};

// Writes a word list of "word,meaning" pairs as Shift_JIS records ending in CR LF.
void writeList(const QString& name, const QList<QPair<QString, QString>>& records)
{
    // Fields are joined as given, with no quoting, so the records written here contain no commas
    // or quotes.
    QString text;
    for (const auto& [word, meaning] : records)
        text += word + u',' + meaning + QStringLiteral("\r\n");
    test::writeShiftJis(name, text);
}

// Record 0 is never asked, so questions come from records 1 to 4 and LastIndex is 4.
const QList<QPair<QString, QString>> kFive = { { QStringLiteral("zero"), QStringLiteral("零") },
    { QStringLiteral("apple"), QStringLiteral("りんご") }, { QStringLiteral("book"), QStringLiteral("本") },
    { QStringLiteral("cat"), QStringLiteral("猫") }, { QStringLiteral("dog"), QStringLiteral("犬") } };

// Random numbers that pick a record k of 1 to LastIndex = 4, and a position p of 0 to 2.
double pick(int k)
{
    // Each k gets the lower edge of its quarter of [0, 1): pick(1) = 0, pick(3) = 0.5, pick(4) =
    // 0.75.
    return (k - 1) / 4.0;
}
double at(int p)
{
    // Sits just above the lower edge of the p-th third, for example at(1) = 0.3433, so the value
    // stays clear of the boundary with the previous third.
    return p / 3.0 + 0.01;
}

} // namespace

class TestWordTable : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    // The quoted meaning keeps its comma and loses its quotes. LastIndex is the zero-based last
    // index, 2 for three records. The Unasked[1] preset to False is reset to True, so loading
    // starts a new round.
    void loadsEveryRecordAsUnasked()
    {
        test::writeShiftJis(
            QStringLiteral("Unit1.csv"), QStringLiteral("zero,零\r\napple,\"りんご, 林檎\"\r\nbook,本\r\n"));
        WordTable table;
        table.Unasked[1] = QStringLiteral("False");
        table.LoadWords(QStringLiteral("Unit1"));
        QCOMPARE(table.LastIndex, qint16(2));
        QCOMPARE(table.CurrentIndex, qint16(2));
        QCOMPARE(table.Words[0], QStringLiteral("zero"));
        QCOMPARE(table.Meanings[1], QStringLiteral("りんご, 林檎"));
        QCOMPARE(table.Words[2], QStringLiteral("book"));
        for (int i = 0; i <= 2; ++i)
            QCOMPARE(table.Unasked[i], QStringLiteral("True"));
    }

    void holdsAtMost501Records_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("failureNumber");
        // 501 records fill indices 0 to 500; a 502nd raises SubscriptRange as a FileFailure.
        QTest::newRow("501 fit") << 501 << 0;
        QTest::newRow("502 do not") << 502 << failure::SubscriptRange;
    }
    void holdsAtMost501Records()
    {
        QFETCH(int, records);
        QFETCH(int, failureNumber);
        QString text;
        for (int i = 0; i < records; ++i)
            text += QStringLiteral("w%1,m%1\r\n").arg(i);
        test::writeShiftJis(QStringLiteral("Big.csv"), text);
        WordTable table;
        // Stays 0 when LoadWords throws nothing, which is what the "501 fit" row expects.
        int thrown = 0;
        try {
            table.LoadWords(QStringLiteral("Big"));
        } catch (const FileFailure& f) {
            thrown = f.number;
        }
        QCOMPARE(thrown, failureNumber);
        if (!failureNumber)
            QCOMPARE(table.LastIndex, qint16(500));
    }

    void refusesListsThatCannotGiveAQuestion_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QString>("contents"); // empty: no file at all
        QTest::addColumn<int>("readFault"); // the n-th read fails with 71
        QTest::addColumn<QString>("message"); // empty: the game may start

        // Four records whose meanings for records 1 to 3 all differ, the smallest list the rows
        // here accept.
        const QString fourDifferent = QStringLiteral("a,零\r\nb,一\r\nc,二\r\nd,三\r\n");
        const QString cannotAsk = QStringLiteral("この問題では出題できません（意味の違う単語が３つ以上必要です）。");
        const QString unfit = QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、"
                                             "「.」「..」だけ、先頭が「:」）のため使えません。");
        const QString tooLong = QStringLiteral("問題名「%1」は、長すぎてファイル名にできないため使えません。"
                                               "名前は全角で77文字（半角で233文字）までにしてください。");
        QTest::newRow("four different") << QStringLiteral("Unit") << fourDifferent << 0 << QString();
        QTest::newRow("missing") << QStringLiteral("Unit") << QString() << 0
                                 << QStringLiteral("問題ファイル「Unit.csv」が見つかりません。");
        QTest::newRow("unreadable") << QStringLiteral("Unit") << fourDifferent << 3
                                    << QStringLiteral("問題ファイル「Unit.csv」を読み込めません（エラー番号 71）。");
        QTest::newRow("one record") << QStringLiteral("Unit") << QStringLiteral("a,零\r\n") << 0 << cannotAsk;
        QTest::newRow("two records") << QStringLiteral("Unit") << QStringLiteral("a,零\r\nb,一\r\n") << 0 << cannotAsk;
        // Record 0 is never asked, so records 1 to 3 offer only 一 and 二, two distinct meanings,
        // and the list is refused.
        QTest::newRow("record 0 is the third meaning")
            << QStringLiteral("Unit") << QStringLiteral("a,零\r\nb,一\r\nc,二\r\nd,一\r\n") << 0 << cannotAsk;
        // go, Go and GO count as three different meanings, so this list can give a question.
        QTest::newRow("case makes a difference")
            << QStringLiteral("Unit") << QStringLiteral("a,x\r\nb,Go\r\nc,go\r\nd,GO\r\n") << 0 << QString();
        QTest::newRow("parent folder") << QStringLiteral("../Unit") << fourDifferent << 0
                                       << unfit.arg(QStringLiteral("../Unit"));
        QTest::newRow("two dots alone") << QStringLiteral("..") << fourDifferent << 0
                                        << unfit.arg(QStringLiteral(".."));
        // Dots are refused only as "." or ".." alone, so a name that merely contains or starts
        // with ".." is accepted.
        QTest::newRow("two dots inside") << QStringLiteral("Lesson 1..5") << fourDifferent << 0 << QString();
        QTest::newRow("leading dots") << QStringLiteral("..Unit") << fourDifferent << 0 << QString();
        // 78 full-width characters is one over the 77 the message allows.
        QTest::newRow("too long") << QString(78, u'語') << fourDifferent << 0 << tooLong.arg(QString(78, u'語'));
        QTest::newRow("slash") << QStringLiteral("sub/Unit") << fourDifferent << 0
                               << unfit.arg(QStringLiteral("sub/Unit"));
        QTest::newRow("backslash") << QStringLiteral("sub\\Unit") << fourDifferent << 0
                                   << unfit.arg(QStringLiteral("sub\\Unit"));
        QTest::newRow("control character")
            << QStringLiteral("Un\nit") << fourDifferent << 0 << unfit.arg(QStringLiteral("Un\nit"));
        QTest::newRow("embedded files") << QStringLiteral(":/jump/Unit") << fourDifferent << 0
                                        << unfit.arg(QStringLiteral(":/jump/Unit"));
    }
    void refusesListsThatCannotGiveAQuestion()
    {
        QFETCH(QString, setName);
        QFETCH(QString, contents);
        QFETCH(int, readFault);
        QFETCH(QString, message);
        // The sub folder exists, so a refused "sub/Unit" is turned down by the name rule and not
        // because the folder is missing.
        QDir().mkdir(QStringLiteral("sub"));
        // Only the last path part is used for the file, so "sub/Unit", "sub\\Unit" and
        // ":/jump/Unit" all write Unit.csv in the work folder.
        if (!contents.isEmpty())
            test::writeShiftJis(setName.section(u'/', -1).section(u'\\', -1) + QStringLiteral(".csv"), contents);
        // The n-th read fails with DiskNotReady, which the message reports as error 71.
        if (readFault)
            FileFaults::failAt(FileOp::Read, readFault, failure::DiskNotReady);
        WordTable table;
        QCOMPARE(table.prepare(setName), message);
        // A name unfit for a file is refused before any file is opened.
        if (message.contains(QStringLiteral("ファイル名")))
            QCOMPARE(FileFaults::count(FileOp::Open), 0);
    }

    void laysOutTheRightMeaningAtItsPosition_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("p");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        // With pick(1) the word is apple, and its meaning りんご goes at p. The wrong meanings from
        // records 3 and 4 fill the other positions in order, so p = 1 gives 猫, りんご, 犬. A negative
        // score is shown as is.
        QTest::newRow("top") << 0 << 0 << QStringLiteral("Your score   0 point")
                             << QStringList { QStringLiteral("りんご"), QStringLiteral("猫"), QStringLiteral("犬") };
        QTest::newRow("middle") << 301 << 1 << QStringLiteral("Your score   301 point")
                                << QStringList { QStringLiteral("猫"), QStringLiteral("りんご"), QStringLiteral("犬") };
        QTest::newRow("bottom") << -5 << 2 << QStringLiteral("Your score   -5 point")
                                << QStringList { QStringLiteral("猫"), QStringLiteral("犬"), QStringLiteral("りんご") };
    }
    void laysOutTheRightMeaningAtItsPosition()
    {
        QFETCH(int, score);
        QFETCH(int, p);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        writeList(QStringLiteral("Unit.csv"), kFive);
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        test::ScriptedToolkit toolkit;
        // word, position, first wrong meaning, second wrong meaning
        toolkit.queueRandom({ pick(1), at(p), pick(3), pick(4) });
        FakeView view;
        table.NextQuestion(toolkit, score, view);
        // Exactly four draws are used: word, position and two wrong meanings.
        QCOMPARE(toolkit.pendingRandoms(), 0);
        QCOMPARE(view.caption, caption);
        QCOMPARE(view.word, QStringLiteral("apple"));
        QCOMPARE(table.CurrentIndex, qint16(1));
        QCOMPARE(table.CorrectPos, qint16(p));
        QCOMPARE(QStringList(std::begin(view.choices), std::end(view.choices)), labels);
        QCOMPARE(table.Unasked[1], QStringLiteral("False"));
        QCOMPARE(table.Unasked[2], QStringLiteral("True"));
    }

    void discardsAQuestionWithEqualMeanings_data()
    {
        QTest::addColumn<int>("first"); // the wrong meanings drawn for the discarded question
        QTest::addColumn<int>("second");
        // "first is its own" draws apple's own meaning; in "same text in another record" the draw
        // is dog, whose meaning is now also りんご.
        QTest::newRow("first is its own") << 1 << 3;
        QTest::newRow("both the same") << 3 << 3;
        QTest::newRow("second is its own") << 3 << 1;
        QTest::newRow("same text in another record") << 4 << 3;
    }
    void discardsAQuestionWithEqualMeanings()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QList<QPair<QString, QString>> records = kFive;
        records[4].second = records[1].second; // dog means りんご as well
        writeList(QStringLiteral("Unit.csv"), records);
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({ pick(1), at(2), pick(first), pick(second) }); // apple, discarded
        // After the discard, cat is drawn at position 1, with wrong meanings from book and apple:
        // 本, 猫, りんご.
        toolkit.queueRandom({ pick(3), at(1), pick(2), pick(1) }); // cat, shown
        FakeView view;
        table.NextQuestion(toolkit, 100, view);
        // Both queues are used up, so all four draws of the discarded layout are taken even when
        // the first wrong meaning already collides.
        QCOMPARE(toolkit.pendingRandoms(), 0);
        // The discarded layout still showed a caption, and apple stays unasked below.
        QCOMPARE(view.captions, 2);
        QCOMPARE(view.caption, QStringLiteral("Your score   100 point"));
        QCOMPARE(view.word, QStringLiteral("cat"));
        QCOMPARE(table.CurrentIndex, qint16(3));
        QCOMPARE(table.CorrectPos, qint16(1));
        QCOMPARE(QStringList(std::begin(view.choices), std::end(view.choices)),
            (QStringList { QStringLiteral("本"), QStringLiteral("猫"), QStringLiteral("りんご") }));
        QCOMPARE(table.Unasked[1], QStringLiteral("True"));
        QCOMPARE(table.Unasked[3], QStringLiteral("False"));
    }

    void drawsAgainUntilAnUnaskedWordComesUp()
    {
        writeList(QStringLiteral("Unit.csv"), kFive);
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        table.Unasked[2] = QStringLiteral("False");
        table.Unasked[3] = QStringLiteral("False");
        test::ScriptedToolkit toolkit;
        // pick(2), pick(3) and pick(2) again hit records already asked and are drawn again until
        // pick(4) gives dog. Then come position 0 and the wrong meanings of records 1 and 2, seven
        // draws in all.
        toolkit.queueRandom({ pick(2), pick(3), pick(2), pick(4), at(0), pick(1), pick(2) });
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(toolkit.pendingRandoms(), 0);
        QCOMPARE(view.word, QStringLiteral("dog"));
        QCOMPARE(view.choices[0], QStringLiteral("犬"));
        QCOMPARE(view.words, 1);
    }

    void meaningsDifferingInCaseStandSideBySide()
    {
        writeList(QStringLiteral("Unit.csv"),
            { { QStringLiteral("x"), QStringLiteral("x") }, { QStringLiteral("a"), QStringLiteral("go") },
                { QStringLiteral("b"), QStringLiteral("Go") }, { QStringLiteral("c"), QStringLiteral("GO") } });
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        test::ScriptedToolkit toolkit;
        // With LastIndex 3, these draws give word a, position 0, then records 2 and 3, showing go,
        // Go, GO with none discarded.
        toolkit.queueRandom({ 0.0, 0.0, 0.4, 0.7 });
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(QStringList(std::begin(view.choices), std::end(view.choices)),
            (QStringList { QStringLiteral("go"), QStringLiteral("Go"), QStringLiteral("GO") }));
    }

    // Over many questions: record 0 never appears, each round asks every word exactly once, and a new
    // round begins only once the last one is complete.
    void asksEveryWordOncePerRound()
    {
        QString text = QStringLiteral("zero,零\r\n");
        for (int i = 1; i <= 7; ++i)
            text += QStringLiteral("w%1,m%1\r\n").arg(i);
        // w8 shares m1 with w1, so some layouts are discarded.
        text += QStringLiteral("w8,m1\r\n"); // a shared meaning, so some layouts are discarded
        test::writeShiftJis(QStringLiteral("Unit.csv"), text);
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        test::ScriptedToolkit toolkit;
        // A fixed seed makes the fallback draws the same on every run once the queue is empty.
        std::mt19937 generator(12345);
        toolkit.randomFallback = [&] { return std::generate_canonical<double, 32>(generator); };
        FakeView view;
        QSet<QString> round;
        // 200 questions make exactly 25 rounds of 8 words, so round must be empty at the end.
        for (int question = 0; question < 8 * 25; ++question) {
            table.NextQuestion(toolkit, 0, view);
            const int k = table.CurrentIndex;
            QVERIFY(k >= 1 && k <= 8);
            QVERIFY2(!round.contains(view.word), qPrintable(view.word));
            round.insert(view.word);
            if (round.size() == 8)
                round.clear();
            // The correct meaning is at CorrectPos, and the three shown meanings differ.
            QCOMPARE(view.choices[table.CorrectPos], table.Meanings[k]);
            QSet<QString> shown(std::begin(view.choices), std::end(view.choices));
            QCOMPARE(shown.size(), 3);
            QVERIFY(!shown.contains(QStringLiteral("零")));
        }
        QVERIFY(round.isEmpty());
        // No step of the run recorded a failure in the toolkit.
        QVERIFY(toolkit.failure.isEmpty());
    }

    // With every record already asked, the next question starts a new round. Every flag, record
    // 0's included, goes back to True, and then the drawn word, cat, is marked asked.
    void renewalStartsANewRoundWithRecordZero()
    {
        writeList(QStringLiteral("Unit.csv"), kFive);
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        for (int i = 0; i <= 4; ++i)
            table.Unasked[i] = QStringLiteral("False");
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({ pick(3), at(0), pick(1), pick(2) });
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(view.word, QStringLiteral("cat"));
        const QStringList expected { QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("True"),
            QStringLiteral("False"), QStringLiteral("True") };
        QCOMPARE(QStringList(table.Unasked.begin(), table.Unasked.begin() + 5), expected);
    }

    void shorterListNeverReachesTheOldEntries()
    {
        QString longer;
        for (int i = 0; i <= 9; ++i)
            longer += QStringLiteral("old%1,古%1\r\n").arg(i);
        test::writeShiftJis(QStringLiteral("Long.csv"), longer);
        writeList(QStringLiteral("Short.csv"), kFive);
        WordTable table;
        table.LoadWords(QStringLiteral("Long"));
        // The shorter load leaves Words[5] to Words[9] holding the old entries, but LastIndex 4
        // bounds every draw.
        table.LoadWords(QStringLiteral("Short"));
        QCOMPARE(table.LastIndex, qint16(4));
        QCOMPARE(table.Words[9], QStringLiteral("old9"));
        test::ScriptedToolkit toolkit;
        // 0.9999 picks record 4, dog; 0.5 gives position 1; 0.0 and 0.26 give records 1 and 2.
        toolkit.queueRandom({ 0.9999, 0.5, 0.0, 0.26 }); // the highest draw takes the short list's last word
        std::mt19937 generator(7);
        toolkit.randomFallback = [&] { return std::generate_canonical<double, 32>(generator); };
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(view.word, QStringLiteral("dog"));
        for (int question = 0; question < 40; ++question) {
            table.NextQuestion(toolkit, 0, view);
            QVERIFY(table.CurrentIndex >= 1 && table.CurrentIndex <= 4);
            for (const QString& choice : view.choices)
                QVERIFY2(!choice.startsWith(QStringLiteral("古")), qPrintable(choice));
        }
    }

    void aListThatCannotGiveAQuestionDrawsNothing()
    {
        // Records 1 to 3 mean 一, 一 and 二, only two distinct meanings, so NextQuestion shows
        // nothing.
        writeList(QStringLiteral("Unit.csv"),
            { { QStringLiteral("a"), QStringLiteral("零") }, { QStringLiteral("b"), QStringLiteral("一") },
                { QStringLiteral("c"), QStringLiteral("一") }, { QStringLiteral("d"), QStringLiteral("二") } });
        WordTable table;
        table.LoadWords(QStringLiteral("Unit"));
        // No draws are queued and there is no fallback.
        test::ScriptedToolkit toolkit; // no random numbers: any draw would fail the test
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(view.words, 0);
        QVERIFY(toolkit.failure.isEmpty());
    }
};

// Runs without a GUI, since FakeView takes the place of the form.
QTEST_GUILESS_MAIN(TestWordTable)
#include "tst_word_table.moc"
