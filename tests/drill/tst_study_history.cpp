// The history file and the figures drawn from it: the record of a close, the file's bytes, damaged
// and long histories, the set overview from the progress logs, and the chart models.
#include "drill_data.h"
#include "drill_settings.h"
#include "records.h"
#include "study_history.h"
#include "test_files.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <memory>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kHistory = QStringLiteral("Taro 0.hst");

HistoryRecord record(
    QDate date, QTime time, int minutes, int answers, int yes, int rate, std::array<qint32, kHistoryLevels> levels)
{
    HistoryRecord r;
    r.date = date;
    r.time = time;
    r.minutesOpen = minutes;
    r.answers = answers;
    r.yes = yes;
    r.rate = qint16(rate);
    r.wordsAtLevel = levels;
    return r;
}

const QByteArray kFirstLine = "\"2026/12/13 09:05:07\",12,30,18,45,10,5,3,2,1\r\n";
const QByteArray kSecondLine = "\"2026/12/14 21:00:59\",0,0,0,50,11,5,4,0,0\r\n";

HistoryRecord firstRecord()
{
    return record(QDate(2026, 12, 13), QTime(9, 5, 7), 12, 30, 18, 45, { 10, 5, 3, 2, 1 });
}
HistoryRecord secondRecord()
{
    return record(QDate(2026, 12, 14), QTime(21, 0, 59), 0, 0, 0, 50, { 11, 5, 4, 0, 0 });
}

} // namespace

