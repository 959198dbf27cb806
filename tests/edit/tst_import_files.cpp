// Files the editor is handed to bring in, or finds as its meaning dictionary, that are no regular
// file or that no reader should follow to the end: a named pipe, a device, a folder, a file past
// the bound, and a KVTML file nested deeper than any real one. Each is refused at once with a
// message naming it. Every case runs in a child process that the test waits for only so long, so a
// reader that hangs or crashes fails its case and leaves the test running.
#include "child_process.h"
#include "meaning_dictionary.h"
#include "records.h"
#include "shared_folder.h"
#include "test_files.h"
#include "word_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

#ifndef __has_feature
#define __has_feature(feature) 0
#endif

using namespace kuru;
using namespace kuru::edit;

using Make = std::function<void()>;
Q_DECLARE_METATYPE(Make)

namespace {

// A reader that follows /dev/zero must fail its case, not the machine: the child's address space
// is bounded. (The sanitizer build leaves the bound out: its shadow memory needs far more.)
void boundChildMemory()
{
#if !defined(__SANITIZE_ADDRESS__) && !__has_feature(address_sanitizer)
    rlimit limit { rlim_t(1) << 30, rlim_t(1) << 30 };
    setrlimit(RLIMIT_AS, &limit);
#endif
}

void say(const QString& line)
{
    QString shown = line;
    shown.replace(u'\n', QStringLiteral("\\n"));
    std::fputs(qPrintable(QStringLiteral("result ") + shown + u'\n'), stdout);
    std::fflush(stdout);
}

int importChild(const QString& path)
{
    boundChildMemory();
    const FileImport imported = importWordFile(path);
    if (!imported.result.error.isEmpty())
        say(QStringLiteral("error ") + imported.result.error);
    else
        say(QStringLiteral("rows %1, languages %2").arg(imported.result.rows.size()).arg(imported.languages.size()));
    return 0;
}

int dictionaryChild(const QString& path, const QString& word)
{
    boundChildMemory();
    const MeaningDictionary dictionary(path);
    const bool available = dictionary.available();
    say(QStringLiteral("available %1, meanings [%2]")
            .arg(available ? QStringLiteral("yes") : QStringLiteral("no"))
            .arg(dictionary.meaningsOf(word).join(u',')));
    return 0;
}

// What a child said, or why it said nothing.
QString runChild(const QStringList& arguments)
{
    test::ChildProcess child(arguments);
    const int line = child.waitForLine("result ", 20000);
    if (line < 0)
        return QStringLiteral("no answer in time (a hang or a crash)");
    const QString said = QString::fromUtf8(child.lines().at(line).mid(7)).trimmed();
    const int code = child.finish();
    return code == 0 ? said : said + QStringLiteral(" (exit %1)").arg(code);
}

void makeFifo(const QString& name)
{
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0666), 0);
}

// A KVTML file with two languages and one entry whose word sits `depth` elements deep.
QByteArray kvtmlNested(int depth)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\"><identifiers>"
                       "<identifier id=\"0\"><name>English</name></identifier>"
                       "<identifier id=\"1\"><name>Japanese</name></identifier></identifiers>"
                       "<entries><entry id=\"0\"><translation id=\"0\"><text>";
    // kvtml, entries, entry, translation and text are five levels.
    const int inner = depth - 5;
    for (int i = 0; i < inner; ++i)
        bytes += "<i>";
    bytes += "apple";
    for (int i = 0; i < inner; ++i)
        bytes += "</i>";
    bytes += "</text></translation><translation id=\"1\"><text>\xE3\x82\x8A\xE3\x82\x93\xE3\x81\x94</text>"
             "</translation></entry></entries></kvtml>\n";
    return bytes;
}

QString deepText(const QString& file)
{
    return QStringLiteral("error 「%1」を取り込めません。\\nKVTML のファイルの要素の入れ子が深すぎるため読み込めません"
                          "（%2段まで、2行目）。")
        .arg(file)
        .arg(kDeepestKvtml);
}

} // namespace

class TestImportFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void importedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("said");

        const QString csv = QStringLiteral("words.csv");
        const QString refused = QStringLiteral("error ") + refusedFileText(csv, failure::PathFileAccess);
        QTest::newRow("a named pipe") << csv << Make([=] { makeFifo(csv); }) << refused;
        QTest::newRow("a link to a named pipe") << csv << Make([=] {
            makeFifo(QStringLiteral("pipe"));
            QVERIFY(QFile::link(QStringLiteral("pipe"), csv));
        }) << refused;
        QTest::newRow("a link to /dev/zero")
            << csv << Make([=] { QVERIFY(QFile::link(QStringLiteral("/dev/zero"), csv)); }) << refused;
        QTest::newRow("/dev/zero itself")
            << QStringLiteral("/dev/zero") << Make([] {})
            << QStringLiteral("error ") + refusedFileText(QStringLiteral("zero"), failure::PathFileAccess);
        QTest::newRow("a folder") << csv << Make([=] { QVERIFY(QDir::current().mkdir(csv)); }) << refused;
        // A sparse file: past the bound to the reader, no disk space to the test.
        QTest::newRow("a file past the bound") << csv << Make([=] {
            QFile huge(csv);
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(kLargestImport + 1));
        }) << QStringLiteral("error 「words.csv」は大きすぎて、単語の一覧として読めません（8MB まで）。");
        QTest::newRow("a missing file") << csv << Make([] {})
                                        << QStringLiteral("error 「words.csv」を開けませんでした。");
        QTest::newRow("a word list") << csv << Make([=] {
            test::writeBytes(csv, "apple,\x82\xe8\x82\xf1\x82\xb2\r\nbanana,banana\r\n");
        }) << QStringLiteral("rows 2, languages 0");

        const QString kvtml = QStringLiteral("deep.kvtml");
        QTest::newRow("KVTML nested 100,000 deep")
            << kvtml << Make([=] { test::writeBytes(kvtml, kvtmlNested(100000)); }) << deepText(kvtml);
        QTest::newRow("KVTML one level too deep")
            << kvtml << Make([=] { test::writeBytes(kvtml, kvtmlNested(kDeepestKvtml + 1)); }) << deepText(kvtml);
        QTest::newRow("KVTML as deep as allowed")
            << kvtml << Make([=] { test::writeBytes(kvtml, kvtmlNested(kDeepestKvtml)); })
            << QStringLiteral("rows 1, languages 2");
    }

    void importedFiles()
    {
        QFETCH(QString, file);
        QFETCH(Make, make);
        QFETCH(QString, said);
        make();
        QCOMPARE(runChild({ QStringLiteral("--import"), file }), said);
    }

    void dictionaryFiles_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("said");

        const QString edict = QStringLiteral("edict");
        QTest::newRow("a named pipe") << Make([=] { makeFifo(edict); }) << QStringLiteral("available no, meanings []");
        QTest::newRow("a link to /dev/zero") << Make([=] { QVERIFY(QFile::link(QStringLiteral("/dev/zero"), edict)); })
                                             << QStringLiteral("available no, meanings []");
        QTest::newRow("a folder") << Make([=] { QVERIFY(QDir::current().mkdir(edict)); })
                                  << QStringLiteral("available no, meanings []");
        QTest::newRow("a dictionary") << Make([=] {
            QVERIFY(QFile::copy(QStringLiteral(KURUMINA_SOURCE_DIR "/tests/edit/fixtures/tiny_edict"), edict));
        }) << QStringLiteral("available yes, meanings [りんご,苹果,りんき]");
    }

    void dictionaryFiles()
    {
        QFETCH(Make, make);
        QFETCH(QString, said);
        make();
        QCOMPARE(runChild({ QStringLiteral("--meanings"), QStringLiteral("edict"), QStringLiteral("apple") }), said);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--import") == 0)
        return importChild(QString::fromUtf8(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--meanings") == 0)
        return dictionaryChild(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    TestImportFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_import_files.moc"
