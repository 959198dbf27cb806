// The editor's exports as a school's script runs them: the built kurumina-edit in a child process
// with no display at all (no DISPLAY, no WAYLAND_DISPLAY, QT_QPA_PLATFORM unset), the CSV compared
// byte for byte, the working folder left exactly as it was, and every refusal one line with a status.
#include "test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace kuru;

namespace {

// The UTF-8 byte order mark, which leads each UTF-8 export; the Shift_JIS exports carry none.
const QByteArray kMark("\xEF\xBB\xBF");

// The defaults, exit code -1 and CrashExit, stay when the child did not start or finish in time.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

Run runEditor(const QStringList& arguments)
{
    // The child gets the test's environment without any of these variables, so the editor must
    // make its exports without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE" })
        environment.remove(QString::fromLatin1(name));
    // A UTF-8 locale, to match the fromUtf8 decoding of its output below.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QDir::currentPath());
    // The program's path is KURUMINA_EDIT_PROGRAM; it runs in the test's current folder, which
    // init makes work.
    child.start(QStringLiteral(KURUMINA_EDIT_PROGRAM), arguments);
    Run result;
    // 10 s to start and 30 s to finish; otherwise the child is killed and reaped for up to 5 s,
    // and the default Run is returned, so the caller's NormalExit check fails.
    if (!child.waitForStarted(10000) || !child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished(5000);
        return result;
    }
    result.exitCode = child.exitCode();
    result.exitStatus = child.exitStatus();
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    result.err = QString::fromUtf8(child.readAllStandardError());
    return result;
}

// Every file beneath the folder with its bytes, hidden ones included.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are paths relative to the folder, and folders are entries too, so a new file or folder
    // changes the snapshot as well as changed bytes.
    QMap<QString, QByteArray> files;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), test::readBytes(path));
    }
    return files;
}

// Two learners and two sets, Unit1 and 果物; 太郎's log gives Unit1 the levels 1, 5, 4 (rate 33) and
// 花子's the levels 1, 4, 1 (rate 66); 果物 has no log, so its column is empty.
void writeClass()
{
    test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"太郎\"\r\n\"花子\"\r\n"));
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("Unit1\r\n果物\r\n"));
    test::writeShiftJis(QStringLiteral("Unit1.csv"),
        QStringLiteral("英単語,意味\r\napple,りんご\r\ncherry,\"さくらんぼ, 桜桃\"\r\nquote,引用符\r\n"));
    test::writeShiftJis(QStringLiteral("果物.csv"), QStringLiteral("英単語,意味\r\nfig,いちじく\r\n"));
    test::writeShiftJis(QStringLiteral("太郎 0.log"), QStringLiteral("2\r\n1\r\n5\r\n4\r\n"));
    test::writeShiftJis(QStringLiteral("花子 0.log"), QStringLiteral("2\r\n1\r\n4\r\n1\r\n"));
    // Two closes of 太郎's in Unit1: 12/01 with 10 minutes and 40 answers, 12/05 with 7 and 25, so
    // 17 and 65 in all.
    test::writeShiftJis(QStringLiteral("太郎 0.hst"),
        QStringLiteral("\"2026/12/01 09:00:00\",10,40,20,33,1,1,1,1,0\r\n"
                       "\"2026/12/05 17:45:10\",7,25,20,33,1,0,0,1,1\r\n"));
}

const QString kHeading = QStringLiteral("名前,Unit1,果物,学習時間（分）,答えた数,最後に学習した日\r\n");
// Unit1's words from the highest average level down: cherry (5 + 4) / 2 = 4.50 with both learners
// at 4 or 5, quote (4 + 1) / 2 = 2.50, apple 1.00; the meaning with a comma keeps its quotes.
const QString kWords = QStringLiteral("順位,英単語,意味,平均の難度,難度4・5の人数,学習した人数\r\n"
                                      "1,cherry,\"さくらんぼ, 桜桃\",4.50,2,2\r\n"
                                      "2,quote,引用符,2.50,1,2\r\n"
                                      "3,apple,りんご,1.00,0,2\r\n");

} // namespace

class TestClassReportCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void exportsWithoutDisplay_data();
    void exportsWithoutDisplay();
    void skippedFilesAreNamed();
    void refusals_data();
    void refusals();
    void helpNamesTheExports();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
    QString m_out; // a folder outside the working folder, for the exports
};

