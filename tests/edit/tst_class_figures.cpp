// The figures of a class read from a folder made in each case: the set's hardest words in their
// fixed order, the class's mean rate over time, and the colour bands of the rates.
#include "class_figures.h"
#include "class_record.h"
#include "drill_data.h"
#include "test_files.h"

#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

// Words w1.. with meanings m1.., after a heading.
void writeSet(int words)
{
    QString text = QStringLiteral("見出し,Heading\r\n");
    for (int i = 1; i <= words; ++i)
        text += QStringLiteral("w%1,m%1\r\n").arg(i);
    test::writeShiftJis(QStringLiteral("Unit1.csv"), text);
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
}

// One learner per list of levels (record 0 first), named a, b, c, ...
void writeLearners(const QList<QList<int>>& logs)
{
    QString users;
    for (int learner = 0; learner < logs.size(); ++learner) {
        const QString name = QString(QChar(u'a' + learner));
        users += u'"' + name + QStringLiteral("\"\r\n");
        QString text;
        for (int level : logs[learner])
            text += QString::number(level) + QStringLiteral("\r\n");
        if (!logs[learner].isEmpty())
            test::writeShiftJis(name + QStringLiteral(" 0.log"), text);
    }
    test::writeShiftJis(QStringLiteral("ログイン.txt"), users);
}

QStringList order(const QList<HardWord>& words)
{
    QStringList shown;
    for (const HardWord& word : words)
        shown << QStringLiteral("%1 %2 %3/%4")
                     .arg(word.word, meanLevelText(word))
                     .arg(word.atFourOrFive)
                     .arg(word.learners);
    return shown;
}

} // namespace

class TestClassFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void hardestWordsInTheirOrder_data();
    void hardestWordsInTheirOrder();
    void hardestWordsKeepTheirMeanings();
    void classRateLine_data();
    void classRateLine();
    void rateLineIsThinned();
    void rateBands_data();
    void rateBands();
    void askedRateAgreesWithTheDrill_data();
    void askedRateAgreesWithTheDrill();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestClassFigures::hardestWordsInTheirOrder_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QList<QList<int>>>("logs");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("higher mean first") << 3 << QList<QList<int>> { { 2, 1, 5, 3 }, { 2, 2, 4, 3 } }
                                       << QStringList { "w2 4.50 2/2", "w3 3.00 0/2", "w1 1.50 0/2" };
    // Both 10/3: w2, later in the list, has one more learner at 4 or 5.
    QTest::newRow("equal means: more at 4 or 5 first")
        << 2 << QList<QList<int>> { { 2, 5, 4 }, { 2, 3, 4 }, { 2, 2, 2 } }
        << QStringList { "w2 3.33 2/3", "w1 3.33 1/3" };
    QTest::newRow("equal means and 4-5 counts: list order")
        << 3 << QList<QList<int>> { { 2, 3, 3, 3 }, { 2, 3, 3, 3 } }
        << QStringList { "w1 3.00 0/2", "w2 3.00 0/2", "w3 3.00 0/2" };
    // 7/2 over two learners and 14/4 over four (level 0 counts for no word).
    QTest::newRow("equal means over different learners")
        << 2 << QList<QList<int>> { { 2, 5, 5 }, { 2, 2, 3 }, { 2, 0, 3 }, { 2, 0, 3 } }
        << QStringList { "w1 3.50 1/2", "w2 3.50 1/4" };
    QTest::newRow("a learner without a log counts for no word")
        << 2 << QList<QList<int>> { { 2, 5, 1 }, {} } << QStringList { "w1 5.00 1/1", "w2 1.00 0/1" };
    QTest::newRow("a level outside 1 to 5 leaves its learner out of that word")
        << 2 << QList<QList<int>> { { 2, 9, 2 }, { 2, 4, 2 } } << QStringList { "w1 4.00 1/1", "w2 2.00 0/2" };
    QTest::newRow("the heading is no word") << 1 << QList<QList<int>> { { 5, 1 } } << QStringList { "w1 1.00 0/1" };
    QTest::newRow("nobody has drilled it") << 2 << QList<QList<int>> { {}, {} } << QStringList {};
}

void TestClassFigures::hardestWordsInTheirOrder()
{
    QFETCH(int, words);
    QFETCH(QList<QList<int>>, logs);
    QFETCH(QStringList, expected);

    writeSet(words);
    writeLearners(logs);
    const ClassRecord record = readClass({});
    QCOMPARE(record.troubles, QStringList());
    QCOMPARE(order(hardestWords(record, 0)), expected);
}

void TestClassFigures::hardestWordsKeepTheirMeanings()
{
    test::writeShiftJis(
        QStringLiteral("Unit1.csv"), QStringLiteral("英単語,意味\r\napple,りんご\r\ncherry,\"さくらんぼ, 桜桃\"\r\n"));
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    writeLearners({ { 2, 1, 5 } });
    const QList<HardWord> hard = hardestWords(readClass({}), 0);
    QCOMPARE(hard.size(), 2);
    QCOMPARE(hard[0].word, QStringLiteral("cherry"));
    QCOMPARE(hard[0].meaning, QStringLiteral("さくらんぼ, 桜桃"));
    QCOMPARE(hard[0].index, 2);
    QCOMPARE(hard[1].word, QStringLiteral("apple"));
}

