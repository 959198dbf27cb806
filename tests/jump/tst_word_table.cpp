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
using namespace Qt::StringLiterals;

namespace {

struct FakeView : WordTableView {
    QString caption;
    QString word;
    QString choices[3];
    int captions = 0;
    int words = 0;
    void showCaption(const QString& text) override { caption = text; ++captions; }
    void showWord(const QString& text) override { word = text; ++words; }
    void showChoice(int position, const QString& meaning) override { choices[position] = meaning; }
};

// Writes a word list of "word,meaning" pairs as Shift_JIS records ending in CR LF.
void writeList(const QString& name, const QList<QPair<QString, QString>>& records)
{
    QString text;
    for (const auto& [word, meaning] : records)
        text += word + u',' + meaning + u"\r\n"_s;
    test::writeShiftJis(name, text);
}

const QList<QPair<QString, QString>> kFive = {
    {u"zero"_s, u"零"_s}, {u"apple"_s, u"りんご"_s}, {u"book"_s, u"本"_s}, {u"cat"_s, u"猫"_s}, {u"dog"_s, u"犬"_s}};

// Random numbers that pick a record k of 1 to LastIndex = 4, and a position p of 0 to 2.
double pick(int k) { return (k - 1) / 4.0; }
double at(int p) { return p / 3.0 + 0.01; }

}  // namespace

