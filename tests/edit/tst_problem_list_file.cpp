// Writing "問題.txt" from the editor's list in one step with the sets' word-list files: a renamed
// set's file moves, an added set's file is made (a heading line, no words), and a list that cannot
// be written leaves every file as it was.
#include "problem_list_file.h"
#include "records.h"
#include "test_files.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace kuru;
using namespace kuru::edit;

using Files = QMap<QString, QByteArray>;
using Renames = QHash<QString, QString>;
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(Renames)

namespace {

const QString kList = QStringLiteral("問題.txt");
const QByteArray kOldList = "\"A\"\r\n";

QByteArray headingOnly()
{
    return test::shiftJis(QStringLiteral("\"英単語\",\"意味\"\r\n"));
}

// Every .csv of the working folder and its bytes.
Files wordFiles()
{
    Files files;
    for (const QString& name : QDir().entryList({ QStringLiteral("*.csv") }, QDir::Files))
        files.insert(name, test::readBytes(name));
    return files;
}

} // namespace

class TestProblemListFile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup()
    {
        FileFaults::reset();
        m_dir.reset();
    }

    void writesTheListWithItsFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Renames>("renamed");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("failingClose"); // 0: none; the made files' writes come before the list's
        QTest::addColumn<int>("failure"); // what the write throws, 0 for none
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<Files>("after");
        QTest::addColumn<QByteArray>("list");

        const Files before { { "A.csv", "\"a\",\"x\"\r\n" } };
        QTest::newRow("an added set gets a heading line")
            << QStringList { "A", "B" } << Renames {} << QStringList { "B" } << 0 << 0 << QStringList { "B" }
            << Files { { "A.csv", "\"a\",\"x\"\r\n" }, { "B.csv", headingOnly() } } << QByteArray("\"A\"\r\n\"B\"\r\n");
        QTest::newRow("an added set's file that is there stays")
            << QStringList { "A" } << Renames {} << QStringList { "A" } << 0 << 0 << QStringList {} << before
            << QByteArray("\"A\"\r\n");
        QTest::newRow("added under the name a renamed set gave up")
            << QStringList { "C", "A" } << Renames { { "A", "C" } } << QStringList { "A" } << 0 << 0
            << QStringList { "A" } << Files { { "A.csv", headingOnly() }, { "C.csv", "\"a\",\"x\"\r\n" } }
            << QByteArray("\"C\"\r\n\"A\"\r\n");
        QTest::newRow("the list cannot be written: files as they were")
            << QStringList { "C", "B" } << Renames { { "A", "C" } } << QStringList { "B" } << 2 << failure::DiskNotReady
            << QStringList {} << before << kOldList;
        QTest::newRow("the added set's file cannot be written: nothing changes")
            << QStringList { "C", "B" } << Renames { { "A", "C" } } << QStringList { "B" } << 1 << failure::DiskNotReady
            << QStringList {} << before << kOldList;
    }

    void writesTheListWithItsFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(Renames, renamed);
        QFETCH(QStringList, added);
        QFETCH(int, failingClose);
        QFETCH(int, failure);
        QFETCH(QStringList, made);
        QFETCH(Files, after);
        QFETCH(QByteArray, list);
        test::writeBytes(kList, kOldList);
        test::writeBytes(QStringLiteral("A.csv"), "\"a\",\"x\"\r\n");
        FileFaults::reset();
        if (failingClose)
            FileFaults::failAt(FileOp::Close, failingClose, failure);

        QStringList got;
        QCOMPARE(test::failureOf([&] { got = writeProblemListFile(names, renamed, added); }), failure);

        QCOMPARE(got, made);
        QCOMPARE(wordFiles(), after);
        QCOMPARE(test::readBytes(kList), list);
    }

    // A list put back after its save (the learners' files could not follow it) takes the files
    // back as well: the made ones go, the moved ones return.
    void filesGoBackWithTheList()
    {
        test::writeBytes(kList, kOldList);
        test::writeBytes(QStringLiteral("A.csv"), "\"a\",\"x\"\r\n");
        const Renames renamed { { QStringLiteral("A"), QStringLiteral("C") } };
        const QStringList made = writeProblemListFile({ "C", "B" }, renamed, { "B" });
        QCOMPARE(made, QStringList { "B" });
        QCOMPARE(wordFiles().keys(), QStringList({ "B.csv", "C.csv" }));

        moveWordFilesBack(renamed, made);
        QCOMPARE(wordFiles(), (Files { { "A.csv", "\"a\",\"x\"\r\n" } }));
    }
};

QTEST_GUILESS_MAIN(TestProblemListFile)
#include "tst_problem_list_file.moc"
