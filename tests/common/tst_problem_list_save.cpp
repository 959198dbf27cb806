// The editor's save of "問題.txt" in one step with the sets' word lists: a renamed set's list moves,
// an added set's list is made, two sets may swap names, and a save that cannot be made leaves every
// file as it was, in a folder that keeps a follow-up and in one that cannot.
#include "progress_follow.h"
#include "records.h"
#include "system_call_faults.h"
#include "test_files.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace kuru;
using test::Call;

using Files = QMap<QString, QByteArray>;
using Renames = QHash<QString, QString>;
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(Renames)

namespace {

const QString kList = QStringLiteral("問題.txt");
const QByteArray kOldList = "\"A\"\r\n\"B\"\r\n";
const QByteArray kA = "\"a\",\"x\"\r\n";
const QByteArray kB = "\"b\",\"y\"\r\n";
const QByteArray kNew = "\"new\",\"z\"\r\n";

// Every .csv of the working folder and its bytes.
Files wordFiles()
{
    Files files;
    for (const QString& name : QDir().entryList({ QStringLiteral("*.csv") }, QDir::Files))
        files.insert(name, test::readBytes(name));
    return files;
}

} // namespace

class TestProblemListSave : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<test::FreshWorkDir>();
        test::writeBytes(kList, kOldList);
        test::writeBytes(QStringLiteral("A.csv"), kA);
        test::writeBytes(QStringLiteral("B.csv"), kB);
    }
    void cleanup() { m_dir.reset(); }

    void savesTheListWithItsFiles_data()
    {
        QTest::addColumn<bool>("following"); // false: "follow" is a file, so no follow-up can be kept
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Renames>("renamed");
        QTest::addColumn<QStringList>("added"); // each gets kNew as its list
        QTest::addColumn<int>("failure"); // in the message, 0 for a save made
        QTest::addColumn<Files>("after");
        QTest::addColumn<QByteArray>("list");

        const Files before { { "A.csv", kA }, { "B.csv", kB } };
        for (const bool following : { true, false }) {
            const auto row = [following](const char* name) -> QTestData& {
                return QTest::addRow("%s%s", name, following ? "" : " (no follow-up)") << following;
            };
            row("an added set gets its list") << QStringList { "A", "B", "C" } << Renames {} << QStringList { "C" } << 0
                                              << Files { { "A.csv", kA }, { "B.csv", kB }, { "C.csv", kNew } }
                                              << QByteArray("\"A\"\r\n\"B\"\r\n\"C\"\r\n");
            row("an added set's list that is there stays")
                << QStringList { "A", "B" } << Renames {} << QStringList { "B" } << 0 << before << kOldList;
            row("a renamed set's list goes with it")
                << QStringList { "C", "B" } << Renames { { "A", "C" } } << QStringList {} << 0
                << Files { { "B.csv", kB }, { "C.csv", kA } } << QByteArray("\"C\"\r\n\"B\"\r\n");
            row("added under the name a renamed set gave up")
                << QStringList { "C", "A", "B" } << Renames { { "A", "C" } } << QStringList { "A" } << 0
                << Files { { "A.csv", kNew }, { "B.csv", kB }, { "C.csv", kA } }
                << QByteArray("\"C\"\r\n\"A\"\r\n\"B\"\r\n");
            row("renamed to a name whose list is there")
                << QStringList { "B" } << Renames { { "A", "B" } } << QStringList {} << failure::PermissionDenied
                << before << kOldList;
            row("a name the list cannot hold") << QStringList { "A", "B", "C😀" } << Renames {} << QStringList {}
                                               << failure::BadArgument << before << kOldList;
            row("a name that leaves the folder")
                << QStringList { "A", "B", "../C" } << Renames {} << QStringList { "../C" } << failure::BadFileName
                << before << kOldList;
        }
        // Only a journal moves both lists out of the way before either name is taken.
        QTest::newRow("two sets swap names")
            << true << QStringList { "B", "A" } << Renames { { "A", "B" }, { "B", "A" } } << QStringList {} << 0
            << Files { { "A.csv", kB }, { "B.csv", kA } } << QByteArray("\"B\"\r\n\"A\"\r\n");
        QTest::newRow("two sets swap names (no follow-up)")
            << false << QStringList { "B", "A" } << Renames { { "A", "B" }, { "B", "A" } } << QStringList {}
            << failure::PermissionDenied << before << kOldList;
    }

    void savesTheListWithItsFiles()
    {
        QFETCH(bool, following);
        QFETCH(QStringList, names);
        QFETCH(Renames, renamed);
        QFETCH(QStringList, added);
        QFETCH(int, failure);
        QFETCH(Files, after);
        QFETCH(QByteArray, list);
        if (!following)
            test::writeBytes(QStringLiteral("follow"), "not a folder");
        ProblemListChange change { names, renamed, {} };
        for (const QString& set : added)
            change.newWordLists.append({ set, kNew });

        const FollowOutcome outcome = saveProblemList(change);

        QCOMPARE(outcome.ok, failure == 0);
        if (failure)
            QVERIFY2(outcome.message.contains(QStringLiteral("(%1)").arg(failure)), qPrintable(outcome.message));
        QCOMPARE(wordFiles(), after);
        QCOMPARE(test::readBytes(kList), list);
    }

    // A fault at any rename of a save made one by one takes back the renames made before it.
    void aFailedRenameTakesTheOthersBack_data()
    {
        QTest::addColumn<int>("nth");
        QTest::newRow("the first list") << 1;
        QTest::newRow("the second list") << 2;
        QTest::newRow("問題.txt") << 3;
    }
    void aFailedRenameTakesTheOthersBack()
    {
        QFETCH(int, nth);
        test::writeBytes(QStringLiteral("follow"), "not a folder");
        test::FailingSystemCalls calls;
        calls.failAt(Call::Rename, nth, EIO);

        const FollowOutcome outcome = saveProblemList({ { "C", "D" }, { { "A", "C" }, { "B", "D" } }, {} });
        const bool reached = calls.reached();
        calls.disarm();

        QVERIFY(reached);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(QStringLiteral("(71)")), qPrintable(outcome.message));
        QCOMPARE(wordFiles(), (Files { { "A.csv", kA }, { "B.csv", kB } }));
        QCOMPARE(test::readBytes(kList), kOldList);
    }
};

QTEST_GUILESS_MAIN(TestProblemListSave)
#include "tst_problem_list_save.moc"
