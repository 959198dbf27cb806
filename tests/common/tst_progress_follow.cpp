// The follow-up of edited word lists and problem lists, on the plain functions: every learner's
// levels stay with their words, logs, histories and high scores with their sets, and every file
// of the folder holds exactly the expected bytes afterwards.
#include "follow_store.h"
#include "lock_file.h"
#include "progress_follow.h"
#include "records.h"
#include "skip.h"
#include "system_call_faults.h"
#include "test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTest>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace kuru;

namespace {

using Files = QMap<QString, QByteArray>;

const QString kSet = QStringLiteral("単語");
const QString kList = QStringLiteral("単語.csv");

// Every file under the working folder, by its path from there.
Files snapshot()
{
    Files files;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(2);
        files.insert(path, test::readBytes(path));
    }
    return files;
}

QByteArray listBytes(const QStringList& records)
{
    QString text;
    for (const QString& record : records)
        text += record + QStringLiteral("\r\n");
    return test::shiftJis(text);
}

// The record as it is kept: UTF-8, word and meaning separated by a tab.
QByteArray recordBytes(const QStringList& records)
{
    QByteArray bytes;
    for (const QString& record : records) {
        const qsizetype comma = record.indexOf(u',');
        bytes += record.left(comma).toUtf8() + '\t' + record.mid(comma + 1).remove(u'"').toUtf8() + "\r\n";
    }
    return bytes;
}

QByteArray levels(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

void writeFiles(const Files& files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString folder = QFileInfo(it.key()).path();
        QDir().mkpath(folder);
        test::writeBytes(it.key(), it.value());
    }
}

void compareFiles(const Files& actual, const Files& expected)
{
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(),
            qPrintable(it.key() + QStringLiteral(": ") + QString::fromUtf8(actual.value(it.key()))));
}

