// The bundled sample working folder: valid code page 932 with CR LF, and the shapes the programs read.
#include "records.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

#include <memory>

using namespace kuru;

namespace {

// Path of the bundled sample folder in the source tree; the cases read the copies that init makes,
// not these originals.
QString dataDir()
{
    return QStringLiteral(KURUMINA_SOURCE_DIR "/data");
}

// Reads every field of the file in order until the reader reports its end, flattening all records
// into one list, then closes the reader.
QStringList readFields(const QString& name)
{
    RecordReader reader;
    reader.open(name);
    QStringList fields;
    while (!reader.atEnd())
        fields << reader.readText();
    reader.close();
    return fields;
}

} // namespace

class SampleDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void encodingAndLineEnds_data();
    void encodingAndLineEnds();
    void problemListNamesItsSets();
    void wordLists();
    void maxims();
    void userList();
    void helpFile();

private:
    // Holds the fresh working folder for one case: init creates it and cleanup destroys it by
    // resetting the pointer.
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

// The programs read from the working folder, so each case works on a copy of the sample files.
void SampleDataTest::init()
{
    m_dir = std::make_unique<test::FreshWorkDir>();
    const QDir source(dataDir());
    // Each copy takes the bare file name, the same relative name the cases later open.
    for (const QString& name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), name));
}

void SampleDataTest::cleanup()
{
    m_dir.reset();
}

void SampleDataTest::encodingAndLineEnds_data()
{
    QTest::addColumn<QString>("name");
    // One row for each bundled file, so a new sample file is checked without editing the test; an
    // empty folder fails here.
    const QStringList names = QDir(dataDir()).entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QTest::newRow(name.toUtf8().constData()) << name;
}

void SampleDataTest::encodingAndLineEnds()
{
    QFETCH(QString, name);
    const QByteArray bytes = test::readBytes(name);
    QVERIFY(!bytes.isEmpty());
    // "windows-31j" is the decoder name for code page 932; hasError catches invalid byte
    // sequences, and the replacement-character check catches any that still decode to U+FFFD.
    QStringDecoder decoder("windows-31j");
    const QString text = decoder.decode(bytes);
    QVERIFY2(!decoder.hasError(), "not valid code page 932");
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY2(bytes.endsWith("\r\n"), "the last line has no CR LF");
    // Together with the next check, every CR is followed by LF and every LF is preceded by CR:
    // "a\r\nb\n\r" has 2 CR and 2 LF but only 1 CR LF pair, so it fails the next line.
    QCOMPARE(bytes.count('\r'), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    // Three line ends in a row mean two blank lines together; a single blank line is allowed.
    QVERIFY2(!bytes.contains("\r\n\r\n\r\n"), "runs of blank lines");
}

void SampleDataTest::problemListNamesItsSets()
{
    // Each field of the problem list names a set whose word list is that name plus ".csv".
    const QStringList sets = readFields(QString::fromUtf8("問題.txt"));
    QVERIFY(sets.size() >= 3);
    for (const QString& set : sets) {
        QVERIFY2(isPlainFileName(set + u".csv"_qs), qPrintable(set));
        QVERIFY2(QFile::exists(set + u".csv"_qs), qPrintable(set + u".csv is missing"_qs));
    }
}

void SampleDataTest::wordLists()
{
    const QStringList sets = readFields(QString::fromUtf8("問題.txt"));
    // Set once any meaning in any set holds a comma, so the sample must exercise quoted fields.
    bool quotedComma = false;
    for (const QString& set : sets) {
        const QString name = set + u".csv"_qs;
        const QStringList fields = readFields(name);
        const qsizetype lines = test::readBytes(name).count("\r\n");
        // As many word-meaning pairs as lines: every line is exactly one record of two fields.
        QCOMPARE(fields.size(), 2 * lines);
        QVERIFY2(lines >= 40 && lines <= 120, qPrintable(name));
        for (qsizetype i = 0; i < fields.size(); i += 2) {
            QVERIFY2(!fields[i].trimmed().isEmpty(), qPrintable(name));
            QVERIFY2(!fields[i + 1].trimmed().isEmpty(), qPrintable(fields[i]));
            if (fields[i + 1].contains(u','))
                quotedComma = true;
        }
    }
    QVERIFY2(quotedComma, "no meaning holds a comma");
}

void SampleDataTest::maxims()
{
    RecordReader reader;
    reader.open(QString::fromUtf8("格言.txt"));
    int lines = 0;
    while (!reader.atEnd()) {
        // Lines are read whole, so a maxim's commas are not split into fields.
        QVERIFY(!reader.readLine().trimmed().isEmpty());
        ++lines;
    }
    QVERIFY(lines >= 20);
    QVERIFY(lines <= 101);
}

void SampleDataTest::userList()
{
    const QByteArray bytes = test::readBytes(QString::fromUtf8("ログイン.txt"));
    // Exactly one line, made of one quoted field.
    QCOMPARE(bytes.count("\r\n"), 1);
    QVERIFY(bytes.startsWith('"'));
    QVERIFY(bytes.endsWith("\"\r\n"));
    const QStringList users = readFields(QString::fromUtf8("ログイン.txt"));
    QCOMPARE(users.size(), 1);
    QVERIFY(!users.first().isEmpty());
    // The user name becomes part of a log file name, so with " 0.log" added it must still be a
    // plain name.
    QVERIFY(isPlainFileName(users.first() + u" 0.log"_qs));
}

void SampleDataTest::helpFile()
{
    RecordReader reader;
    reader.open(QString::fromUtf8("クルミナさん.hlp"));
    // The first line must be the title; the loop then reads the rest.
    QVERIFY(reader.readLine().startsWith(u".title "));
    int topics = 0;
    QString previous;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (line.startsWith(u".topic "))
            ++topics;
        if (line.startsWith(u".keywords "))
            QVERIFY2(previous.startsWith(u".topic "), "keywords must follow their topic");
        // No space after ".title" here, so any later line that starts with it fails.
        QVERIFY2(!line.startsWith(u".title"), "a second title");
        previous = line;
    }
    QVERIFY(topics >= 1);
}

// Builds the test runner without creating an application object.
QTEST_APPLESS_MAIN(SampleDataTest)
#include "tst_sample_data.moc"
