// The class's record while a follow-up waits for a learner who drills: files made by the follow-up
// itself with that learner's log held, as a drilling copy holds it. A reorder of 問題.txt leaves his
// files at their old place; an edit of a list leaves his log at the words it was written against.
// Records of "follow" that are not ours change nothing.
#include "class_figures.h"
#include "class_record.h"
#include "follow_store.h"
#include "follow_versions.h"
#include "lock_file.h"
#include "progress_follow.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace kuru;
using namespace kuru::edit;

namespace {

const QString kTaroLog = QStringLiteral("太郎 0.log");

QString levelsText(const QList<int>& levels)
{
    QString text;
    for (int level : levels)
        text += QString::number(level) + QStringLiteral("\r\n");
    return text;
}

void writeLevels(const QString& name, const QList<int>& levels)
{
    test::writeShiftJis(name, levelsText(levels));
}

void writeHistory(const QString& name, int minutes)
{
    test::writeShiftJis(name, QStringLiteral("\"2026/12/01 09:00:00\",%1,10,5,50,1,1,1,0,0\r\n").arg(minutes));
}

void writeLines(const QString& name, const QStringList& lines)
{
    test::writeShiftJis(name, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QList<int> levelsOf(const LearnerSet& cell)
{
    return QList<int>(cell.levels.begin(), cell.levels.end());
}

int rateOrNone(const ClassRecord& record, int learner, int set)
{
    const std::optional<qint16> rate = rateIn(record, learner, set);
    return rate ? int(*rate) : -1;
}

// The learners for each word of the hardest list, by its place in the list.
QList<int> learnersPerWord(const ClassRecord& record, int set)
{
    QList<int> learners(record.sets[set].words.size() - 1, 0);
    for (const HardWord& word : hardestWords(record, set))
        learners[word.index - 1] = word.learners;
    return learners;
}

} // namespace

class TestClassFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void waitingFilesCountForTheirSet_data();
    void waitingFilesCountForTheirSet();
    void aLogAtOlderWordsIsCarried_data();
    void aLogAtOlderWordsIsCarried();
    void followRecordsNotOursChangeNothing_data();
    void followRecordsNotOursChangeNothing();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestClassFiles::waitingFilesCountForTheirSet_data()
{
    QTest::addColumn<bool>("taroDrilledB"); // 太郎 has a log and a history of B, which wait with his A's
    QTest::addColumn<int>("taroRateB"); // -1: none
    QTest::addColumn<int>("taroMinutesB");

    QTest::newRow("both sets drilled: each waits at the other's place") << true << 0 << 3;
    QTest::newRow("only the moved set drilled: the set now at its place has nothing") << false << -1 << 0;
}

// A and B swap places while 太郎 drills A: 花子's files move at once, 太郎's wait at their old place.
void TestClassFiles::waitingFilesCountForTheirSet()
{
    QFETCH(bool, taroDrilledB);
    QFETCH(int, taroRateB);
    QFETCH(int, taroMinutesB);

    writeLines(QStringLiteral("ログイン.txt"), { "\"太郎\"", "\"花子\"" });
    writeLines(QStringLiteral("問題.txt"), { "A", "B" });
    writeLines(QStringLiteral("A.csv"), { "英単語,意味", "apple,りんご", "book,本", "cat,猫" });
    writeLines(QStringLiteral("B.csv"), { "英単語,意味", "dog,犬", "egg,卵" });
    QVERIFY(followProblemList({ "A", "B" }).ok);
    writeLevels(kTaroLog, { 2, 1, 1, 5 }); // 66 % of A
    writeHistory(QStringLiteral("太郎 0.hst"), 10);
    if (taroDrilledB) {
        writeLevels(QStringLiteral("太郎 1.log"), { 2, 5, 5 }); // 0 % of B
        writeHistory(QStringLiteral("太郎 1.hst"), 3);
    }
    writeLevels(QStringLiteral("花子 0.log"), { 2, 1, 1, 1 }); // 100 % of A
    writeLevels(QStringLiteral("花子 1.log"), { 2, 1, 5 }); // 50 % of B
    {
        LockFile drilling(kTaroLog);
        QVERIFY(drilling.tryLock(0));
        writeLines(QStringLiteral("問題.txt"), { "B", "A" });
        QVERIFY(followProblemList({ "B", "A" }).ok);
    }
    // What the follow-up left: 太郎's A still at place 0, 花子's moved.
    QVERIFY(test::fileExists(QStringLiteral("follow/deferred.txt")));
    QCOMPARE(test::readBytes(kTaroLog), test::shiftJis(levelsText({ 2, 1, 1, 5 })));
    QCOMPARE(test::readBytes(QStringLiteral("花子 1.log")), test::shiftJis(levelsText({ 2, 1, 1, 1 })));

    const ClassRecord record = readClass({});
    QCOMPARE(record.troubles, QStringList());
    QCOMPARE(record.sets[0].name, QStringLiteral("B"));
    QCOMPARE(rateOrNone(record, 0, 0), taroRateB);
    QCOMPARE(record.cell(0, 0).study.minutes, qint64(taroMinutesB));
    QCOMPARE(record.cell(0, 0).state, taroDrilledB ? LearnerSet::State::Drilled : LearnerSet::State::NeverDrilled);
    QCOMPARE(rateOrNone(record, 0, 1), 66);
    QCOMPARE(record.cell(0, 1).study.minutes, qint64(10));
    QCOMPARE(rateOrNone(record, 1, 0), 50);
    QCOMPARE(rateOrNone(record, 1, 1), 100);
    // The hardest words of A count 太郎's book at 1 and cat at 5, not B's levels.
    QCOMPARE(learnersPerWord(record, 1), QList<int>({ 2, 2, 2 }));
    QCOMPARE(hardestWords(record, 1).first().word, QStringLiteral("cat"));
}

void TestClassFiles::aLogAtOlderWordsIsCarried_data()
{
    QTest::addColumn<bool>("versionGone"); // the version 太郎's log was written against is no longer kept
    QTest::addColumn<QList<int>>("taroLevels");
    QTest::addColumn<bool>("byWord");
    QTest::addColumn<int>("taroRate");
    QTest::addColumn<QList<int>>("learners"); // per word of the list now

    QTest::newRow("carried through the versions kept")
        << false << QList<int> { 2, 3, 5, 1, 2 } << true << 25 << QList<int> { 2, 2, 2, 2 };
    QTest::newRow("a version gone: its own rate, no word's level")
        << true << QList<int> { 2, 1, 5, 3 } << false << 33 << QList<int> { 1, 1, 1, 1 };
}

// The list is reordered and a word added while 太郎 drills it: 花子's log follows at once, his stays
// at the words he loaded until the set is next opened.
void TestClassFiles::aLogAtOlderWordsIsCarried()
{
    QFETCH(bool, versionGone);
    QFETCH(QList<int>, taroLevels);
    QFETCH(bool, byWord);
    QFETCH(int, taroRate);
    QFETCH(QList<int>, learners);

    writeLines(QStringLiteral("ログイン.txt"), { "\"太郎\"", "\"花子\"" });
    writeLines(QStringLiteral("問題.txt"), { "U" });
    writeLines(QStringLiteral("U.csv"), { "見出し,Heading", "apple,りんご", "book,本", "cat,猫" });
    QVERIFY(followWordList(0, QStringLiteral("U")).ok);
    writeLevels(kTaroLog, { 2, 1, 5, 3 });
    writeLevels(QStringLiteral("花子 0.log"), { 2, 1, 5, 3 });
    {
        LockFile drilling(kTaroLog);
        QVERIFY(drilling.tryLock(0));
        writeLines(QStringLiteral("U.csv"), { "見出し,Heading", "cat,猫", "book,本", "apple,りんご", "dog,犬" });
        QVERIFY(followWordList(0, QStringLiteral("U")).ok);
    }
    QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), test::shiftJis(levelsText({ 2, 3, 5, 1, 2 })));
    QCOMPARE(test::readBytes(kTaroLog), test::shiftJis(levelsText({ 2, 1, 5, 3 })));
    QCOMPARE(follow::readLogVersion(kTaroLog), std::optional<int>(1));
    if (versionGone)
        QVERIFY(QFile::remove(follow::versionRecordName(QStringLiteral("U"), 1, 1)));

