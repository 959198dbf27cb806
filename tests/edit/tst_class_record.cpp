// Reading the class from a working folder made in each case: the rates and the words per level as
// the drill counts them, the histories within a period, and every file that cannot be used skipped
// and named without a hang.
#include "class_figures.h"
#include "class_record.h"
#include "skip.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kuru;
using namespace kuru::edit;

namespace {

// A list of `words` words after its heading.
void writeList(const QString& set, int words)
{
    // The heading is the list's first line, so a list of n words has n + 1 lines; the reading
    // keeps a level for the heading too, which is why a cell holds words + 1 levels.
    QString text = QStringLiteral("英単語,意味\r\n");
    for (int i = 1; i <= words; ++i)
        text += QStringLiteral("word%1,意味%1\r\n").arg(i);
    // Written as Shift_JIS with CRLF line ends under the name "<set>.csv" in the current folder,
    // where the set named in 問題.txt is looked for.
    test::writeShiftJis(set + QStringLiteral(".csv"), text);
}

// Writes "<user> <place>.log" with one level per line, the first entry standing for the list's
// heading; place 0 is the first set in 問題.txt, as the tests read that learner's cell in column 0
// from it.
void writeLog(const QString& user, int place, const QList<int>& levels)
{
    QString text;
    for (int level : levels)
        text += QString::number(level) + QStringLiteral("\r\n");
    test::writeShiftJis(QStringLiteral("%1 %2.log").arg(user).arg(place), text);
}

// One history line: the close's date and time, minutes, answers, rate.
QString historyLine(const char* stamp, int minutes, int answers, int rate)
{
    // After the quoted stamp come minutes, answers, half the answers, rate, then five 1s:
    // historyLine("2026/12/01 09:00:00", 5, 10, 10) gives "2026/12/01 09:00:00" in quotes, then
    // ,5,10,5,10,1,1,1,1,1 and CRLF.
    return QStringLiteral("\"%1\",%2,%3,%4,%5,1,1,1,1,1\r\n")
        .arg(QString::fromLatin1(stamp))
        .arg(minutes)
        .arg(answers)
        .arg(answers / 2)
        .arg(rate);
}

void writeClass(const QStringList& users, const QStringList& sets)
{
    QString list;
    for (const QString& user : users)
        list += u'"' + user + QStringLiteral("\"\r\n");
    test::writeShiftJis(QStringLiteral("ログイン.txt"), list);
    test::writeShiftJis(QStringLiteral("問題.txt"), sets.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Joins every trouble with a newline so one contains() can search them all and a failing check can
// print them whole.
QString troublesOf(const ClassRecord& record)
{
    return record.troubles.join(u'\n');
}

} // namespace

class TestClassRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new test::FreshWorkDir for each test function, dropped in cleanup; the helpers above write
    // relative names, so every file lands in the current folder.
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void rateAndLevelsAsTheDrillCounts_data();
    void rateAndLevelsAsTheDrillCounts();
    void learnerWithoutFilesIsEmpty();
    void learnerListedTwiceIsOneRow();
    void studyWithinThePeriod_data();
    void studyWithinThePeriod();
    void periodChoices_data();
    void periodChoices();
    void unusableFilesAreSkippedAndNamed_data();
    void unusableFilesAreSkippedAndNamed();
    void missingListsAreSaid();
    void setNameThatLeavesTheFolderIsNotRead();
    void progressCountsEveryCell();
    void manyLearnersKeepTheirOrder();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestClassRecord::rateAndLevelsAsTheDrillCounts_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QList<int>>("log");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QList<int>>("perLevel");

    // The first log entry stands for the heading and is not counted; the rate is the share of
    // words at level 1, cut to an integer: here the words have 1, 1, 2, so 2 of 3 gives 66, not
    // 67.
    QTest::newRow("heading at level 1 is never asked")
        << 3 << QList<int> { 1, 1, 1, 2 } << 66 << QList<int> { 2, 1, 0, 0, 0 };
    QTest::newRow("integer part, never rounded up")
        << 3 << QList<int> { 2, 1, 1, 3 } << 66 << QList<int> { 2, 0, 1, 0, 0 };
    QTest::newRow("every word known") << 2 << QList<int> { 2, 1, 1 } << 100 << QList<int> { 2, 0, 0, 0, 0 };
    // Words beyond the end of the log count at level 2: four words read as 1, 1, 2, 2, so 2 of 4
    // is 50.
    QTest::newRow("log shorter than its list: new words at 2")
        << 4 << QList<int> { 2, 1, 1 } << 50 << QList<int> { 2, 2, 0, 0, 0 };
    // Only the first words + 1 entries are used: 2, 1, 5 give two words at 1 and 5, so 1 of 2 is
    // 50.
    QTest::newRow("log longer than its list is cut")
        << 2 << QList<int> { 2, 1, 5, 1, 1 } << 50 << QList<int> { 1, 0, 0, 0, 1 };
    // Levels 7 and 0 fall in no bucket but still count as words: one word of four is at level 1,
    // so 25.
    QTest::newRow("levels outside 1 to 5 count nowhere")
        << 4 << QList<int> { 2, 1, 7, 0, 5 } << 25 << QList<int> { 1, 0, 0, 0, 1 };
}

void TestClassRecord::rateAndLevelsAsTheDrillCounts()
{
    QFETCH(int, words);
    QFETCH(QList<int>, log);
    QFETCH(int, rate);
    QFETCH(QList<int>, perLevel);

    writeClass({ QStringLiteral("太郎") }, { QStringLiteral("Unit1") });
    writeList(QStringLiteral("Unit1"), words);
    writeLog(QStringLiteral("太郎"), 0, log);
    // An empty Period reads every history with no bound, as the "everything" row of
    // studyWithinThePeriod shows.
    const ClassRecord record = readClass({});
    QCOMPARE(record.troubles, QStringList());
    // rateIn takes the learner's row, then the set's column.
    QCOMPARE(rateIn(record, 0, 0), std::optional<qint16>(qint16(rate)));
    // LevelCounts holds levels 1 to 5 in that order, compared here as a list of five.
    const LevelCounts counts = wordsPerLevel(record.cell(0, 0).levels);
    QCOMPARE(QList<int>(counts.begin(), counts.end()), perLevel);
    // The levels are words + 1 long whatever the log's length, padded or cut as the rows above
    // show.
    QCOMPARE(int(record.cell(0, 0).levels.size()), words + 1);
}

void TestClassRecord::learnerWithoutFilesIsEmpty()
{
    writeClass({ QStringLiteral("太郎"), QStringLiteral("花子") }, { QStringLiteral("Unit1") });
    writeList(QStringLiteral("Unit1"), 2);
    writeLog(QStringLiteral("太郎"), 0, { 2, 1, 1 });
    const ClassRecord record = readClass({});
    QCOMPARE(record.learners, QStringList({ "太郎", "花子" }));
    // 花子 has no log: her cell is NeverDrilled and has no rate, and the empty troubles at the end
    // show that a missing log is not reported.
    QCOMPARE(record.cell(1, 0).state, LearnerSet::State::NeverDrilled);
    QCOMPARE(rateIn(record, 1, 0), std::nullopt);
    const QList<LearnerRow> rows = classTable(record);
    QCOMPARE(rows[1].rates, QList<std::optional<qint16>>({ std::nullopt }));
    QCOMPARE(rows[1].study.sessions, 0);
    // With no session, the last study time is an invalid QDateTime.
    QVERIFY(!rows[1].study.last().isValid());
    QCOMPARE(record.troubles, QStringList());
}

void TestClassRecord::learnerListedTwiceIsOneRow()
{
    writeClass({ QStringLiteral("太郎"), QStringLiteral("花子"), QStringLiteral("太郎") }, { QStringLiteral("Unit1") });
    writeList(QStringLiteral("Unit1"), 1);
    // The repeated 太郎 is dropped and the order of first appearance kept.
    QCOMPARE(readClass({}).learners, QStringList({ "太郎", "花子" }));
}

void TestClassRecord::studyWithinThePeriod_data()
{
    QTest::addColumn<QDate>("since");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("sessions");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<int>("rateBefore"); // the rate in Unit1 before the period, -1: none

    // The later of the two closes on 12/03, the last one in any period that ends that day.
    const QDateTime third(QDate(2026, 12, 3), QTime(18, 30, 0));
    // 太郎's history: Unit1 closes on 12/01 (5 minutes, 10 answers, rate 10), 12/03 08:00 (7, 20,
    // 20) and 12/03 18:30 (11, 30, 30); Unit2 closes on 12/10 (13, 40, 40); the study sums both
    // sets.
    QTest::newRow("everything") << QDate() << QDate() << 5 + 7 + 11 + 13 << 10 + 20 + 30 + 40 << 4
                                << QDateTime(QDate(2026, 12, 10), QTime(8, 0, 0)) << -1;
    // From 12/03 on, the 12/01 close drops out, and its rate 10, the last in Unit1 before the
    // period, becomes rateBefore.
    QTest::newRow("since a day: the rate before it carries in")
        << QDate(2026, 12, 3) << QDate() << 7 + 11 + 13 << 20 + 30 + 40 << 3
        << QDateTime(QDate(2026, 12, 10), QTime(8, 0, 0)) << 10;
    // until covers the whole day: the 18:30 close on 12/03 still counts.
    QTest::newRow("until a day, that day included")
        << QDate() << QDate(2026, 12, 3) << 5 + 7 + 11 << 10 + 20 + 30 << 3 << third << -1;
    QTest::newRow("one day, two closes") << QDate(2026, 12, 3) << QDate(2026, 12, 3) << 7 + 11 << 20 + 30 << 2 << third
                                         << 10;
    // No close falls in January 2027; rateBefore is 30, the rate of the latest Unit1 close before
    // it, the one at 12/03 18:30.
    QTest::newRow("a period without study")
        << QDate(2027, 1, 1) << QDate(2027, 1, 31) << 0 << 0 << 0 << QDateTime() << 30;
}

void TestClassRecord::studyWithinThePeriod()
{
    QFETCH(QDate, since);
    QFETCH(QDate, until);
    QFETCH(int, minutes);
    QFETCH(int, answers);
    QFETCH(int, sessions);
    QFETCH(QDateTime, last);
    QFETCH(int, rateBefore);

    writeClass({ QStringLiteral("太郎") }, { QStringLiteral("Unit1"), QStringLiteral("Unit2") });
    writeList(QStringLiteral("Unit1"), 2);
    writeList(QStringLiteral("Unit2"), 2);
    test::writeShiftJis(QStringLiteral("太郎 0.hst"),
        historyLine("2026/12/01 09:00:00", 5, 10, 10) + historyLine("2026/12/03 08:00:00", 7, 20, 20)
            + historyLine("2026/12/03 18:30:00", 11, 30, 30));
    test::writeShiftJis(QStringLiteral("太郎 1.hst"), historyLine("2026/12/10 08:00:00", 13, 40, 40));
    const ClassRecord record = readClass({ since, until });
    // The first row of classTable is 太郎's; its study sums the histories of every set.
    const StudyFigures study = classTable(record).first().study;
    QCOMPARE(study.minutes, qint64(minutes));
    QCOMPARE(study.answers, qint64(answers));
    QCOMPARE(study.sessions, sessions);
    QCOMPARE(study.last(), last);
    // -1 in the data stands for no rate before the period.
    const std::optional<qint16> before = rateBefore < 0 ? std::nullopt : std::optional<qint16>(qint16(rateBefore));
    QCOMPARE(record.cell(0, 0).rateBefore, before);
}

void TestClassRecord::periodChoices_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("since");
    QTest::addColumn<QDate>("until");