void TestClassFigures::classRateLine_data()
{
    QTest::addColumn<QDate>("since");
    QTest::addColumn<QString>("historyA");
    QTest::addColumn<QString>("historyB");
    QTest::addColumn<QList<QPointF>>("expected"); // x: minutes after 2026-12-01 00:00

    const auto line = [](const char* stamp, int rate) {
        return QStringLiteral("\"%1\",1,1,1,%2,1,1,1,1,1\r\n").arg(QString::fromLatin1(stamp)).arg(rate);
    };
    QTest::newRow("each close moves the mean of the latest rates")
        << QDate() << line("2026/12/01 09:00:00", 20) + line("2026/12/01 15:00:00", 60)
        << line("2026/12/01 10:00:00", 40) << QList<QPointF> { { 540, 20 }, { 600, 30 }, { 900, 50 } };
    QTest::newRow("closes at the same second make one point")
        << QDate() << line("2026/12/01 09:00:00", 20) << line("2026/12/01 09:00:00", 60)
        << QList<QPointF> { { 540, 40 } };
    QTest::newRow("the rate before the period counts from its start")
        << QDate(2026, 12, 2) << line("2026/11/30 09:00:00", 10) + line("2026/12/02 12:00:00", 70)
        << line("2026/11/29 09:00:00", 30) << QList<QPointF> { { 1440, 20 }, { 1440 + 720, 50 } };
    QTest::newRow("no close, no line") << QDate() << QString() << QString() << QList<QPointF> {};
}

void TestClassFigures::classRateLine()
{
    QFETCH(QDate, since);
    QFETCH(QString, historyA);
    QFETCH(QString, historyB);
    QFETCH(QList<QPointF>, expected);

    writeSet(1);
    writeLearners({ { 2, 1 }, { 2, 1 } });
    test::writeShiftJis(QStringLiteral("a 0.hst"), historyA);
    test::writeShiftJis(QStringLiteral("b 0.hst"), historyB);
    const QList<QPointF> points = edit::classRateLine(readClass({ since, QDate() }), 0);
    const double origin = double(QDateTime(QDate(2026, 12, 1), QTime(0, 0)).toMSecsSinceEpoch());
    QList<QPointF> shown;
    for (const QPointF& point : points)
        shown << QPointF((point.x() - origin) / 60000.0, point.y());
    QCOMPARE(shown, expected);
}

void TestClassFigures::rateLineIsThinned()
{
    writeSet(1);
    writeLearners({ { 2, 1 } });
    QString history;
    for (int i = 0; i < 50; ++i)
        history += QStringLiteral("\"2026/12/01 10:%1:00\",1,1,1,%2,1,1,1,1,1\r\n").arg(i, 2, 10, QChar(u'0')).arg(i);
    test::writeShiftJis(QStringLiteral("a 0.hst"), history);
    const ClassRecord record = readClass({});
    const QList<QPointF> all = edit::classRateLine(record, 0, 100);
    const QList<QPointF> few = edit::classRateLine(record, 0, 5);
    QCOMPARE(all.size(), 50);
    QCOMPARE(few.size(), 5);
    QCOMPARE(few.first(), all.first());
    QCOMPARE(few.last(), all.last());
}

void TestClassFigures::rateBands_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("band");
    const int edges[][2] = { { 0, 0 }, { 50, 0 }, { 51, 1 }, { 60, 1 }, { 61, 2 }, { 70, 2 }, { 71, 3 }, { 80, 3 },
        { 81, 4 }, { 90, 4 }, { 91, 5 }, { 100, 5 } };
    for (const auto& [rate, band] : edges)
        QTest::addRow("%d", rate) << rate << band;
}

void TestClassFigures::rateBands()
{
    QFETCH(int, rate);
    QFETCH(int, band);
    QCOMPARE(rateBand(rate), band);
}

void TestClassFigures::askedRateAgreesWithTheDrill_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::newRow("no word") << QList<int> {};
    QTest::newRow("the heading alone") << QList<int> { 2 };
    QTest::newRow("a third") << QList<int> { 2, 1, 2, 2 };
    QTest::newRow("two of three") << QList<int> { 2, 1, 3, 1 };
    QTest::newRow("all") << QList<int> { 2, 1, 1, 1, 1, 1, 1, 1 };
}

// Where the heading is not at level 1 (as the drill never puts it), the drill's rate.
void TestClassFigures::askedRateAgreesWithTheDrill()
{
    QFETCH(QList<int>, levels);
    std::vector<qint16> column(levels.begin(), levels.end());
    QCOMPARE(askedRate(column), drill::achievementRate(column));
}

QTEST_GUILESS_MAIN(TestClassFigures)
#include "tst_class_figures.moc"