    const ClassRecord record = readClass({});
    QCOMPARE(record.troubles, QStringList());
    QCOMPARE(levelsOf(record.cell(0, 0)), taroLevels);
    QCOMPARE(record.cell(0, 0).byWord, byWord);
    QCOMPARE(rateOrNone(record, 0, 0), taroRate);
    QCOMPARE(levelsOf(record.cell(1, 0)), QList<int>({ 2, 3, 5, 1, 2 }));
    QCOMPARE(learnersPerWord(record, 0), learners);
    // book is at 5 for both where both count; cat (3) comes next.
    QCOMPARE(hardestWords(record, 0).first().word, QStringLiteral("book"));
}

void TestClassFiles::followRecordsNotOursChangeNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a waiting file named outside the folder") << "outside";
    QTest::newRow("a waiting file that is no learner's file") << "no set file";
    QTest::newRow("a record of waiting files that is no text of ours") << "not ours";
    QTest::newRow("a named pipe for the record of waiting files") << "pipe";
    QTest::newRow("a log's version that is no number") << "version word";
    QTest::newRow("a log's version record that is a named pipe") << "version pipe";
}

// Whatever "follow" holds that the follow-up would not have written, the files count by place.
void TestClassFiles::followRecordsNotOursChangeNothing()
{
    QFETCH(QString, damage);

    writeLines(QStringLiteral("ログイン.txt"), { "\"太郎\"" });
    writeLines(QStringLiteral("問題.txt"), { "A", "B" });
    writeLines(QStringLiteral("A.csv"), { "英単語,意味", "apple,りんご", "book,本", "cat,猫" });
    writeLines(QStringLiteral("B.csv"), { "英単語,意味", "dog,犬" });
    writeLevels(kTaroLog, { 2, 1, 1, 5 });
    writeHistory(QStringLiteral("太郎 0.hst"), 10);
    QVERIFY(QDir().mkpath(QStringLiteral("follow/logs")));
    const QByteArray deferred = QFile::encodeName(QStringLiteral("follow/deferred.txt"));
    if (damage == QLatin1String("outside")) {
        test::writeBytes(QStringLiteral("follow/deferred.txt"), follow::encodeRecords({ { "../太郎 0.log", "B" } }));
    } else if (damage == QLatin1String("no set file")) {
        test::writeBytes(QStringLiteral("follow/deferred.txt"), follow::encodeRecords({ { "ログイン.txt", "B" } }));
    } else if (damage == QLatin1String("not ours")) {
        test::writeBytes(QStringLiteral("follow/deferred.txt"), "\xff\xfe\xe5\x59\x0a\x90\r\n");
    } else if (damage == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(deferred.constData(), 0644), 0);
    } else {
        // Versions kept for A, so a log's version would be looked at.
        const QByteArray words = follow::listRecordBytes({ { "英単語", "意味" }, { "apple", "りんご" } });
        QVERIFY(QDir().mkpath(QStringLiteral("follow/versions/A")));
        test::writeBytes(follow::versionRecordName(QStringLiteral("A"), 1, 1), words);
        test::writeBytes(follow::versionRecordName(QStringLiteral("A"), 1, 2), words);
        const QString version = follow::logVersionName(kTaroLog);
        if (damage == QLatin1String("version word"))
            test::writeBytes(version, "one\r\n");
        else
            QCOMPARE(::mkfifo(QFile::encodeName(version).constData(), 0644), 0);
    }

    const ClassRecord record = readClass({});
    QCOMPARE(record.troubles, QStringList());
    QCOMPARE(levelsOf(record.cell(0, 0)), QList<int>({ 2, 1, 1, 5 }));
    QVERIFY(record.cell(0, 0).byWord);
    QCOMPARE(record.cell(0, 0).study.minutes, qint64(10));
    QCOMPARE(record.cell(0, 1).state, LearnerSet::State::NeverDrilled);
}

QTEST_GUILESS_MAIN(TestClassFiles)
#include "tst_class_files.moc"