    // 12/16 is a Wednesday; the Monday of that week is 12/14.
    const QDate wednesday(2026, 12, 16);
    // ThisWeek runs from that week's Monday to today.
    QTest::newRow("this week from Monday")
        << int(PeriodChoice::ThisWeek) << wednesday << QDate() << QDate() << QDate(2026, 12, 14) << wednesday;
    // A Sunday ends the week begun the Monday before, not a new one.
    QTest::newRow("this week on a Sunday") << int(PeriodChoice::ThisWeek) << QDate(2026, 12, 20) << QDate() << QDate()
                                           << QDate(2026, 12, 14) << QDate(2026, 12, 20);
    QTest::newRow("this week on a Monday") << int(PeriodChoice::ThisWeek) << QDate(2026, 12, 14) << QDate() << QDate()
                                           << QDate(2026, 12, 14) << QDate(2026, 12, 14);
    // ThisMonth runs from the first of today's month to today.
    QTest::newRow("this month") << int(PeriodChoice::ThisMonth) << wednesday << QDate() << QDate() << QDate(2026, 12, 1)
                                << wednesday;
    // Everything gives two invalid dates and ignores from and to.
    QTest::newRow("everything") << int(PeriodChoice::Everything) << wednesday << QDate(2026, 1, 1) << QDate(2026, 2, 1)
                                << QDate() << QDate();
    QTest::newRow("two dates") << int(PeriodChoice::Dates) << wednesday << QDate(2026, 1, 1) << QDate(2026, 2, 1)
                               << QDate(2026, 1, 1) << QDate(2026, 2, 1);
    // Dates given the wrong way round are swapped, not refused.
    QTest::newRow("two dates the wrong way round") << int(PeriodChoice::Dates) << wednesday << QDate(2026, 2, 1)
                                                   << QDate(2026, 1, 1) << QDate(2026, 1, 1) << QDate(2026, 2, 1);
}