void TestClassReportCommand::init()
{
    // work and out sit side by side in the fresh folder; out's path is made absolute before the
    // current folder becomes work.
    m_dir = std::make_unique<test::FreshWorkDir>();
    QVERIFY(QDir().mkdir(QStringLiteral("work")));
    QVERIFY(QDir().mkdir(QStringLiteral("out")));
    m_out = QDir(QStringLiteral("out")).absolutePath();
    QVERIFY(QDir::setCurrent(QStringLiteral("work")));
    writeClass();
}

void TestClassReportCommand::exportsWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments"); // OUT stands for the file in the export folder
    QTest::addColumn<QByteArray>("bytes");

    // OUT is replaced by the export's path in the test; 花子 has no history, so her study is 0 and 0
    // with no date.
    QTest::newRow("class table") << QStringList { "--class-report",
        "OUT" } << kMark + (kHeading + QStringLiteral("太郎,33,,17,65,2026-12-05\r\n花子,66,,0,0,\r\n")).toUtf8();
    // The options come in any order; from 12-02 on only the 12/05 close counts: 7 and 25.
    QTest::newRow("class table of a period")
        << QStringList { "--since", "2026-12-02", "--class-report", "OUT", "--until", "2026-12-31" }
        << kMark + (kHeading + QStringLiteral("太郎,33,,7,25,2026-12-05\r\n花子,66,,0,0,\r\n")).toUtf8();
    // The --option=value form; until 12-01 keeps only the first close.
    QTest::newRow("class table as --class-report=FILE")
        << QStringList { "--class-report=OUT", "--until=2026-12-01" }
        << kMark + (kHeading + QStringLiteral("太郎,33,,10,40,2026-12-01\r\n花子,66,,0,0,\r\n")).toUtf8();
    // The Shift_JIS output has no byte order mark.
    QTest::newRow("class table in Shift_JIS") << QStringList { "--class-report", "OUT",
        "--shift-jis" } << test::shiftJis(kHeading + QStringLiteral("太郎,33,,17,65,2026-12-05\r\n花子,66,,0,0,\r\n"));
    QTest::newRow("hardest words") << QStringList { "--hardest-words", "Unit1", "OUT" } << kMark + kWords.toUtf8();
    QTest::newRow("hardest words in Shift_JIS")
        << QStringList { "--shift-jis", "--hardest-words", "Unit1", "OUT" } << test::shiftJis(kWords);
}

// Status 0, nothing said, the file as expected and not one byte of the working folder changed.
void TestClassReportCommand::exportsWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, bytes);
    // A name with a space and Japanese, in the folder outside work.
    const QString out = m_out + QStringLiteral("/報告 1.csv");
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("OUT"), out);
    // An older file stands there, so the byte comparison shows it is replaced whole.
    test::writeBytes(out, QByteArray("an older report"));
    const QMap<QString, QByteArray> before = snapshot(QDir::currentPath());

    const Run result = runEditor(arguments);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QString());
    QCOMPARE(test::readBytes(out), bytes);
    QCOMPARE(snapshot(QDir::currentPath()), before);
    // Only the report is left in out, nothing beside it.
    QCOMPARE(
        QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({ "報告 1.csv" }));
}

void TestClassReportCommand::skippedFilesAreNamed()
{
    // A folder named as 花子's history cannot be read; the export still succeeds, and the one
    // skipped file is named on one line.
    QVERIFY(QDir().mkdir(QStringLiteral("花子 0.hst")));
    const QString out = m_out + QStringLiteral("/class.csv");
    const Run result = runEditor({ QStringLiteral("--class-report"), out });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err.count(u'\n'), 1);
    QVERIFY2(
        result.err.startsWith(QStringLiteral("kurumina-edit: 読めなかったファイルは数えていません（1件）: 花子 0.hst")),
        qPrintable(result.err));
    QVERIFY(test::readBytes(out).startsWith(kMark + kHeading.toUtf8()));
}

void TestClassReportCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("japanese"); // what the line says, after the program's name

    // Status 2 for arguments refused before anything is read, 1 for the two failures after it, in
    // the last two rows.
    QTest::newRow("a date not in its form") << QStringList { "--class-report", "OUT", "--since", "2026/12/01" } << 2
                                            << "--since の日付は 年-月-日 の形で書いてください: 2026/12/01";
    // A day that does not exist gets the same message as a wrong form.
    QTest::newRow("no such day") << QStringList { "--class-report", "OUT", "--until", "2026-02-30" } << 2
                                 << "--until の日付は 年-月-日 の形で書いてください: 2026-02-30";
    // Unlike the window's Dates choice, which swaps them, the command refuses dates the wrong way
    // round.
    QTest::newRow("dates the wrong way round") << QStringList { "--class-report", "OUT", "--since", "2026-12-02",
        "--until", "2026-12-01" } << 2 << "--since の日が --until の日より後です（使い方は kurumina-edit --help）";
    QTest::newRow("both exports") << QStringList { "--class-report", "OUT", "--hardest-words", "Unit1",
        "x.csv" } << 2 << "--class-report と --hardest-words は一緒に使えません（使い方は kurumina-edit --help）";
    QTest::newRow("a date alone") << QStringList { "--since", "2026-12-01" } << 2
                                  << "--since、--until、--shift-jis は --class-report か --hardest-words と使います"
                                     "（使い方は kurumina-edit --help）";
    QTest::newRow("hardest words without a file")
        << QStringList { "--hardest-words", "Unit1" } << 2
        << "--hardest-words には問題集の名前と CSV ファイルの名前が要ります（使い方は kurumina-edit --help）";
    QTest::newRow("an argument beside the class table") << QStringList { "--class-report", "OUT",
        "extra" } << 2 << "引数は受け付けません: extra（使い方は kurumina-edit --help）";
    QTest::newRow("no file after the option")
        << QStringList { "--class-report" } << 2
        << "オプション --class-report には値が要ります（使い方は kurumina-edit --help）";
    QTest::newRow("an unknown option beside the export") << QStringList { "--class-report", "OUT",
        "--bogus" } << 2 << "知らないオプションです: --bogus（使い方は kurumina-edit --help）";
    QTest::newRow("no such set") << QStringList { "--hardest-words", "Unit9", "OUT" } << 1
                                 << "問題集「Unit9」は 問題.txt にありません";
    // MISSING becomes a path inside a folder of out that does not exist.
    QTest::newRow("a folder that is not there") << QStringList { "--class-report", "MISSING" } << 1
                                                << "「MISSING」に書き出せませんでした。そのフォルダーがありません。";
}

// One line on standard error naming the program, Japanese then English; no file anywhere.
void TestClassReportCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, japanese);
    const QString out = m_out + QStringLiteral("/class.csv");
    const QString missing = m_out + QStringLiteral("/missing/class.csv");
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("OUT"), out).replace(QStringLiteral("MISSING"), missing);
    // The expected message names the same full path.
    japanese.replace(QStringLiteral("MISSING"), missing);
    const QMap<QString, QByteArray> before = snapshot(QDir::currentPath());

    const Run result = runEditor(arguments);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, status);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err.count(u'\n'), 1);
    // The English half after the separator is not compared here.
    QVERIFY2(result.err.startsWith(QStringLiteral("kurumina-edit: ") + japanese + QStringLiteral(" / kurumina-edit: ")),
        qPrintable(result.err));
    // No export is left, even by the refusals that name OUT.
    QVERIFY(!QDir(m_out).exists(QStringLiteral("class.csv")));
    QCOMPARE(snapshot(QDir::currentPath()), before);
}

void TestClassReportCommand::helpNamesTheExports()
{
    const Run result = runEditor({ QStringLiteral("--help") });
    QCOMPARE(result.exitCode, 0);
    // The option lines are matched with their trailing spaces, so the column where their
    // descriptions start is checked too.
    for (const char* line : { "使い方: kurumina-edit [オプション]\n",
             "        kurumina-edit --class-report ファイル.csv [--since 年-月-日] [--until 年-月-日] [--shift-jis]\n",
             "        kurumina-edit --hardest-words 問題集 ファイル.csv [--shift-jis]\n",
             "  --class-report <ファイル.csv>            ", "  --hardest-words <問題集> <ファイル.csv>  ",
             "  --since <年-月-日>                       ", "  --shift-jis                              " })
        QVERIFY2(result.out.contains(QString::fromUtf8(line)), line);
}

QTEST_GUILESS_MAIN(TestClassReportCommand)
#include "tst_class_report_command.moc"
