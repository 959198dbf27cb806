// The class's CSV files byte for byte: the byte-order mark, the quoting of commas, quotes and line
// breaks, CR LF, Shift_JIS on request; the class table and the hardest words of a folder made in
// each case; and the export's file written in one step wherever the teacher puts it.
#include "chosen_file.h"
#include "class_csv.h"
#include "class_record.h"
#include "test_files.h"

#include <QDir>
#include <QTest>

#include <cerrno>

using namespace kuru;
using namespace kuru::edit;

namespace {

const QByteArray kMark("\xEF\xBB\xBF");

QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// A class of three: 太郎 drilled both sets, "Smith, Jr." one, 花子 nothing.
void writeClass()
{
    test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"太郎\"\r\n\"Smith, Jr.\"\r\n\"花子\"\r\n"));
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n果物\r\n"));
    test::writeShiftJis(QStringLiteral("Unit1.csv"),
        QStringLiteral("英単語,意味\r\napple,りんご\r\ncherry,\"さくらんぼ, 桜桃\"\r\nquote,引用符\r\n"));
    test::writeShiftJis(QStringLiteral("果物.csv"), QStringLiteral("英単語,意味\r\nfig,いちじく\r\nlime,ライム\r\n"));
    test::writeShiftJis(QStringLiteral("太郎 0.log"), QStringLiteral("2\r\n1\r\n5\r\n4\r\n"));
    test::writeShiftJis(QStringLiteral("太郎 1.log"), QStringLiteral("2\r\n1\r\n1\r\n"));
    test::writeShiftJis(QStringLiteral("Smith, Jr. 0.log"), QStringLiteral("2\r\n1\r\n5\r\n1\r\n"));
    test::writeShiftJis(QStringLiteral("太郎 0.hst"),
        QStringLiteral("\"2026/12/01 09:00:00\",10,40,20,33,1,1,1,1,0\r\n"
                       "\"2026/12/05 17:45:10\",7,25,20,33,1,0,0,1,1\r\n"));
    test::writeShiftJis(
        QStringLiteral("Smith, Jr. 0.hst"), QStringLiteral("\"2026/12/02 08:00:00\",3,9,5,66,2,0,0,0,1\r\n"));
}

} // namespace

class TestClassCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void fieldsAreQuotedWhereNeeded_data();
    void fieldsAreQuotedWhereNeeded();
    void fileBytes_data();
    void fileBytes();
    void shiftJisRefusesWhatItCannotHold();
    void classTableFile_data();
    void classTableFile();
    void hardestWordsFile();
    void chosenFileIsWrittenWhole();
    void chosenFileFailureLeavesNothing_data();
    void chosenFileFailureLeavesNothing();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestClassCsv::fieldsAreQuotedWhereNeeded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "apple"
                           << "apple";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("Japanese") << "りんご"
                              << "りんご";
    QTest::newRow("comma") << "Smith, Jr."
                           << "\"Smith, Jr.\"";
    QTest::newRow("double quote, doubled") << "say \"hi\""
                                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("full-width comma needs nothing") << "さくらんぼ，桜桃"
                                                    << "さくらんぼ，桜桃";
}

void TestClassCsv::fieldsAreQuotedWhereNeeded()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

void TestClassCsv::fileBytes_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8 with its mark") << int(CsvEncoding::Utf8WithMark)
                                         << kMark + utf8("名前,達成率\r\n\"a,b\",\"1\"\"2\"\r\n,\r\n");
    QTest::newRow("Shift_JIS") << int(CsvEncoding::ShiftJis)
                               << test::shiftJis(QStringLiteral("名前,達成率\r\n\"a,b\",\"1\"\"2\"\r\n,\r\n"));
}

void TestClassCsv::fileBytes()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    const QList<QStringList> rows { { QStringLiteral("名前"), QStringLiteral("達成率") },
        { QStringLiteral("a,b"), QStringLiteral("1\"2") }, { QString(), QString() } };
    QCOMPARE(csvBytes(rows, CsvEncoding(encoding)), bytes);
}