class TestWordTable : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void loadsEveryRecordAsUnasked()
    {
        test::writeShiftJis(u"Unit1.csv"_s, u"zero,零\r\napple,\"りんご, 林檎\"\r\nbook,本\r\n"_s);
        WordTable table;
        table.Unasked[1] = u"False"_s;
        table.LoadWords(u"Unit1"_s);
        QCOMPARE(table.LastIndex, qint16(2));
        QCOMPARE(table.CurrentIndex, qint16(2));
        QCOMPARE(table.Words[0], u"zero"_s);
        QCOMPARE(table.Meanings[1], u"りんご, 林檎"_s);
        QCOMPARE(table.Words[2], u"book"_s);
        for (int i = 0; i <= 2; ++i)
            QCOMPARE(table.Unasked[i], u"True"_s);
    }

    void holdsAtMost501Records_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("failureNumber");
        QTest::newRow("501 fit") << 501 << 0;
        QTest::newRow("502 do not") << 502 << failure::SubscriptRange;
    }
    void holdsAtMost501Records()
    {
        QFETCH(int, records);
        QFETCH(int, failureNumber);
        QString text;
        for (int i = 0; i < records; ++i)
            text += u"w%1,m%1\r\n"_s.arg(i);
        test::writeShiftJis(u"Big.csv"_s, text);
        WordTable table;
        int thrown = 0;
        try {
            table.LoadWords(u"Big"_s);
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
        QTest::addColumn<QString>("contents");   // empty: no file at all
        QTest::addColumn<int>("readFault");      // the n-th read fails with 71
        QTest::addColumn<QString>("message");    // empty: the game may start

        const QString fourDifferent = u"a,零\r\nb,一\r\nc,二\r\nd,三\r\n"_s;
        const QString cannotAsk = u"この問題では出題できません（意味の違う単語が３つ以上必要です）。"_s;
        const QString badName = u"この問題名はファイル名に使えません。"_s;
        QTest::newRow("four different") << u"Unit"_s << fourDifferent << 0 << QString();
        QTest::newRow("missing") << u"Unit"_s << QString() << 0 << u"問題ファイル「Unit.csv」が見つかりません。"_s;
        QTest::newRow("unreadable") << u"Unit"_s << fourDifferent << 3
                                    << u"問題ファイル「Unit.csv」を読み込めません（エラー番号 71）。"_s;
        QTest::newRow("one record") << u"Unit"_s << u"a,零\r\n"_s << 0 << cannotAsk;
        QTest::newRow("two records") << u"Unit"_s << u"a,零\r\nb,一\r\n"_s << 0 << cannotAsk;
        QTest::newRow("record 0 is the third meaning")
            << u"Unit"_s << u"a,零\r\nb,一\r\nc,二\r\nd,一\r\n"_s << 0 << cannotAsk;
        QTest::newRow("case makes a difference") << u"Unit"_s << u"a,x\r\nb,Go\r\nc,go\r\nd,GO\r\n"_s << 0 << QString();
        QTest::newRow("parent folder") << u"../Unit"_s << fourDifferent << 0 << badName;
        QTest::newRow("two dots alone") << u".."_s << fourDifferent << 0 << badName;
        QTest::newRow("two dots inside") << u"Lesson 1..5"_s << fourDifferent << 0 << QString();
        QTest::newRow("leading dots") << u"..Unit"_s << fourDifferent << 0 << QString();
        QTest::newRow("too long") << QString(78, u'語') << fourDifferent << 0 << badName;
        QTest::newRow("slash") << u"sub/Unit"_s << fourDifferent << 0 << badName;
        QTest::newRow("backslash") << u"sub\\Unit"_s << fourDifferent << 0 << badName;
        QTest::newRow("control character") << u"Un\nit"_s << fourDifferent << 0 << badName;
        QTest::newRow("embedded files") << u":/jump/Unit"_s << fourDifferent << 0 << badName;
    }
    void refusesListsThatCannotGiveAQuestion()
    {
        QFETCH(QString, setName);
        QFETCH(QString, contents);
        QFETCH(int, readFault);
        QFETCH(QString, message);
        QDir().mkdir(u"sub"_s);
        if (!contents.isEmpty())
            test::writeShiftJis(setName.section(u'/', -1).section(u'\\', -1) + u".csv"_s, contents);
        if (readFault)
            FileFaults::failAt(FileOp::Read, readFault, failure::DiskNotReady);
        WordTable table;
        QCOMPARE(table.prepare(setName), message);
        if (message.contains(u"ファイル名"_s))
            QCOMPARE(FileFaults::count(FileOp::Open), 0);
    }

    void laysOutTheRightMeaningAtItsPosition_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("p");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("top") << 0 << 0 << u"Your score   0 point"_s << QStringList{u"りんご"_s, u"猫"_s, u"犬"_s};
        QTest::newRow("middle") << 301 << 1 << u"Your score   301 point"_s
                                << QStringList{u"猫"_s, u"りんご"_s, u"犬"_s};
        QTest::newRow("bottom") << -5 << 2 << u"Your score   -5 point"_s << QStringList{u"猫"_s, u"犬"_s, u"りんご"_s};
    }
    void laysOutTheRightMeaningAtItsPosition()
    {
        QFETCH(int, score);
        QFETCH(int, p);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        writeList(u"Unit.csv"_s, kFive);
        WordTable table;
        table.LoadWords(u"Unit"_s);
        test::ScriptedToolkit toolkit;
        // word, position, first wrong meaning, second wrong meaning
        toolkit.queueRandom({pick(1), at(p), pick(3), pick(4)});
        FakeView view;
        table.NextQuestion(toolkit, score, view);
        QCOMPARE(toolkit.pendingRandoms(), 0);
        QCOMPARE(view.caption, caption);
        QCOMPARE(view.word, u"apple"_s);
        QCOMPARE(table.CurrentIndex, qint16(1));
        QCOMPARE(table.CorrectPos, qint16(p));
        QCOMPARE(QStringList(std::begin(view.choices), std::end(view.choices)), labels);
        QCOMPARE(table.Unasked[1], u"False"_s);
        QCOMPARE(table.Unasked[2], u"True"_s);
    }

    void discardsAQuestionWithEqualMeanings_data()
    {
        QTest::addColumn<int>("first");    // the wrong meanings drawn for the discarded question
        QTest::addColumn<int>("second");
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
        records[4].second = records[1].second;   // dog means りんご as well
        writeList(u"Unit.csv"_s, records);
        WordTable table;
        table.LoadWords(u"Unit"_s);
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({pick(1), at(2), pick(first), pick(second)});   // apple, discarded
        toolkit.queueRandom({pick(3), at(1), pick(2), pick(1)});            // cat, shown
        FakeView view;
        table.NextQuestion(toolkit, 100, view);
        QCOMPARE(toolkit.pendingRandoms(), 0);
        QCOMPARE(view.captions, 2);
        QCOMPARE(view.caption, u"Your score   100 point"_s);
        QCOMPARE(view.word, u"cat"_s);
        QCOMPARE(table.CurrentIndex, qint16(3));
        QCOMPARE(table.CorrectPos, qint16(1));
        QCOMPARE(QStringList(std::begin(view.choices), std::end(view.choices)),
                 (QStringList{u"本"_s, u"猫"_s, u"りんご"_s}));
        QCOMPARE(table.Unasked[1], u"True"_s);
        QCOMPARE(table.Unasked[3], u"False"_s);
    }

    void drawsAgainUntilAnUnaskedWordComesUp()
    {
        writeList(u"Unit.csv"_s, kFive);
        WordTable table;
        table.LoadWords(u"Unit"_s);
        table.Unasked[2] = u"False"_s;
        table.Unasked[3] = u"False"_s;
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({pick(2), pick(3), pick(2), pick(4), at(0), pick(1), pick(2)});
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(toolkit.pendingRandoms(), 0);
        QCOMPARE(view.word, u"dog"_s);
        QCOMPARE(view.choices[0], u"犬"_s);
        QCOMPARE(view.words, 1);
    }

    void meaningsDifferingInCaseStandSideBySide()
    {
        writeList(u"Unit.csv"_s, {{u"x"_s, u"x"_s}, {u"a"_s, u"go"_s}, {u"b"_s, u"Go"_s}, {u"c"_s, u"GO"_s}});
        WordTable table;
        table.LoadWords(u"Unit"_s);
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({0.0, 0.0, 0.4, 0.7});
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(QStringList(std::begin(view.choices), std::end(view.choices)),
                 (QStringList{u"go"_s, u"Go"_s, u"GO"_s}));
    }

    // Over many questions: record 0 never appears, each round asks every word exactly once, and a new
    // round begins only once the last one is complete.
    void asksEveryWordOncePerRound()
    {
        QString text = u"zero,零\r\n"_s;
        for (int i = 1; i <= 7; ++i)
            text += u"w%1,m%1\r\n"_s.arg(i);
        text += u"w8,m1\r\n"_s;   // a shared meaning, so some layouts are discarded
        test::writeShiftJis(u"Unit.csv"_s, text);
        WordTable table;
        table.LoadWords(u"Unit"_s);
        test::ScriptedToolkit toolkit;
        std::mt19937 generator(12345);
        toolkit.randomFallback = [&] { return std::generate_canonical<double, 32>(generator); };
        FakeView view;
        QSet<QString> round;
        for (int question = 0; question < 8 * 25; ++question) {
            table.NextQuestion(toolkit, 0, view);
            const int k = table.CurrentIndex;
            QVERIFY(k >= 1 && k <= 8);
            QVERIFY2(!round.contains(view.word), qPrintable(view.word));
            round.insert(view.word);
            if (round.size() == 8)
                round.clear();
            QCOMPARE(view.choices[table.CorrectPos], table.Meanings[k]);
            QSet<QString> shown(std::begin(view.choices), std::end(view.choices));
            QCOMPARE(shown.size(), 3);
            QVERIFY(!shown.contains(u"零"_s));
        }
        QVERIFY(round.isEmpty());
        QVERIFY(toolkit.failure.isEmpty());
    }

    void renewalStartsANewRoundWithRecordZero()
    {
        writeList(u"Unit.csv"_s, kFive);
        WordTable table;
        table.LoadWords(u"Unit"_s);
        for (int i = 0; i <= 4; ++i)
            table.Unasked[i] = u"False"_s;
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({pick(3), at(0), pick(1), pick(2)});
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(view.word, u"cat"_s);
        const QStringList expected{u"True"_s, u"True"_s, u"True"_s, u"False"_s, u"True"_s};
        QCOMPARE(QStringList(table.Unasked.begin(), table.Unasked.begin() + 5), expected);
    }

    void shorterListNeverReachesTheOldEntries()
    {
        QString longer;
        for (int i = 0; i <= 9; ++i)
            longer += u"old%1,古%1\r\n"_s.arg(i);
        test::writeShiftJis(u"Long.csv"_s, longer);
        writeList(u"Short.csv"_s, kFive);
        WordTable table;
        table.LoadWords(u"Long"_s);
        table.LoadWords(u"Short"_s);
        QCOMPARE(table.LastIndex, qint16(4));
        QCOMPARE(table.Words[9], u"old9"_s);
        test::ScriptedToolkit toolkit;
        toolkit.queueRandom({0.9999, 0.5, 0.0, 0.26});   // the highest draw takes the short list's last word
        std::mt19937 generator(7);
        toolkit.randomFallback = [&] { return std::generate_canonical<double, 32>(generator); };
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(view.word, u"dog"_s);
        for (int question = 0; question < 40; ++question) {
            table.NextQuestion(toolkit, 0, view);
            QVERIFY(table.CurrentIndex >= 1 && table.CurrentIndex <= 4);
            for (const QString& choice : view.choices)
                QVERIFY2(!choice.startsWith(u"古"_s), qPrintable(choice));
        }
    }

    void aListThatCannotGiveAQuestionDrawsNothing()
    {
        writeList(u"Unit.csv"_s, {{u"a"_s, u"零"_s}, {u"b"_s, u"一"_s}, {u"c"_s, u"一"_s}, {u"d"_s, u"二"_s}});
        WordTable table;
        table.LoadWords(u"Unit"_s);
        test::ScriptedToolkit toolkit;   // no random numbers: any draw would fail the test
        FakeView view;
        table.NextQuestion(toolkit, 0, view);
        QCOMPARE(view.words, 0);
        QVERIFY(toolkit.failure.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWordTable)
#include "tst_word_table.moc"