QByteArray setsRecord(const QStringList& names)
{
    QByteArray bytes;
    for (const QString& name : names)
        bytes += name.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TestProgressFollow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void levelsFollowTheirWords_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QList<int>>("expected");
        const QStringList four { "head,見出し", "apple,りんご", "book,本", "cat,猫" };
        const QList<int> fourLevels { 3, 1, 4, 5 };
        QTest::newRow("appended") << four << (four + QStringList { "dog,犬" }) << fourLevels
                                  << QList<int> { 3, 1, 4, 5, 2 };
        QTest::newRow("inserted in the middle")
            << four << QStringList { "head,見出し", "apple,りんご", "ant,あり", "arm,腕", "book,本", "cat,猫" }
            << fourLevels << QList<int> { 3, 1, 2, 2, 4, 5 };
        QTest::newRow("deleted") << four << QStringList { "head,見出し", "book,本", "cat,猫" } << fourLevels
                                 << QList<int> { 3, 4, 5 };
        QTest::newRow("moved") << four << QStringList { "head,見出し", "cat,猫", "apple,りんご", "book,本" }
                               << fourLevels << QList<int> { 3, 5, 1, 4 };
        QTest::newRow("duplicates keep their order")
            << QStringList { "head,見出し", "run,走る", "book,本", "run,走る" }
            << QStringList { "head,見出し", "book,本", "run,走る", "run,走る", "run,走る" } << fourLevels
            << QList<int> { 3, 4, 1, 5, 2 };
        QTest::newRow("the second of a duplicate deleted")
            << QStringList { "head,見出し", "run,走る", "book,本", "run,走る" }
            << QStringList { "head,見出し", "run,走る", "book,本" } << fourLevels << QList<int> { 3, 1, 4 };
        QTest::newRow("typo fixed in the word")
            << four << QStringList { "head,見出し", "aple,りんご", "bok,本", "cat,猫" } << fourLevels << fourLevels;
        QTest::newRow("meaning changed") << four
                                         << QStringList { "head,見出し", "apple,林檎", "book,\"本, 書物\"", "cat,猫" }
                                         << fourLevels << fourLevels;
        QTest::newRow("word found alone before meaning alone")
            << QStringList { "head,見出し", "bank,土手", "shore,岸" }
            << QStringList { "head,見出し", "shore,土手", "bank,銀行" } << QList<int> { 3, 1, 5 }
            << QList<int> { 3, 5, 1 };
        QTest::newRow("heading changed keeps its value")
            << four << QStringList { "Lesson 1,第1課", "apple,りんご", "book,本", "cat,猫" } << fourLevels
            << fourLevels;
        QTest::newRow("list emptied") << four << QStringList {} << fourLevels << QList<int> {};
        QTest::newRow("list swapped for another")
            << four << QStringList { "title,題", "run,走る", "swim,泳ぐ" } << fourLevels << QList<int> { 3, 2, 2 };
        QTest::newRow("log shorter than its list")
            << four << (four + QStringList { "dog,犬" }) << QList<int> { 3, 1 } << QList<int> { 3, 1, 2, 2, 2 };
    }
    void levelsFollowTheirWords()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QList<int>, levels);
        QFETCH(QList<int>, expected);
        test::writeBytes(kList, listBytes(before));
        QVERIFY(followWordList(0, kSet).ok); // the first opening only records the list
        test::writeBytes(QStringLiteral("太郎 0.log"), ::levels(levels));
        // Another set's log, even one of a user whose name ends like a place, is no business of this set.
        test::writeBytes(QStringLiteral("太郎 1.log"), ::levels(levels));
        test::writeBytes(QStringLiteral("次郎 10.log"), ::levels(levels));
        test::writeBytes(kList, listBytes(after));

        const FollowOutcome outcome = followWordList(0, kSet);

        QVERIFY(outcome.ok);
        QVERIFY(!outcome.inUse);
        QVERIFY(outcome.message.isEmpty());
        Files files {
            { kList, listBytes(after) },
            { QStringLiteral("太郎 0.log"), ::levels(expected) },
            { QStringLiteral("太郎 1.log"), ::levels(levels) },
            { QStringLiteral("次郎 10.log"), ::levels(levels) },
            { QStringLiteral("backup/太郎 0.log.1"), ::levels(levels) },
            { QStringLiteral("follow/lists/単語.txt"), recordBytes(after) },
        };
        const Files actual = snapshot();
        // A log that comes out as it was is not rewritten, so no backup is made of it.
        if (::levels(expected) == ::levels(levels))
            files.remove(QStringLiteral("backup/太郎 0.log.1"));
        compareFiles(actual, files);

        // Followed once: opening again changes nothing.
        QVERIFY(followWordList(0, kSet).ok);
        compareFiles(snapshot(), actual);
    }

    void everyLearnersLogFollows()
    {
        const QStringList before { "head,見出し", "apple,りんご", "book,本" };
        const QStringList after { "head,見出し", "ant,あり", "book,本", "apple,りんご" };
        test::writeBytes(kList, listBytes(before));
        QVERIFY(followWordList(3, kSet).ok);
        const QStringList users { "太郎", "花子", "Mary Ann", "次郎 2" };
        QList<QList<int>> logs { { 1, 2, 3 }, { 5, 4, 3 }, { 2, 1, 1 }, { 4, 5, 1 } };
        for (int u = 0; u < users.size(); ++u)
            test::writeBytes(users[u] + QStringLiteral(" 3.log"), levels(logs[u]));
        test::writeBytes(kList, listBytes(after));

        QVERIFY(followWordList(3, kSet).ok);

        for (int u = 0; u < users.size(); ++u) {
            const QList<int>& l = logs[u];
            QCOMPARE(test::readBytes(users[u] + QStringLiteral(" 3.log")), levels({ l[0], 2, l[2], l[1] }));
            QCOMPARE(test::readBytes(QStringLiteral("backup/") + users[u] + QStringLiteral(" 3.log.1")), levels(l));
        }
    }

    void noRecordKeepsThePosition()
    {
        // A folder from before the record: the log is left as it is and the list recorded.
        test::writeBytes(kList, listBytes({ "head,見出し", "apple,りんご", "book,本" }));
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 1, 5 }));

        QVERIFY(followWordList(0, kSet).ok);

        compareFiles(snapshot(),
            { { kList, listBytes({ "head,見出し", "apple,りんご", "book,本" }) },
                { QStringLiteral("太郎 0.log"), levels({ 1, 5 }) },
                { QStringLiteral("follow/lists/単語.txt"),
                    recordBytes({ "head,見出し", "apple,りんご", "book,本" }) } });
    }

    void recordHoldsAnyText()
    {
        // Tabs, backslashes and line ends inside a field come back as they were: the record must
        // tell an unchanged list from a changed one.
        const QStringList before { "head,見出し", "a\\b,\"x\ty\"", "c,d" };
        test::writeBytes(kList, listBytes(before));
        QVERIFY(followWordList(0, kSet).ok);
        QCOMPARE(test::readBytes(QStringLiteral("follow/lists/単語.txt")),
            QByteArray("head\t見出し\r\na\\\\b\tx\\ty\r\nc\td\r\n"));
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 1, 5, 4 }));
        QVERIFY(followWordList(0, kSet).ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels({ 1, 5, 4 }));
        QVERIFY(!test::fileExists(QStringLiteral("backup/太郎 0.log.1")));
    }

    // Whatever text the records hold reads back as it was written, or an unchanged list would pass
    // for a changed one at every opening.
    void recordsReadBackAsWritten_data()
    {
        QTest::addColumn<QList<QStringList>>("records");
        QTest::newRow("tabs, backslashes, line ends") << QList<QStringList> { { "a\tb\\c", "x\r\ny" }, { "", "z" } };
        QTest::newRow("a byte-order mark where the file begins")
            << QList<QStringList> { { QStringLiteral("\uFEFFhead"), "見出し" }, { "\\", "b" } };
    }
    void recordsReadBackAsWritten()
    {
        QFETCH(QList<QStringList>, records);
        const std::optional<QList<QStringList>> back = follow::decodeOwnRecords(follow::encodeRecords(records));
        QVERIFY(back);
        QCOMPARE(*back, records);
    }

    // What a classmate may have written in our form reads as the same records once written again.
    void ownFormIsAFixedPoint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an unknown escape before a byte-order mark") << QByteArray("\\\xEF\xBB\xBFt2\r\n");
        QTest::newRow("a byte-order mark where the file begins") << QByteArray("\xEF\xBB\xBFx\ty\r\n");
        QTest::newRow("an escape at a line's end") << QByteArray("a\\\r\n");
    }
    void ownFormIsAFixedPoint()
    {
        QFETCH(QByteArray, bytes);
        const std::optional<QList<QStringList>> records = follow::decodeOwnRecords(bytes);
        QVERIFY(records);
        const std::optional<QList<QStringList>> again = follow::decodeOwnRecords(follow::encodeRecords(*records));
        QVERIFY(again);
        QCOMPARE(*again, *records);
    }

    void filesFollowTheirSets_data()
    {
        QTest::addColumn<QList<QStringList>>("lists"); // 問題.txt as it was, then each edit
        QTest::addColumn<Files>("files"); // made while the first list stood
        QTest::addColumn<Files>("expected"); // besides follow/sets.txt
        const Files threeSets {
            { "太郎 0.log", "A-log" },
            { "太郎 0.hst", "A-hst" },
            { "ﾗﾝｸ0.txt", "A-scores" },
            { "backup/太郎 0.log.1", "A-backup" },
            { "太郎 1.log", "B-log" },
            { "花子 1.log", "B-log2" },
            { "ﾗﾝｸ1.txt", "B-scores" },
            { "太郎 2.log", "C-log" },
            { "太郎 2.hst", "C-hst" },
        };
        QTest::newRow("reordered") << QList<QStringList> { { "A", "B", "C" }, { "C", "A", "B" } } << threeSets
                                   << Files {
                                          { "太郎 1.log", "A-log" },
                                          { "太郎 1.hst", "A-hst" },
                                          { "ﾗﾝｸ1.txt", "A-scores" },
                                          { "backup/太郎 1.log.1", "A-backup" },
                                          { "太郎 2.log", "B-log" },
                                          { "花子 2.log", "B-log2" },
                                          { "ﾗﾝｸ2.txt", "B-scores" },
                                          { "太郎 0.log", "C-log" },
                                          { "太郎 0.hst", "C-hst" },
                                      };
        QTest::newRow("a set inserted at the top")
            << QList<QStringList> { { "A", "B", "C" }, { "N", "A", "B", "C" } } << threeSets
            << Files {
                   { "太郎 1.log", "A-log" },
                   { "太郎 1.hst", "A-hst" },
                   { "ﾗﾝｸ1.txt", "A-scores" },
                   { "backup/太郎 1.log.1", "A-backup" },
                   { "太郎 2.log", "B-log" },
                   { "花子 2.log", "B-log2" },
                   { "ﾗﾝｸ2.txt", "B-scores" },
                   { "太郎 3.log", "C-log" },
                   { "太郎 3.hst", "C-hst" },
               };
        QTest::newRow("a set removed") << QList<QStringList> { { "A", "B", "C" }, { "A", "C" } } << threeSets
                                       << Files {
                                              { "太郎 0.log", "A-log" },
                                              { "太郎 0.hst", "A-hst" },
                                              { "ﾗﾝｸ0.txt", "A-scores" },
                                              { "backup/太郎 0.log.1", "A-backup" },
                                              { "follow/aside/B/太郎.log", "B-log" },
                                              { "follow/aside/B/花子.log", "B-log2" },
                                              { "follow/aside/B/ﾗﾝｸ.txt", "B-scores" },
                                              { "太郎 1.log", "C-log" },
                                              { "太郎 1.hst", "C-hst" },
                                          };
        QTest::newRow("a set removed and restored elsewhere")
            << QList<QStringList> { { "A", "B", "C" }, { "A", "C" }, { "B", "A", "C" } } << threeSets
            << Files {
                   { "太郎 1.log", "A-log" },
                   { "太郎 1.hst", "A-hst" },
                   { "ﾗﾝｸ1.txt", "A-scores" },
                   { "backup/太郎 1.log.1", "A-backup" },
                   { "太郎 0.log", "B-log" },
                   { "花子 0.log", "B-log2" },
                   { "ﾗﾝｸ0.txt", "B-scores" },
                   { "太郎 2.log", "C-log" },
                   { "太郎 2.hst", "C-hst" },
               };
        QTest::newRow("two sets swap names") << QList<QStringList> { { "A", "B", "C" }, { "B", "A", "C" } } << threeSets
                                             << Files {
                                                    { "太郎 1.log", "A-log" },
                                                    { "太郎 1.hst", "A-hst" },
                                                    { "ﾗﾝｸ1.txt", "A-scores" },
                                                    { "backup/太郎 1.log.1", "A-backup" },
                                                    { "太郎 0.log", "B-log" },
                                                    { "花子 0.log", "B-log2" },
                                                    { "ﾗﾝｸ0.txt", "B-scores" },
                                                    { "太郎 2.log", "C-log" },
                                                    { "太郎 2.hst", "C-hst" },
                                                };
        QTest::newRow("a name twice follows in order")
            << QList<QStringList> { { "A", "B", "A" }, { "A", "A" } } << threeSets
            << Files {
                   { "太郎 0.log", "A-log" },
                   { "太郎 0.hst", "A-hst" },
                   { "ﾗﾝｸ0.txt", "A-scores" },
                   { "backup/太郎 0.log.1", "A-backup" },
                   { "follow/aside/B/太郎.log", "B-log" },
                   { "follow/aside/B/花子.log", "B-log2" },
                   { "follow/aside/B/ﾗﾝｸ.txt", "B-scores" },
                   { "太郎 1.log", "C-log" },
                   { "太郎 1.hst", "C-hst" },
               };
        QTest::newRow("files beyond the list go to leftover")
            << QList<QStringList> { { "A" }, { "A", "N" } }
            << Files { { "太郎 0.log", "A-log" }, { "太郎 1.log", "old" }, { "ﾗﾝｸ1.txt", "old-scores" } }
            << Files { { "太郎 0.log", "A-log" }, { "follow/leftover/太郎 1.log", "old" },
                   { "follow/leftover/ﾗﾝｸ1.txt", "old-scores" } };
        QTest::newRow("other files stay")
            << QList<QStringList> { { "A", "B" }, { "B", "A" } }
            << Files { { "太郎 0.log", "A-log" }, { "太郎 0.log.lock.x", "x" }, { "太郎 02.log", "y" },
                   { "ﾗﾝｸ.txt", "z" }, { "ログイン.txt", "\"太郎\"" } }
            << Files { { "太郎 1.log", "A-log" }, { "太郎 0.log.lock.x", "x" }, { "太郎 02.log", "y" },
                   { "ﾗﾝｸ.txt", "z" }, { "ログイン.txt", "\"太郎\"" } };
    }
    void filesFollowTheirSets()
    {
        QFETCH(QList<QStringList>, lists);
        QFETCH(Files, files);
        QFETCH(Files, expected);
        QVERIFY(followProblemList(lists.first()).ok);
        writeFiles(files);

        for (const QStringList& sets : lists.mid(1)) {
            const FollowOutcome outcome = followProblemList(sets);
            QVERIFY(outcome.ok);
            QVERIFY(outcome.message.isEmpty());
        }

        expected.insert(QStringLiteral("follow/sets.txt"), setsRecord(lists.last()));
        compareFiles(snapshot(), expected);
    }

    // A set's name fixed by hand in 問題.txt (its .csv renamed too): the same words under a new name
    // keep every learner's files; other words are another set, and the old one goes aside.
    void aSetRenamedByHandKeepsItsFiles_data()
    {
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("newWords");
        QTest::addColumn<Files>("expected");
        const QStringList words { "head,見出し", "apple,りんご", "book,本" };
        const Files kept { { "太郎 0.log", "U-log" }, { "太郎 0.hst", "U-hst" }, { "ﾗﾝｸ0.txt", "U-scores" },
            { "太郎 1.log", "B-log" } };
        QTest::newRow("same place, same words") << QStringList { "Unit1", "B" } << "Unit1" << words << kept;
        QTest::newRow("moved and renamed, same words") << QStringList { "B", "Unit1" } << "Unit1" << words
                                                       << Files { { "太郎 1.log", "U-log" }, { "太郎 1.hst", "U-hst" },
                                                              { "ﾗﾝｸ1.txt", "U-scores" }, { "太郎 0.log", "B-log" } };
        QTest::newRow("same place, other words")
            << QStringList { "Unit1", "B" } << "Unit1" << QStringList { "head,見出し", "cat,猫" }
            << Files { { "follow/aside/Unti1/太郎.log", "U-log" }, { "follow/aside/Unti1/太郎.hst", "U-hst" },
                   { "follow/aside/Unti1/ﾗﾝｸ.txt", "U-scores" }, { "太郎 1.log", "B-log" } };
    }
    void aSetRenamedByHandKeepsItsFiles()
    {
        QFETCH(QStringList, after);
        QFETCH(QString, newName);
        QFETCH(QStringList, newWords);
        QFETCH(Files, expected);
        const QStringList words { "head,見出し", "apple,りんご", "book,本" };
        test::writeBytes(QStringLiteral("Unti1.csv"), listBytes(words));
        test::writeBytes(QStringLiteral("B.csv"), listBytes({ "head,見出し", "sun,日" }));
        QVERIFY(followProblemList({ "Unti1", "B" }).ok);
        QVERIFY(followWordList(0, QStringLiteral("Unti1")).ok); // the record of its words
        writeFiles({ { "太郎 0.log", "U-log" }, { "太郎 0.hst", "U-hst" }, { "ﾗﾝｸ0.txt", "U-scores" },
            { "太郎 1.log", "B-log" } });

        QVERIFY(QFile::remove(QStringLiteral("Unti1.csv")));
        test::writeBytes(newName + QStringLiteral(".csv"), listBytes(newWords));
        const FollowOutcome outcome = followProblemList(after);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));

        Files now = snapshot();
        now.removeIf([](const auto& entry) {
            return entry.key().endsWith(u".csv") || entry.key() == u"follow/sets.txt"
                || entry.key().startsWith(u"follow/lists/");
        });
        compareFiles(now, expected);
        // The record of the words goes with the name that keeps them.
        QCOMPARE(QFileInfo::exists(QStringLiteral("follow/lists/Unit1.txt")),
            expected.contains("太郎 0.log") || expected.contains("太郎 1.hst"));
    }

    // The first account to open a set makes follow/ with its own umask; the other accounts of the
    // class must still be able to follow there: everything made is as shared as the folder itself.
    void whatAFollowUpMakesIsAsSharedAsTheFolder()
    {
        QVERIFY(::chmod(".", 02775) == 0);
        const mode_t previous = ::umask(077);
        test::writeBytes(kList, listBytes({ "head,見出し", "apple,りんご" }));
        const bool followed = followProblemList({ kSet }).ok && followWordList(0, kSet).ok;
        ::umask(previous);
        QVERIFY(followed);
        for (const QString& path : { QStringLiteral("follow"), QStringLiteral("follow/lists"),
                 QStringLiteral("follow/sets.txt"), QStringLiteral("follow/lists/単語.txt") }) {
            struct stat st { };
            QVERIFY2(::lstat(QFile::encodeName(path).constData(), &st) == 0, qPrintable(path));
            const mode_t wanted = S_ISDIR(st.st_mode) ? 02775 : 0664;
            QVERIFY2((st.st_mode & 07777) == wanted,
                qPrintable(path + QStringLiteral(": %1").arg(st.st_mode & 07777, 0, 8)));
        }
    }

    // A name listed twice in 問題.txt: an edit of its list is followed at each place, whichever place
    // is opened first; neither takes the other's record.
    void aNameListedTwiceFollowsAtEachPlace()
    {
        test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("単語\r\nB\r\n単語\r\n"));
        test::writeBytes(kList, listBytes({ "head,見出し", "apple,りんご", "book,本" }));
        QVERIFY(followWordList(0, kSet).ok);
        QVERIFY(followWordList(2, kSet).ok);
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 2, 1, 5 }));
        test::writeBytes(QStringLiteral("太郎 2.log"), levels({ 2, 4, 3 }));

        test::writeBytes(kList, listBytes({ "head,見出し", "cat,猫", "apple,りんご", "book,本" }));
        QVERIFY(followWordList(0, kSet).ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels({ 2, 2, 1, 5 }));
        QCOMPARE(test::readBytes(QStringLiteral("太郎 2.log")), levels({ 2, 4, 3 })); // not opened yet
        QVERIFY(followWordList(2, kSet).ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 2.log")), levels({ 2, 2, 4, 3 }));
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels({ 2, 2, 1, 5 }));
    }

    // Edits of a list while a learner's log is held by a copy drilling it: the log keeps the version
    // it was written against and follows through every later version once it is free. A spelling
    // fixed in one edit and a meaning in the next is followed only through both: from the first
    // list to the last directly, the word would not be found.
    void aHeldLogFollowsThroughEveryVersion_data()
    {
        QTest::addColumn<QList<QStringList>>("lists"); // the list as drilled, then each edit
        QTest::addColumn<QList<bool>>("held"); // whether 太郎's log is held during each edit
        QTest::addColumn<QList<int>>("taro");
        QTest::addColumn<QList<int>>("taroAfter");
        const QList<QStringList> spelling { { "head,見出し", "aple,りんご", "book,本" },
            { "head,見出し", "apple,りんご", "book,本" }, { "head,見出し", "apple,林檎", "book,本" } };
        QTest::newRow("held through two edits")
            << spelling << QList<bool> { true, true } << QList<int> { 2, 1, 5 } << QList<int> { 2, 1, 5 };
        QTest::newRow("held through the second edit only")
            << spelling << QList<bool> { false, true } << QList<int> { 2, 1, 5 } << QList<int> { 2, 1, 5 };
        QTest::newRow("held through the first edit only")
            << spelling << QList<bool> { true, false } << QList<int> { 2, 1, 5 } << QList<int> { 2, 1, 5 };
        QTest::newRow("never held") << spelling << QList<bool> { false, false } << QList<int> { 2, 1, 5 }
                                    << QList<int> { 2, 1, 5 };
        QTest::newRow("the same word twice, held")
            << QList<QStringList> { { "head,見出し", "dog,犬", "dog,犬", "cat,猫" },
                   { "head,見出し", "cat,猫", "dog,犬", "dog,犬" },
                   { "head,見出し", "cat,猫", "dog,犬", "dog,犬", "ant,蟻" } }
            << QList<bool> { true, true } << QList<int> { 2, 4, 5, 1 } << QList<int> { 2, 1, 4, 5, 2 };
    }
    void aHeldLogFollowsThroughEveryVersion()
    {
        QFETCH(QList<QStringList>, lists);
        QFETCH(QList<bool>, held);
        QFETCH(QList<int>, taro);
        QFETCH(QList<int>, taroAfter);
        const QString taroLog = QStringLiteral("太郎 0.log");
        const QString hanakoLog = QStringLiteral("花子 0.log");
        test::writeBytes(kList, listBytes(lists.first()));
        QVERIFY(followWordList(0, kSet).ok);
        test::writeBytes(taroLog, levels(taro));
        test::writeBytes(hanakoLog, levels(taro));
        for (qsizetype edit = 1; edit < lists.size(); ++edit) {
            test::writeBytes(kList, listBytes(lists[edit]));
            const QByteArray before = test::readBytes(taroLog);
            LockFile drilling(taroLog);
            if (held[edit - 1])
                QVERIFY(drilling.tryLock(0));
            const FollowOutcome outcome = followWordList(0, kSet);
            QVERIFY2(outcome.ok, qPrintable(outcome.message));
            if (held[edit - 1])
                QCOMPARE(test::readBytes(taroLog), before); // the drilling copy's own
        }
        // Every lock given back: the next opening brings the log along.
        QVERIFY(followWordList(0, kSet).ok);
        QCOMPARE(test::readBytes(taroLog), levels(taroAfter));
        QCOMPARE(test::readBytes(hanakoLog), levels(taroAfter));
        // Nothing left behind: no version is kept that no log is at, but the newest.
        QVERIFY(QDir(QStringLiteral("follow/versions")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1);
        QVERIFY(QDir(QStringLiteral("follow/versions/単語")).entryList(QDir::Files).size() <= 1);
    }

    // A log left behind at an edit keeps its version through a reorder of 問題.txt, and follows at
    // its set's new place.
    void aLogsVersionGoesWithItWhenItsSetMoves()
    {
        test::writeBytes(kList, listBytes({ "head,見出し", "aple,りんご", "book,本" }));
        QVERIFY(followProblemList({ kSet }).ok);
        QVERIFY(followWordList(0, kSet).ok);
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 2, 1, 5 }));
        test::writeBytes(kList, listBytes({ "head,見出し", "apple,りんご", "book,本" }));
        {
            LockFile drilling(QStringLiteral("太郎 0.log"));
            QVERIFY(drilling.tryLock(0));
            QVERIFY(followWordList(0, kSet).ok);
        }
        test::writeBytes(kList, listBytes({ "head,見出し", "apple,林檎", "book,本" }));
        {
            LockFile drilling(QStringLiteral("太郎 0.log"));
            QVERIFY(drilling.tryLock(0));
            QVERIFY(followWordList(0, kSet).ok);
        }
        QVERIFY(followProblemList({ QStringLiteral("B"), kSet }).ok);
        QVERIFY(QFileInfo::exists(QStringLiteral("follow/logs/太郎 1.log.txt")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("follow/logs/太郎 0.log.txt")));
        QVERIFY(followWordList(1, kSet).ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 1.log")), levels({ 2, 1, 5 }));
    }

    // A full disk at an opening: the set still opens, its files by place as before follow-ups
    // existed, and the next opening with room follows as usual.
    void aFullDiskLeavesTheFilesByPlaceUntilThereIsRoom()
    {
        writeFiles({ { "太郎 0.log", "A-log" }, { "太郎 1.log", "B-log" } });
        QVERIFY(followProblemList({ "A", "B" }).ok);
        {
            test::FailingSystemCalls calls;
            calls.failAt(test::Call::Write, 1, ENOSPC);
            const FollowOutcome full = followProblemList({ "B", "A" });
            QVERIFY(calls.reached());
            QVERIFY2(full.ok, qPrintable(full.message));
            compareFiles(snapshot(),
                { { "太郎 0.log", "A-log" }, { "太郎 1.log", "B-log" },
                    { "follow/sets.txt", setsRecord({ "A", "B" }) } });
        }
        QVERIFY(followProblemList({ "B", "A" }).ok);
        compareFiles(snapshot(),
            { { "太郎 1.log", "A-log" }, { "太郎 0.log", "B-log" }, { "follow/sets.txt", setsRecord({ "B", "A" }) } });
    }

    // 問題.txt reordered while 太郎 drills a set in another copy: every other file moves at once and
    // every set opens; 太郎's files of the drilled set, and any that would go where they are, wait
    // at their places (no set takes them) until his copy lets go, then follow.
    void aReorderWhileALearnerDrillsWaitsOnlyForHisFiles_data()
    {
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<Files>("meanwhile");
        QTest::addColumn<Files>("expected");
        const Files common { { "花子 0.log", "A-h" }, { "花子 1.log", "B-h" }, { "ﾗﾝｸ1.txt", "B-scores" } };
        QTest::newRow("a set inserted at the top")
            << QStringList { "N", "A", "B" }
            << Files { { "太郎 0.log", "A-t" }, { "太郎 1.log", "B-t" }, { "太郎 1.hst", "B-t-hst" },
                   { "花子 1.log", "A-h" }, { "花子 2.log", "B-h" }, { "ﾗﾝｸ2.txt", "B-scores" } }
            << Files { { "太郎 1.log", "A-t" }, { "太郎 2.log", "B-t" }, { "太郎 2.hst", "B-t-hst" },
                   { "花子 1.log", "A-h" }, { "花子 2.log", "B-h" }, { "ﾗﾝｸ2.txt", "B-scores" } };
        QTest::newRow("the drilled set taken out")
            << QStringList { "A" }
            << Files { { "太郎 0.log", "A-t" }, { "太郎 1.log", "B-t" }, { "太郎 1.hst", "B-t-hst" },
                   { "花子 0.log", "A-h" }, { "follow/aside/B/花子.log", "B-h" },
                   { "follow/aside/B/ﾗﾝｸ.txt", "B-scores" } }
            << Files { { "太郎 0.log", "A-t" }, { "follow/aside/B/太郎.log", "B-t" },
                   { "follow/aside/B/太郎.hst", "B-t-hst" }, { "花子 0.log", "A-h" },
                   { "follow/aside/B/花子.log", "B-h" }, { "follow/aside/B/ﾗﾝｸ.txt", "B-scores" } };
    }
    void aReorderWhileALearnerDrillsWaitsOnlyForHisFiles()
    {
        QFETCH(QStringList, after);
        QFETCH(Files, meanwhile);
        QFETCH(Files, expected);
        QVERIFY(followProblemList({ "A", "B" }).ok);
        writeFiles({ { "太郎 0.log", "A-t" }, { "太郎 1.log", "B-t" }, { "太郎 1.hst", "B-t-hst" },
            { "花子 0.log", "A-h" }, { "花子 1.log", "B-h" }, { "ﾗﾝｸ1.txt", "B-scores" } });
        const auto learnerFiles = [] {
            Files files = snapshot();
            files.removeIf([](const auto& entry) {
                return entry.key() == u"follow/sets.txt" || entry.key() == u"follow/deferred.txt"
                    || entry.key().endsWith(u".lock");
            });
            return files;
        };
        {
            LockFile drilling(QStringLiteral("太郎 1.log"));
            QVERIFY(drilling.tryLock(0));
            const FollowOutcome outcome = followProblemList(after);
            QVERIFY2(outcome.ok, qPrintable(outcome.message));
            compareFiles(learnerFiles(), meanwhile);
            // Another learner opens any set; the waiting files stay as they are.
            QVERIFY(followProblemList(after).ok);
            compareFiles(learnerFiles(), meanwhile);
        }
        QVERIFY(followProblemList(after).ok);
        compareFiles(learnerFiles(), expected);
        QCOMPARE(test::readBytes(QStringLiteral("follow/sets.txt")), setsRecord(after));
    }

    // A classmate's log that this account may not replace (a sticky class folder keeps each account's
    // files its own): the edit goes on for everyone else, and that log follows when its learner
    // opens the set.
    void aClassmatesLogThatIsHisOwnFollowsWhenHeOpens()
    {
        test::writeBytes(kList, listBytes({ "head,見出し", "aple,りんご", "book,本" }));
        QVERIFY(followWordList(0, kSet).ok);
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 2, 1, 5 }));
        test::writeBytes(QStringLiteral("花子 0.log"), levels({ 2, 4, 3 }));
        if (::lchown("花子 0.log", 65534, 65534) != 0)
            KURU_SKIP("another account's log needs lchown, which only root may do here");
        QVERIFY(::chmod(".", 01777) == 0);
        test::writeBytes(kList, listBytes({ "head,見出し", "cat,猫", "aple,りんご", "book,本" }));
        const FollowOutcome edited = followWordList(0, kSet);
        QVERIFY2(edited.ok, qPrintable(edited.message));
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels({ 2, 2, 1, 5 }));
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), levels({ 2, 4, 3 }));

        // Her own copy opens it: as its owner, nothing keeps it from her.
        QVERIFY(::chmod(".", 0777) == 0);
        QVERIFY(::lchown("花子 0.log", ::geteuid(), ::getegid()) == 0);
        QVERIFY(followWordList(0, kSet).ok);
        QCOMPARE(test::readBytes(QStringLiteral("花子 0.log")), levels({ 2, 2, 4, 3 }));
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels({ 2, 2, 1, 5 }));
    }

    void noRecordLeavesFilesWhereTheyAre()
    {
        writeFiles({ { "太郎 0.log", "A-log" }, { "ﾗﾝｸ1.txt", "B-scores" } });
        QVERIFY(followProblemList({ "B", "A" }).ok);
        compareFiles(snapshot(),
            { { "太郎 0.log", "A-log" }, { "ﾗﾝｸ1.txt", "B-scores" }, { "follow/sets.txt", setsRecord({ "B", "A" }) } });
    }

    void editorSavesFollowAtOnce()
    {
        const QStringList before { "head,見出し", "apple,りんご", "book,本" };
        test::writeBytes(kList, listBytes(before));
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 4, 1, 5 }));
        // No record yet: the list on the disk before the save is what the log refers to.
        const FollowOutcome saved = saveWordList(0, kSet, [] {
            test::writeBytes(kList, listBytes({ "head,見出し", "book,本", "cat,猫", "apple,りんご" }));
        });
        QVERIFY(saved.ok);
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), levels({ 4, 5, 2, 1 }));

        QVERIFY(followProblemList({ "単語", "B" }).ok);
        test::writeBytes(QStringLiteral("ﾗﾝｸ1.txt"), "B-scores");
        const FollowOutcome renamed
            = saveProblemList({ { "B2", "単語2" }, { { "単語", "単語2" }, { "B", "B2" } }, {} });
        QVERIFY(renamed.ok);
        QCOMPARE(
            test::readBytes(QStringLiteral("問題.txt")), test::shiftJis(QStringLiteral("\"B2\"\r\n\"単語2\"\r\n")));
        QCOMPARE(test::readBytes(QStringLiteral("単語2.csv")),
            listBytes({ "head,見出し", "book,本", "cat,猫", "apple,りんご" }));
        QVERIFY(!test::fileExists(kList));
        QCOMPARE(test::readBytes(QStringLiteral("太郎 1.log")), levels({ 4, 5, 2, 1 }));
        QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), QByteArray("B-scores"));
        QVERIFY(!test::fileExists(QStringLiteral("太郎 0.log")));
        QCOMPARE(test::readBytes(QStringLiteral("follow/lists/単語2.txt")),
            recordBytes({ "head,見出し", "book,本", "cat,猫", "apple,りんご" }));
        QVERIFY(!test::fileExists(QStringLiteral("follow/lists/単語.txt")));
    }

    void failedEditorSaveChangesNothing_data()
    {
        QTest::addColumn<bool>("problemList");
        QTest::addColumn<QString>("renamedTo"); // for 問題.txt: the new name of 単語
        QTest::addColumn<int>("failure");
        QTest::newRow("word list that cannot be written") << false << QString() << failure::DiskNotReady;
        QTest::newRow("問題.txt: the new name's list is there")
            << true << QStringLiteral("B") << failure::PermissionDenied;
        QTest::newRow("問題.txt: a name it cannot hold") << true << QStringLiteral("単語😀") << failure::BadArgument;
    }
    void failedEditorSaveChangesNothing()
    {
        QFETCH(bool, problemList);
        QFETCH(QString, renamedTo);
        QFETCH(int, failure);
        test::writeBytes(kList, listBytes({ "head,見出し", "apple,りんご" }));
        test::writeBytes(QStringLiteral("B.csv"), listBytes({ "head,見出し", "book,本" }));
        test::writeBytes(QStringLiteral("問題.txt"), "単語\r\nB\r\n");
        QVERIFY(followProblemList({ "単語", "B" }).ok);
        QVERIFY(followWordList(0, kSet).ok);
        test::writeBytes(QStringLiteral("太郎 0.log"), levels({ 4, 1 }));
        const Files before = snapshot();

        const auto failing = [failure] { throw FileFailure { failure }; };
        const FollowOutcome outcome = problemList ? saveProblemList({ { "B", renamedTo }, { { kSet, renamedTo } }, {} })
                                                  : saveWordList(0, kSet, failing);

        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.inUse);
        QVERIFY2(outcome.message.contains(QStringLiteral("(%1)").arg(failure)), qPrintable(outcome.message));
        compareFiles(snapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TestProgressFollow)
#include "tst_progress_follow.moc"