void TestClassRecord::periodChoices()
{
    QFETCH(int, choice);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, since);
    QFETCH(QDate, until);
    // today is passed in, so the rows do not depend on the clock.
    QCOMPARE(periodOf(PeriodChoice(choice), today, from, to), (Period { since, until }));
}

void TestClassRecord::unusableFilesAreSkippedAndNamed_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("rateStays"); // 太郎's rate in Unit1 is still read

    // Each row damages one file of 花子's, or the list; the named text is matched as a part of the
    // trouble, so only its start is given.
    QTest::newRow("a log that is a named pipe") << "fifo"
                                                << "花子 0.log（ふつうのファイルでないか" << true;
    QTest::newRow("a log of another account's link") << "foreign link"
                                                     << "花子 0.log（ふつうのファイルでないか" << true;
    QTest::newRow("a log too large to read") << "huge"
                                             << "花子 0.log（大きすぎます）" << true;
    // A level too large to read as a number marks the whole log broken and leaves 花子 without a
    // rate, unlike the level 7 above, which only counts nowhere.
    QTest::newRow("a log with a level beyond any number") << "overflow"
                                                          << "花子 0.log（壊れています）" << true;
    // Two lines fail, one with month 13 and one that is not CSV at all; the trouble gives their
    // count, and the first line is still a good one.
    QTest::newRow("a history with damaged lines") << "damaged history"
                                                  << "花子 0.hst（壊れた行 2 行" << true;
    QTest::newRow("a history that is a folder") << "history folder"
                                                << "花子 0.hst（ふつうのファイルでないか" << true;
    // The name ../花子 is refused as a file name, and the learner's row stays.
    QTest::newRow("a user name that leaves the folder") << "user name"
                                                        << "「../花子」（ファイル名にできない名前）" << true;
    // Without Unit1.csv, 太郎's rate is still read from his log.
    QTest::newRow("a missing word list") << "no list"
                                         << "Unit1.csv（ありません）" << true;
}