void TestClassCsv::shiftJisRefusesWhatItCannotHold()
{
    QString unencodable;
    const QList<QStringList> rows { { QStringLiteral("🍎 apple"), QStringLiteral("①") }, { QStringLiteral("🍎") } };
    QCOMPARE(csvBytes(rows, CsvEncoding::ShiftJis, &unencodable), QByteArray());
    QCOMPARE(unencodable, QStringLiteral("🍎"));
    QCOMPARE(csvBytes(rows, CsvEncoding::Utf8WithMark), kMark + QStringLiteral("🍎 apple,①\r\n🍎\r\n").toUtf8());
}

void TestClassCsv::classTableFile_data()
{
    QTest::addColumn<QDate>("since");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QString>("text");
    const QString heading = QStringLiteral("名前,Unit1,果物,学習時間（分）,答えた数,最後に学習した日\r\n");
    QTest::newRow("everything") << QDate() << QDate()
                                << heading
            + QStringLiteral("太郎,33,100,17,65,2026-12-05\r\n"
                             "\"Smith, Jr.\",66,,3,9,2026-12-02\r\n"
                             "花子,,,0,0,\r\n");
    QTest::newRow("a period: the rates stay, the study is the period's")
        << QDate(2026, 12, 2) << QDate(2026, 12, 4)
        << heading + QStringLiteral("太郎,33,100,0,0,\r\n\"Smith, Jr.\",66,,3,9,2026-12-02\r\n花子,,,0,0,\r\n");
}

void TestClassCsv::classTableFile()
{
    QFETCH(QDate, since);
    QFETCH(QDate, until);
    QFETCH(QString, text);
    writeClass();
    const ClassRecord record = readClass({ since, until });
    QCOMPARE(record.troubles, QStringList());
    QCOMPARE(csvBytes(classTableRows(record), CsvEncoding::Utf8WithMark), kMark + text.toUtf8());
    QCOMPARE(csvBytes(classTableRows(record), CsvEncoding::ShiftJis), test::shiftJis(text));
}

void TestClassCsv::hardestWordsFile()
{
    writeClass();
    const ClassRecord record = readClass({});
    // apple 1,1; cherry 5,5; quote 4,1: hardest first.
    QCOMPARE(csvBytes(hardestWordRows(record, 0), CsvEncoding::Utf8WithMark),
        kMark
            + QStringLiteral("順位,英単語,意味,平均の難度,難度4・5の人数,学習した人数\r\n"
                             "1,cherry,\"さくらんぼ, 桜桃\",5.00,2,2\r\n"
                             "2,quote,引用符,2.50,1,2\r\n"
                             "3,apple,りんご,1.00,0,2\r\n")
                  .toUtf8());
}

void TestClassCsv::chosenFileIsWrittenWhole()
{
    QVERIFY(QDir().mkdir(QStringLiteral("out")));
    test::writeBytes(QStringLiteral("out/report.csv"), QByteArray("old"));
    const QString path = QDir(QStringLiteral("out")).absoluteFilePath(QStringLiteral("report.csv"));
    QCOMPARE(writeChosenFile(path, QByteArray("new,file\r\n")), 0);
    QCOMPARE(test::readBytes(path), QByteArray("new,file\r\n"));
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "report.csv" }));
}

void TestClassCsv::chosenFileFailureLeavesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such folder") << "missing/report.csv" << ENOENT
                                    << "「missing/report.csv」に書き出せませんでした。そのフォルダーがありません。";
    QTest::newRow("a folder of that name")
        << "out" << EISDIR << "「out」に書き出せませんでした。その名前のフォルダーがあります。";
}

void TestClassCsv::chosenFileFailureLeavesNothing()
{
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(QString, message);
    QVERIFY(QDir().mkdir(QStringLiteral("out")));
    test::writeBytes(QStringLiteral("out/kept.csv"), QByteArray("kept"));
    QCOMPARE(writeChosenFile(path, QByteArray("x")), error);
    QCOMPARE(chosenFileFailureText(path, error), message);
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({ "out" }));
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "kept.csv" }));
}

QTEST_GUILESS_MAIN(TestClassCsv)
#include "tst_class_csv.moc"