class TestStudyHistory : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void namedAsTheProgressLog()
    {
        QCOMPARE(historyFileName(QStringLiteral("太郎"), 2), QStringLiteral("太郎 2.hst"));
        QCOMPARE(progressLogName(QStringLiteral("太郎"), 2), QStringLiteral("太郎 2.log"));
    }

    void closingRecordCountsTheSession()
    {
        DrillData data;
        const QList<int> levels = { 1, 1, 2, 5, 3, 0, 7, 1, 4 }; // 0 and 7 belong to no level
        for (int i = 0; i < levels.size(); ++i)
            data.Levels[i] = qint16(levels[i]);
        data.Levels[9] = 1; // beyond the deck's last index: not counted
        StudySession session { QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)), 14, 9 };
        const HistoryRecord r = closingRecord(
            session, data, qint16(levels.size() - 1), QDateTime(QDate(2026, 12, 13), QTime(9, 7, 59, 800)));
        QCOMPARE(r, record(QDate(2026, 12, 13), QTime(9, 7, 59), 7, 14, 9, 37, { 2, 1, 1, 1, 1 }));
        // The bars count words 1..8 (the heading's level 1 is not a word); the rate stays the drill's
        // own, 3 records at level 1 over LastIndex 8: 37.5 -> 37
    }

    void closingRecordLeavesOutTheHeading_data()
    {
        QTest::addColumn<qint16>("heading");
        QTest::addColumn<QList<int>>("words"); // the levels of records 1..n
        QTest::addColumn<QList<int>>("expected"); // words at levels 1 to 5

        QTest::newRow("8 words at level 1, heading 2") << qint16(2) << QList<int>(8, 1) << QList<int> { 8, 0, 0, 0, 0 };
        QTest::newRow("21 words at level 1, heading 2")
            << qint16(2) << QList<int>(21, 1) << QList<int> { 21, 0, 0, 0, 0 };
        QTest::newRow("heading at level 1, words at 3")
            << qint16(1) << QList<int>(5, 3) << QList<int> { 0, 0, 5, 0, 0 };
        QTest::newRow("heading at level 5, mixed words")
            << qint16(5) << QList<int> { 1, 2, 2, 4 } << QList<int> { 1, 2, 0, 1, 0 };
        QTest::newRow("full deck of 500 words at level 2")
            << qint16(2) << QList<int>(500, 2) << QList<int> { 0, 500, 0, 0, 0 };
    }

    void closingRecordLeavesOutTheHeading()
    {
        QFETCH(qint16, heading);
        QFETCH(QList<int>, words);
        QFETCH(QList<int>, expected);
        DrillData data;
        data.Levels[0] = heading;
        for (int i = 0; i < words.size(); ++i)
            data.Levels[i + 1] = qint16(words[i]);
        const qint16 lastIndex = qint16(words.size());
        const HistoryRecord r
            = closingRecord(StudySession {}, data, lastIndex, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        QCOMPARE(QList<int>(r.wordsAtLevel.begin(), r.wordsAtLevel.end()), expected);
        int total = 0;
        for (qint32 count : r.wordsAtLevel)
            total += count;
        QCOMPARE(total, int(lastIndex)); // every word asked, and nothing else
    }

    void roundTripByteForByte()
    {
        StudyHistory::append(kHistory, firstRecord());
        QCOMPARE(test::readBytes(kHistory), kFirstLine);
        StudyHistory::append(kHistory, secondRecord());
        QCOMPARE(test::readBytes(kHistory), kFirstLine + kSecondLine);
        const HistoryRead read = StudyHistory::read(kHistory);
        QCOMPARE(read.records, QList<HistoryRecord>({ firstRecord(), secondRecord() }));
        QCOMPARE(read.skipped, 0);
        QVERIFY(read.trouble.isEmpty());
        QVERIFY(!test::fileExists(kHistory + QStringLiteral(".lock")));
    }

    void missingHistoryIsEmpty()
    {
        const HistoryRead read = StudyHistory::read(kHistory);
        QVERIFY(read.records.isEmpty());
        QVERIFY(read.trouble.isEmpty());
    }

    void damagedLinesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("skipped");
        QTest::newRow("too few fields") << QByteArray("\"2026/12/13 09:05:07\",12,30,18,45,10,5,3,2\r\n") << 1;
        QTest::newRow("too many fields") << QByteArray("\"2026/12/13 09:05:07\",12,30,18,45,10,5,3,2,1,0\r\n") << 1;
        QTest::newRow("no such day") << QByteArray("\"2026/02/30 09:05:07\",12,30,18,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("no such hour") << QByteArray("\"2026/12/13 25:05:07\",12,30,18,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("date without quotes") << QByteArray("2026/12/13 09:05:07,12,30,18,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("word for a number") << QByteArray("\"2026/12/13 09:05:07\",12,abc,18,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("negative count") << QByteArray("\"2026/12/13 09:05:07\",-1,30,18,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("more YES than answers") << QByteArray("\"2026/12/13 09:05:07\",1,3,4,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("rate beyond 16 bits") << QByteArray("\"2026/12/13 09:05:07\",1,3,2,40000,10,5,3,2,1\r\n") << 1;
        QTest::newRow("count beyond 32 bits")
            << QByteArray("\"2026/12/13 09:05:07\",1,3,2,4,99999999999,5,3,2,1\r\n") << 1;
        QTest::newRow("bytes that are no Shift_JIS") << QByteArray("\x81\xff\xfe\x00garbage\r\n", 12) << 1;
        QTest::newRow("two damaged lines") << QByteArray("x\r\n\"\r\n") << 2;
        QTest::newRow("cut short by a crash of another program") << QByteArray("\"2026/12/13 09:0") << 1;
        QTest::newRow("blank line") << QByteArray("\r\n") << 0;
        QTest::newRow("a comma after the last number")
            << QByteArray("\"2026/12/13 09:05:07\",12,30,18,45,10,5,3,2,1,\r\n") << 1;
        QTest::newRow("a letter in the date") << QByteArray("\"2026/1a/13 09:05:07\",12,30,18,45,10,5,3,2,1\r\n") << 1;
        QTest::newRow("full-width digits")
            << test::shiftJis(QStringLiteral("\"2026/12/13 09:05:07\",１２,30,18,45,10,5,3,2,1\r\n")) << 1;
        QTest::newRow("a line of an ideographic space is blank") << test::shiftJis(QStringLiteral("\u3000\r\n")) << 0;
    }

    // Numbers as a person or another program may write them read as the program's own.
    void numbersAsPeopleWriteThem_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("blanks around them") << QByteArray("\"2026/12/13 09:05:07\", 12 ,30,\t18,45,10,5,3,2,1 \r\n");
        QTest::newRow("signs") << QByteArray("\"2026/12/13 09:05:07\",+12,30,18,45,10,5,3,2,+1\r\n");
        QTest::newRow("leading zeros") << QByteArray("\"2026/12/13 09:05:07\",012,0030,18,045,10,5,3,2,01\r\n");
        QTest::newRow("a lone CR for the line end") << QByteArray("\"2026/12/13 09:05:07\",12,30,18,45,10,5,3,2,1\r");
    }
    void numbersAsPeopleWriteThem()
    {
        QFETCH(QByteArray, line);
        test::writeBytes(kHistory, line + kSecondLine);
        const HistoryRead read = StudyHistory::read(kHistory);
        QCOMPARE(read.records, QList<HistoryRecord>({ firstRecord(), secondRecord() }));
        QCOMPARE(read.skipped, 0);
    }

    // The scan hands out what the read keeps, and nothing of a file it could not read to its end.
    void scanGivesTheRecordsOfAWholeFile_data()
    {
        QTest::addColumn<int>("failingOp"); // FileOp, -1 for none
        QTest::addColumn<int>("records");
        QTest::newRow("read whole") << -1 << 2;
        QTest::newRow("open fails") << int(FileOp::Open) << 0;
        QTest::newRow("read fails") << int(FileOp::Read) << 0;
        QTest::newRow("close fails") << int(FileOp::Close) << 0;
    }
    void scanGivesTheRecordsOfAWholeFile()
    {
        QFETCH(int, failingOp);
        QFETCH(int, records);
        test::writeBytes(kHistory, kFirstLine + "damaged\r\n" + kSecondLine);
        if (failingOp >= 0)
            FileFaults::failAt(FileOp(failingOp), 1, failure::DiskNotReady);
        QList<HistoryRecord> given;
        const HistoryRead scan = StudyHistory::scan(kHistory, [&](const HistoryRecord& r) { given.append(r); });
        QCOMPARE(given, QList<HistoryRecord>({ firstRecord(), secondRecord() }).mid(0, records));
        QVERIFY(scan.records.isEmpty());
        QCOMPARE(scan.skipped, records ? 1 : 0);
        QCOMPARE(scan.failure, failingOp >= 0 ? failure::DiskNotReady : 0);
    }
    void damagedLinesAreSkipped()
    {
        QFETCH(QByteArray, bad);
        QFETCH(int, skipped);
        // A line cut short can only be the last one; the others stand between two good records.
        const bool last = !bad.endsWith('\n');
        test::writeBytes(kHistory, last ? kFirstLine + kSecondLine + bad : kFirstLine + bad + kSecondLine);
        const HistoryRead read = StudyHistory::read(kHistory);
        QCOMPARE(read.records, QList<HistoryRecord>({ firstRecord(), secondRecord() }));
        QCOMPARE(read.skipped, skipped);
        QVERIFY(read.trouble.isEmpty());

        // The next close keeps every good record and adds its own; the damage is not copied on.
        const HistoryRecord next = record(QDate(2026, 12, 15), QTime(7, 0, 0), 3, 4, 4, 60, { 12, 4, 4, 0, 0 });
        StudyHistory::append(kHistory, next);
        QCOMPARE(
            test::readBytes(kHistory), kFirstLine + kSecondLine + "\"2026/12/15 07:00:00\",3,4,4,60,12,4,4,0,0\r\n");
    }

    void linefeedsAloneAreRead()
    {
        QByteArray bytes = kFirstLine + kSecondLine;
        bytes.replace("\r\n", "\n");
        test::writeBytes(kHistory, bytes);
        QCOMPARE(StudyHistory::read(kHistory).records.size(), 2);
    }

    void unreadableHistoryIsLeftAlone()
    {
        test::writeBytes(kHistory, kFirstLine);
        FileFaults::failAt(FileOp::Open, 1, failure::DiskNotReady);
        const HistoryRead read = StudyHistory::read(kHistory);
        QVERIFY(read.records.isEmpty());
        QCOMPARE(read.trouble, QStringLiteral("学習の記録「Taro 0.hst」を読めません。(71)"));

        FileFaults::reset();
        FileFaults::failAt(FileOp::Open, 1, failure::PermissionDenied);
        try {
            StudyHistory::append(kHistory, secondRecord());
            QFAIL("a history that could not be read was replaced");
        } catch (const FileFailure& failed) {
            QCOMPARE(failed.number, failure::DiskNotReady);
        }
        QCOMPARE(test::readBytes(kHistory), kFirstLine);
    }

    void failedWriteKeepsTheOldHistory()
    {
        test::writeBytes(kHistory, kFirstLine);
        FileFaults::failAt(FileOp::Close, 2, failure::DiskNotReady); // the reader's close, then the writer's
        QVERIFY_THROWS_EXCEPTION(FileFailure, StudyHistory::append(kHistory, secondRecord()));
        QCOMPARE(test::readBytes(kHistory), kFirstLine);
    }

    void nameLeavingTheFolderIsRefused()
    {
        try {
            StudyHistory::append(QStringLiteral("../Taro 0.hst"), firstRecord());
            QFAIL("a name outside the working folder was written");
        } catch (const FileFailure& failed) {
            QCOMPARE(failed.number, failure::BadFileName);
        }
        QVERIFY(!test::fileExists(QStringLiteral("../Taro 0.hst.lock")));
    }

    void hundredThousandRecords()
    {
        QByteArray bytes;
        bytes.reserve(100000 * 48);
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0, 0));
        for (int i = 0; i < 100000; ++i) {
            const QDateTime at = start.addSecs(qint64(i) * 1800);
            bytes += '"' + at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + "\","
                + QByteArray::number(i % 60) + ",20,10," + QByteArray::number(i % 101) + ",100,50,25,12,6\r\n";
        }
        bytes += "damaged\r\n";
        test::writeBytes(kHistory, bytes);

        QElapsedTimer timer;
        timer.start();
        const HistoryRead read = StudyHistory::read(kHistory);
        qInfo("100,000 records read in %lld ms", timer.elapsed());
        QCOMPARE(read.records.size(), 100000);
        QCOMPARE(read.skipped, 1);
        QCOMPARE(read.records.last().rate, qint16(99999 % 101));
        QCOMPARE(QDateTime(read.records.last().date, read.records.last().time), start.addSecs(qint64(99999) * 1800));

        const HistoryRecord next = record(QDate(2026, 12, 15), QTime(7, 0, 0), 3, 4, 4, 60, { 12, 4, 4, 0, 0 });
        StudyHistory::append(kHistory, next);
        const QByteArray written = test::readBytes(kHistory);
        QCOMPARE(written, bytes.left(bytes.size() - 9) + "\"2026/12/15 07:00:00\",3,4,4,60,12,4,4,0,0\r\n");

        const QList<QPointF> line = rateLine(StudyHistory::read(kHistory).records, 500);
        QCOMPARE(line.size(), 500);
        QCOMPARE(line.first().y(), 0.0);
        QCOMPARE(line.last().y(), 60.0);
    }

    void setOverviewFromTheLogs()
    {
        test::writeBytes(QStringLiteral("Taro 0.log"), "1\r\n1\r\n2\r\n2\r\n1\r\n"); // 3 known over 4
        test::writeBytes(QStringLiteral("Taro 2.log"), "1\r\n99999\r\n"); // a level beyond 16 bits
        test::writeBytes(QStringLiteral("Taro 3.log"), "1\r\n1\r\n1\r\n"); // every word: above 100
        test::writeBytes(QStringLiteral("Hanako 1.log"), "1\r\n1\r\n");
        const QList<SetProgress> sets = setProgress(QStringLiteral("Taro"),
            { QStringLiteral("Unit1"), QStringLiteral("Unit2"), QStringLiteral("Unit3"), QStringLiteral("Unit4") });
        QCOMPARE(sets.size(), 4);
        const SetProgress::State states[] = { SetProgress::State::Drilled, SetProgress::State::NeverDrilled,
            SetProgress::State::Unreadable, SetProgress::State::Drilled };
        const int rates[] = { 75, 0, 0, 150 };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(sets[i].index, qint16(i));
            QCOMPARE(sets[i].name, QStringLiteral("Unit%1").arg(i + 1));
            QCOMPARE(sets[i].state, states[i]);
            QCOMPARE(sets[i].rate, qint16(rates[i]));
        }
    }

    void asciiReadsAsTheConverterWouldReadIt()
    {
        // Histories are plain ASCII, read and written without the converter; the result must not differ.
        QByteArray ascii;
        for (int c = 0; c < 0x80; ++c)
            ascii += char(c);
        QStringDecoder decoder("windows-31j");
        QString expected = decoder.decode(ascii);
        expected.replace(QChar(0x1a), QChar::ReplacementCharacter);
        QCOMPARE(decodeShiftJis(ascii), expected);
        QByteArray encoded;
        QVERIFY(encodeShiftJis(QString::fromLatin1(ascii), &encoded));
        QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
        QCOMPARE(encoded, QByteArray(encoder.encode(QString::fromLatin1(ascii))));
    }

    void chartModels()
    {
        QList<HistoryRecord> records;
        for (int i = 0; i < 15; ++i)
            records << record(
                QDate(2026, 12, 1 + i), QTime(20, 30, 0), 10, 40, 20 + i, 10 + 5 * i, { 5 + i, 20 - i, 3, 2, 0 });

        const QList<QPointF> all = rateLine(records, 500);
        QCOMPARE(all.size(), 15);
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(all[i].x(), double(QDateTime(QDate(2026, 12, 1 + i), QTime(20, 30, 0)).toMSecsSinceEpoch()));
            QCOMPARE(all[i].y(), double(10 + 5 * i));
        }
        // Thinned to five points: records 0, 4 (3.5 rounded), 7, 11 (10.5 rounded), 14.
        const QList<QPointF> thin = rateLine(records, 5);
        QCOMPARE(thin.size(), 5);
        const int kept[] = { 0, 4, 7, 11, 14 };
        for (int i = 0; i < 5; ++i)
            QCOMPARE(thin[i], all[kept[i]]);
        QCOMPARE(rateLine(records, 1), QList<QPointF>({ all.last() }));
        QVERIFY(rateLine({}, 500).isEmpty());

        const QList<HistoryRecord> latest = latestRecords(records, 10);
        QCOMPARE(latest.size(), 10);
        QCOMPARE(latest.first(), records[5]);
        QCOMPARE(latest.last(), records[14]);
        QCOMPARE(latest.last().wordsAtLevel, (std::array<qint32, kHistoryLevels> { 19, 6, 3, 2, 0 }));
        QCOMPARE(latestRecords(records.mid(0, 3), 10), records.mid(0, 3));
    }
};

QTEST_GUILESS_MAIN(TestStudyHistory)
#include "tst_study_history.moc"