void TestClassRecord::unusableFilesAreSkippedAndNamed()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QFETCH(bool, rateStays);

    // Only the "user name" row lists the second learner as ../花子.
    const QString other = damage == QLatin1String("user name") ? QStringLiteral("../花子") : QStringLiteral("花子");
    writeClass({ QStringLiteral("太郎"), other }, { QStringLiteral("Unit1") });
    if (damage != QLatin1String("no list"))
        writeList(QStringLiteral("Unit1"), 2);
    // 太郎's log over the two words gives levels 1 and 2, a rate of 50, which every row expects to
    // survive.
    writeLog(QStringLiteral("太郎"), 0, { 2, 1, 2 });
    // encodeName gives the bytes that the POSIX calls below take.
    const QByteArray log = QFile::encodeName(QStringLiteral("花子 0.log"));
    if (damage == QLatin1String("fifo")) {
        // A named pipe with no writer: a blocking open for reading waits for one, so reading it as
        // a file would hang.
        QCOMPARE(::mkfifo(log.constData(), 0644), 0);
    } else if (damage == QLatin1String("foreign link")) {
        // lchown to another owner needs root, so the row is skipped otherwise.
        if (::geteuid() != 0)
            KURU_SKIP("only root can give a link to another account");
        // The link points at a usable log, so the link's owner is its only fault.
        writeLog(QStringLiteral("elsewhere"), 0, { 2, 1, 1 });
        QCOMPARE(::symlink("elsewhere 0.log", log.constData()), 0);
        // The link itself, not its target, gets an owner other than the test's account.
        QCOMPARE(::lchown(log.constData(), 4242, 4242), 0);
    } else if (damage == QLatin1String("huge")) {
        // 9 << 20 is 9,437,184 bytes of digits.
        test::writeBytes(QStringLiteral("花子 0.log"), QByteArray((9 << 20), '1'));
    } else if (damage == QLatin1String("overflow")) {
        test::writeShiftJis(QStringLiteral("花子 0.log"), QStringLiteral("2\r\n99999999\r\n1\r\n"));
    } else if (damage == QLatin1String("damaged history")) {
        test::writeShiftJis(QStringLiteral("花子 0.hst"),
            historyLine("2026/12/01 09:00:00", 5, 10, 10)
                + QStringLiteral("\"2026/13/01 09:00:00\",1,1,1,1,1,1,1,1,1\r\n") + QStringLiteral("nonsense\r\n"));
    } else if (damage == QLatin1String("history folder")) {
        QVERIFY(QDir().mkdir(QStringLiteral("花子 0.hst")));
    }
    const ClassRecord record = readClass({});
    // On failure the message prints every trouble.
    QVERIFY2(troublesOf(record).contains(named), qPrintable(troublesOf(record)));
    // One damaged file gives exactly one trouble.
    QCOMPARE(record.troubles.size(), 1);
    QCOMPARE(rateIn(record, 0, 0).has_value(), rateStays);
    QCOMPARE(rateIn(record, 1, 0), std::nullopt);
    QCOMPARE(record.learners.size(), 2); // the learner's row stays, empty
}

