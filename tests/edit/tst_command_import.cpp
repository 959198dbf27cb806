// kurumina-edit --import FILE --to SET: a new set at the end of 問題.txt from a KVTML file (the
// English side the word, whatever its place; lessons, conjugations, comparisons, pronunciation,
// pictures and LaTeX left to the file; entries with an empty side left out and counted), from a CSV
// file with a heading row, in UTF-8 where Shift_JIS cannot hold it; and what it refuses.
#include "command_import.h"
#include "test_files.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KURUMINA_SOURCE_DIR "/tests/edit/fixtures/") + name;
}

} // namespace

class TestCommandImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void newSet_data();
    void newSet();
    void refusals_data();
    void refusals();
    void fromTheCommandLine();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestCommandImport::init()
{
    m_dir = std::make_unique<test::FreshWorkDir>();
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n"));
    test::writeShiftJis(QStringLiteral("Unit1.csv"), QStringLiteral("英単語,意味\r\napple,りんご\r\n"));
}

void TestCommandImport::newSet_data()
{
    QTest::addColumn<QString>("file"); // a fixture, or the text of a CSV written for the case
    QTest::addColumn<QByteArray>("written"); // the new set's file
    QTest::addColumn<QString>("said"); // a part of the message

    QTest::newRow("KVTML: English the second of three languages, lessons and grammar aside, three entries left out")
        << fixture(QStringLiteral("verbs_lessons.kvtml"))
        << test::shiftJis(
               QStringLiteral("\"中学の動詞と形容詞\",\"英語の単語・日本語\"\r\n\"go\",\"行く\"\r\n"
                              "\"big\",\"大きい\"\r\n\"apple\",\"りんご\"\r\n\"$\\frac{1}{2}$ half\",\"半分\"\r\n"))
        << QStringLiteral(
               "（4語。問題.txt の最後に加えました）。英単語か意味が空などで取り込めない 3 件は除きました。");
    QTest::newRow("KVTML beyond Shift_JIS: saved as UTF-8, heading from the languages")
        << fixture(QStringLiteral("beyond_shift_jis.kvtml"))
        << QStringLiteral("\"English\",\"日本語\"\r\n\"smile\",\"笑顔 😀\"\r\n\"café\",\"喫茶店\"\r\n").toUtf8()
        << QStringLiteral("UTF-8 で保存しました。");
    QTest::newRow("CSV with a heading row and an empty meaning")
        << QStringLiteral("csv:English,Japanese\r\ncat,猫\r\ndog,\r\nsun,太陽\r\n")
        << test::shiftJis(QStringLiteral("\"English\",\"Japanese\"\r\n\"cat\",\"猫\"\r\n\"sun\",\"太陽\"\r\n"))
        << QStringLiteral(
               "（2語。問題.txt の最後に加えました）。英単語か意味が空などで取り込めない 1 件は除きました。");
}

void TestCommandImport::newSet()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    QFETCH(QString, said);
    if (file.startsWith(QStringLiteral("csv:"))) {
        test::writeBytes(QStringLiteral("words.csv"), file.mid(4).toUtf8());
        file = QStringLiteral("words.csv");
    }
    const CommandImport done = importToNewSet(file, QStringLiteral("New words"));
    QCOMPARE(done.status, 0);
    QVERIFY2(done.message.endsWith(said), qPrintable(done.message));
    QVERIFY(done.message.contains(QStringLiteral("問題集「New words」")));
    QCOMPARE(
        test::readBytes(QStringLiteral("問題.txt")), test::shiftJis(QStringLiteral("\"Unit1\"\r\n\"New words\"\r\n")));
    QCOMPARE(test::readBytes(QStringLiteral("New words.csv")), written);
    // The follow-up knows the new list, so the set's learners' files will follow it by name.
    QVERIFY(test::fileExists(QStringLiteral("follow/sets.txt")));
}

void TestCommandImport::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QString kvtml = fixture(QStringLiteral("verbs_lessons.kvtml"));
    QTest::newRow("a set of that name") << kvtml << "Unit1" << 2 << "Unit1";
    QTest::newRow("a name no file can have") << kvtml << "../x" << 2 << "../x";
    QTest::newRow("a file of that name") << kvtml << "Stray" << 2 << "Stray.csv";
    QTest::newRow("no such file") << "missing.csv"
                                  << "Other" << 1 << "missing.csv";
}

// Nothing changes in the folder.
void TestCommandImport::refusals()
{
    QFETCH(QString, file);
    QFETCH(QString, set);
    QFETCH(int, status);
    QFETCH(QString, said);
    test::writeShiftJis(QStringLiteral("Stray.csv"), QStringLiteral("a,b\r\n"));
    const QByteArray list = test::readBytes(QStringLiteral("問題.txt"));
    const CommandImport done = importToNewSet(file, set);
    QCOMPARE(done.status, status);
    QVERIFY2(done.message.contains(said), qPrintable(done.message));
    QCOMPARE(test::readBytes(QStringLiteral("問題.txt")), list);
    QCOMPARE(test::readBytes(QStringLiteral("Stray.csv")), QByteArray("a,b\r\n"));
}

// The options reach the import, with no display, and its line goes to standard output.
void TestCommandImport::fromTheCommandLine()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(KURUMINA_EDIT_PROGRAM),
        { QStringLiteral("--import"), fixture(QStringLiteral("verbs_lessons.kvtml")), QStringLiteral("--to"),
            QStringLiteral("Verbs") });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(QString::fromUtf8(child.readAllStandardOutput()).contains(QStringLiteral("問題集「Verbs」を作りました")));
    QCOMPARE(child.readAllStandardError(), QByteArray());
    QCOMPARE(test::readBytes(QStringLiteral("問題.txt")), test::shiftJis(QStringLiteral("\"Unit1\"\r\n\"Verbs\"\r\n")));
}

QTEST_MAIN(TestCommandImport)
#include "tst_command_import.moc"