void TestClassRecord::missingListsAreSaid()
{
    // In an empty folder both lists are missing; each is named, ログイン.txt first, and no learner or
    // set is made up.
    const ClassRecord record = readClass({});
    QVERIFY(!record.learnersRead);
    QVERIFY(!record.setsRead);
    QCOMPARE(record.troubles, QStringList({ "ログイン.txt（ありません）", "問題.txt（ありません）" }));
    QVERIFY(record.learners.isEmpty());
    QVERIFY(record.sets.isEmpty());
}

// A set named to reach another folder: nothing of it is opened, the set is named, its column empty.
void TestClassRecord::setNameThatLeavesTheFolderIsNotRead()
{
    // This Unit1.csv is outside the working folder, where ../Unit1 would reach it; the set still
    // shows unread, so it was never opened.
    writeList(QStringLiteral("Unit1"), 2); // what "../Unit1" would reach from the working folder below
    QVERIFY(QDir().mkdir(QStringLiteral("work")));
    // From here on the working folder is work, one level below.
    QVERIFY(QDir::setCurrent(QStringLiteral("work")));
    writeClass({ QStringLiteral("太郎") }, { QStringLiteral("Unit1"), QStringLiteral("../Unit1") });
    writeList(QStringLiteral("Unit1"), 2);
    writeLog(QStringLiteral("太郎"), 0, { 2, 1, 1 });
    const ClassRecord record = readClass({});
    QCOMPARE(record.troubles, QStringList({ "「../Unit1」（ファイル名にできない名前）" }));
    QCOMPARE(record.sets.size(), 2);
    QVERIFY(record.sets[0].listRead);
    QVERIFY(!record.sets[1].listRead);
    // Column 1, the refused set, stays NeverDrilled for 太郎.
    QCOMPARE(record.cell(0, 1).state, LearnerSet::State::NeverDrilled);
    // Unit1 is still read: levels 1 and 1 over two words give 100.
    QCOMPARE(rateIn(record, 0, 0), std::optional<qint16>(qint16(100)));
}

void TestClassRecord::progressCountsEveryCell()
{
    // Neither a word list nor a log exists at first.
    writeClass({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") },
        { QStringLiteral("Unit1"), QStringLiteral("Unit2") });
    ReadProgress progress;
    const ClassRecord record = readClass({}, &progress);
    // 8 steps in all: 2, plus one for each of the 3 learners in each of the 2 sets; every one is
    // counted done.
    QCOMPARE(progress.total.load(), 2 + 3 * 2);
    QCOMPARE(progress.done.load(), progress.total.load());

    ReadProgress stopped;
    // stop is set before the read starts: only the first 2 steps are counted and no cell is read.
    stopped.stop = true;
    // a's log exists before the read, so the empty cell comes from the stop and not from a missing
    // file.
    writeLog(QStringLiteral("a"), 0, { 2, 1 });
    const ClassRecord given = readClass({}, &stopped);
    QCOMPARE(given.cell(0, 0).state, LearnerSet::State::NeverDrilled); // no log was read after the stop
    QCOMPARE(stopped.done.load(), 2);
}

// Enough learners for the read to share them among the cores: every one read, troubles in order.
void TestClassRecord::manyLearnersKeepTheirOrder()
{
    QStringList users;
    // 40 learners, named 生徒00 to 生徒39.
    for (int i = 0; i < 40; ++i)
        users << QStringLiteral("生徒%1").arg(i, 2, 10, QChar(u'0'));
    writeClass(users, { QStringLiteral("Unit1") });
    writeList(QStringLiteral("Unit1"), 4);
    QStringList expected;
    for (int i = 0; i < users.size(); ++i) {
        // Four words at a, b, 3, 3: a is 1 unless i is a multiple of 5, and b is 1 for odd i; each
        // 1 adds 25 to the rate.
        writeLog(users[i], 0, { 2, i % 5 == 0 ? 2 : 1, i % 2 ? 1 : 3, 3, 3 });
        // i = 3, 10, 17, 24, 31 and 38 get a one-line damaged history, so six troubles, expected
        // in learner order.
        if (i % 7 == 3) {
            test::writeShiftJis(users[i] + QStringLiteral(" 0.hst"), QStringLiteral("damaged\r\n"));
            expected << users[i] + QStringLiteral(" 0.hst（壊れた行 1 行を読み飛ばしました）");
        }
    }
    ReadProgress progress;
    const ClassRecord record = readClass({}, &progress);
    QCOMPARE(record.troubles, expected);
    QCOMPARE(progress.done.load(), progress.total.load());
    for (int i = 0; i < users.size(); ++i)
        QCOMPARE(rateIn(record, i, 0), std::optional<qint16>(qint16((i % 5 == 0 ? 0 : 25) + (i % 2 ? 25 : 0))));
}

QTEST_GUILESS_MAIN(TestClassRecord)
#include "tst_class_record.moc"
