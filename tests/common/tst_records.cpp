// The record reader and writer: field rules, exact bytes on disk, numbered failures and retries.
#include "records.h"
#include "shared_folder.h"
#include "system_call_faults.h"
#include "test_files.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>

using namespace kuru;
using kuru::test::failureOf;
using kuru::test::readBytes;
using kuru::test::shiftJis;
using kuru::test::writeBytes;

namespace {

// Every text field of a file, read until the reader says the file has ended.
QStringList readAllTexts(const QByteArray& content)
{
    writeBytes(QStringLiteral("in.txt"), content);
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    QStringList fields;
    while (!reader.atEnd() && fields.size() < 1000)
        fields << reader.readText();
    reader.close();
    return fields;
}

QStringList folderEntries()
{
    return QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The kernel's file-size limit for this process while it lives: writes past it fail with EFBIG.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~SizeLimit() { lift(); }
    void lift()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writerBytes_data();
    void writerBytes();
    void writerRefusesText_data();
    void writerRefusesText();
    void utf8WriterBytes_data();
    void utf8WriterBytes();
    void writerKeepsOldFileUntilClose();
    void abandonedWriterLeavesOldFile();
    void secondCloseKeepsTheFile();
    void writerFailuresRetry_data();
    void writerFailuresRetry();
    void realCommitFailureRetries();
    void sizeLimitKeepsOldFile_data();
    void sizeLimitKeepsOldFile();
    void replacementKeepsPermissionsAndLinks();
    void readOnlyFolderRewritesInPlace_data();
    void readOnlyFolderRewritesInPlace();

    void readerFields_data();
    void readerFields();
    void readerIntegers_data();
    void readerIntegers();
    void readerOverflow_data();
    void readerOverflow();
    void readerLines_data();
    void readerLines();
    void readerRest_data();
    void readerRest();
    void atEndAfterLastField();
    void readPastEnd_data();
    void readPastEnd();
    void readerOpenFailures();
    void readerFailuresRetry_data();
    void readerFailuresRetry();
    void veryLongLine_data();
    void veryLongLine();
    void writtenRecordsReadBack();

    void badNames_data();
    void badNames();
    void nameParts_data();
    void nameParts();
    void rawFieldsGoBackAsTheyWere_data();
    void rawFieldsGoBackAsTheyWere();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void RecordsTest::init()
{
    m_dir = std::make_unique<test::FreshWorkDir>();
}

void RecordsTest::cleanup()
{
    m_dir.reset();
}

using Record = QList<QVariant>; // QString for a text field, int for a number field

void RecordsTest::writerBytes_data()
{
    QTest::addColumn<QList<Record>>("records");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("user list") << QList<Record> { { u"太郎"_qs }, { u"Hanako"_qs } }
                               << shiftJis(u"\"太郎\"\r\n\"Hanako\"\r\n"_qs);
    QTest::newRow("progress log of three words")
        << QList<Record> { { 2 }, { 1 }, { 5 } } << QByteArray("2\r\n1\r\n5\r\n");
    QTest::newRow("word with a meaning holding a comma")
        << QList<Record> { { u"apple"_qs, u"りんご, 果物"_qs } } << shiftJis(u"\"apple\",\"りんご, 果物\"\r\n"_qs);
    QTest::newRow("numbers, negative, zero") << QList<Record> { { -3, 0, 32767 } } << QByteArray("-3,0,32767\r\n");
    QTest::newRow("text and number mixed") << QList<Record> { { u"ﾗﾝｸ"_qs, 120 } } << shiftJis(u"\"ﾗﾝｸ\",120\r\n"_qs);
    QTest::newRow("empty text") << QList<Record> { { QString() } } << QByteArray("\"\"\r\n");
    QTest::newRow("no records") << QList<Record> {} << QByteArray();
}

void RecordsTest::writerBytes()
{
    QFETCH(QList<Record>, records);
    QFETCH(QByteArray, bytes);
    RecordWriter writer;
    writer.create(QStringLiteral("out.txt"));
    for (const Record& record : records) {
        // The writer takes a fixed list, so records of up to three fields are spelled out here.
        auto field = [&](int i) -> RecordField {
            if (record[i].typeId() == QMetaType::QString)
                return RecordField(record[i].toString());
            return RecordField(record[i].toInt());
        };
        switch (record.size()) {
        case 1:
            writer.writeRecord({ field(0) });
            break;
        case 2:
            writer.writeRecord({ field(0), field(1) });
            break;
        case 3:
            writer.writeRecord({ field(0), field(1), field(2) });
            break;
        default:
            QFAIL("unsupported record size");
        }
    }
    writer.close();
    QCOMPARE(readBytes(QStringLiteral("out.txt")), bytes);
    QVERIFY(!writer.isOpen());
}

void RecordsTest::writerRefusesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("double quote") << u"say \"hi\""_qs;
    QTest::newRow("emoji") << u"笑😀"_qs;
    QTest::newRow("yen sign outside code page 932") << u"¥100"_qs;
    QTest::newRow("accented letter") << u"café"_qs;
    QTest::newRow("line feed, which would end the record") << u"one\ntwo"_qs;
    QTest::newRow("carriage return") << u"one\rtwo"_qs;
}

void RecordsTest::writerRefusesText()
{
    QFETCH(QString, text);
    RecordWriter writer;
    writer.create(QStringLiteral("out.txt"));
    writer.writeRecord({ u"before"_qs });
    QCOMPARE(failureOf([&] { writer.writeRecord({ u"x"_qs, text }); }), failure::BadArgument);
    // The refused record leaves no trace; the writer goes on.
    writer.writeRecord({ u"after"_qs });
    writer.close();
    QCOMPARE(readBytes(QStringLiteral("out.txt")), QByteArray("\"before\"\r\n\"after\"\r\n"));
}

void RecordsTest::utf8WriterBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // empty when refused
    QTest::newRow("beyond code page 932") << u"café 😀"_qs << QByteArray("\"caf\xC3\xA9 \xF0\x9F\x98\x80\"\r\n");
    QTest::newRow("Japanese") << u"りんご"_qs << QByteArray("\"\xE3\x82\x8A\xE3\x82\x93\xE3\x81\x94\"\r\n");
    QTest::newRow("double quote") << u"say \"hi\""_qs << QByteArray();
    QTest::newRow("line feed") << u"a\nb"_qs << QByteArray();
    QTest::newRow("lone surrogate") << QString(QChar(0xd83d)) << QByteArray();
}

// A word list that came in as UTF-8 goes back as UTF-8, without a byte-order mark, under the same
// refusals as Shift_JIS.
void RecordsTest::utf8WriterBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    RecordWriter writer;
    writer.create(QStringLiteral("out.txt"), RecordWriter::Encoding::Utf8);
    const int number = failureOf([&] { writer.writeRecord({ text }); });
    writer.close();
    QCOMPARE(number, bytes.isEmpty() ? failure::BadArgument : 0);
    QCOMPARE(readBytes(QStringLiteral("out.txt")), bytes);
}

void RecordsTest::writerKeepsOldFileUntilClose()
{
    writeBytes(QStringLiteral("log.txt"), "old\r\n");
    RecordWriter writer;
    writer.create(QStringLiteral("log.txt"));
    writer.writeRecord({ 1 });
    writer.writeRecord({ 2 });
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("old\r\n"));
    writer.close();
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("1\r\n2\r\n"));
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
}

void RecordsTest::abandonedWriterLeavesOldFile()
{
    writeBytes(QStringLiteral("log.txt"), "old\r\n");
    {
        RecordWriter writer;
        writer.create(QStringLiteral("log.txt"));
        writer.writeRecord({ 1 });
    }
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("old\r\n"));
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
}

void RecordsTest::secondCloseKeepsTheFile()
{
    RecordWriter writer;
    writer.create(QStringLiteral("log.txt"));
    writer.writeRecord({ 3 });
    writer.close();
    writer.close();
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("3\r\n"));
}

void RecordsTest::writerFailuresRetry_data()
{
    QTest::addColumn<FileOp>("op");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("number");
    QTest::newRow("create, read-only") << FileOp::Open << 1 << failure::PermissionDenied;
    QTest::newRow("create, disk not ready") << FileOp::Open << 1 << failure::DiskNotReady;
    QTest::newRow("second record, disk not ready") << FileOp::Write << 2 << failure::DiskNotReady;
    QTest::newRow("third record, permission") << FileOp::Write << 3 << failure::PermissionDenied;
    QTest::newRow("close, disk not ready") << FileOp::Close << 1 << failure::DiskNotReady;
    QTest::newRow("close, other number") << FileOp::Close << 1 << 61;
}

// The program answers a failure with Retry by repeating the failed step on the same writer:
// the file must end up with every record exactly once and the old file whole until then.
void RecordsTest::writerFailuresRetry()
{
    QFETCH(FileOp, op);
    QFETCH(int, nth);
    QFETCH(int, number);
    writeBytes(QStringLiteral("log.txt"), "old\r\n");
    FileFaults::failAt(op, nth, number);

    RecordWriter writer;
    int failures = 0;
    auto step = [&](auto&& action) {
        const int got = failureOf(action);
        if (got) {
            QCOMPARE(got, number);
            QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("old\r\n"));
            ++failures;
            action(); // the retry
        }
    };
    step([&] { writer.create(QStringLiteral("log.txt")); });
    for (int level : { 2, 1, 5 })
        step([&] { writer.writeRecord({ level }); });
    step([&] { writer.close(); });

    QCOMPARE(failures, 1);
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("2\r\n1\r\n5\r\n"));
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
}

void RecordsTest::realCommitFailureRetries()
{
    writeBytes(QStringLiteral("log.txt"), "old\r\n");
    RecordWriter writer;
    writer.create(QStringLiteral("log.txt"));
    writer.writeRecord({ 4 });
    // A folder now stands where the file must go, so replacing it fails for real.
    QVERIFY(QFile::remove(QStringLiteral("log.txt")));
    QVERIFY(QDir::current().mkpath(QStringLiteral("log.txt/inside")));
    QCOMPARE(failureOf([&] { writer.close(); }), failure::PermissionDenied);
    QVERIFY(writer.isOpen());

    QVERIFY(QDir(QStringLiteral("log.txt")).removeRecursively());
    writer.close();
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("4\r\n"));
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
}

void RecordsTest::sizeLimitKeepsOldFile_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("nothing may be written") << 0;
    QTest::newRow("a short write, then EFBIG") << 5;
}

// A real refusal of the kernel at the write: the old file stays whole, nothing is left written
// aside, and a retry of the close once the limit is lifted writes every record.
void RecordsTest::sizeLimitKeepsOldFile()
{
    QFETCH(int, limit);
    writeBytes(QStringLiteral("log.txt"), "old\r\n");
    RecordWriter writer;
    writer.create(QStringLiteral("log.txt"));
    for (int level = 1; level <= 5; ++level)
        writer.writeRecord({ level });
    {
        SizeLimit sizeLimit { rlim_t(limit) };
        QVERIFY(sizeLimit.isSet());
        QCOMPARE(failureOf([&] { writer.close(); }), failure::DiskNotReady);
    }
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("old\r\n"));
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
    QVERIFY(writer.isOpen());
    writer.close();
    QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n"));
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
}

void RecordsTest::replacementKeepsPermissionsAndLinks()
{
    writeBytes(QStringLiteral("real.txt"), "old\r\n");
    QVERIFY(QFile::setPermissions(
        QStringLiteral("real.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::link(QStringLiteral("real.txt"), QStringLiteral("log.txt")));
    RecordWriter writer;
    writer.create(QStringLiteral("log.txt"));
    writer.writeRecord({ 7 });
    writer.close();
    QVERIFY(QFileInfo(QStringLiteral("log.txt")).isSymLink());
    QCOMPARE(readBytes(QStringLiteral("real.txt")), QByteArray("7\r\n"));
    struct stat st { };
    QCOMPARE(::stat("real.txt", &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
    QCOMPARE(folderEntries(), QStringList({ u"log.txt"_qs, u"real.txt"_qs }));
}

void RecordsTest::readOnlyFolderRewritesInPlace_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("limit"); // -1: none
    QTest::addColumn<bool>("saved");
    QTest::newRow("longer content") << QByteArray("9\r\n") << -1 << true;
    QTest::newRow("shorter content") << QByteArray("9\r\n9\r\n9\r\n9\r\n9\r\n") << -1 << true;
    QTest::newRow("longer content past a size limit") << QByteArray("9\r\n") << 6 << false;
}

// A folder that takes no new file, while the file in it is writable: the file is rewritten in
// place; when that fails, the old content is still there.
void RecordsTest::readOnlyFolderRewritesInPlace()
{
    QFETCH(QByteArray, old);
    QFETCH(int, limit);
    QFETCH(bool, saved);
    // Root passes folder permissions, so for root the kernel's refusal of the new file is given
    // through the system-call table, as an ordinary user meets it from the read-only folder.
    std::optional<test::FailingSystemCalls> asOrdinaryUser;
    if (::geteuid() == 0)
        asOrdinaryUser.emplace().denyNewFiles(true);
    const QString home = QDir::currentPath();
    QVERIFY(QDir::current().mkdir(QStringLiteral("shared")));
    writeBytes(QStringLiteral("shared/log.txt"), old);
    QVERIFY(QFile::setPermissions(QStringLiteral("shared"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(QDir::setCurrent(QStringLiteral("shared")));
    auto leave = qScopeGuard([&] {
        QDir::setCurrent(home);
        QFile::setPermissions(
            QStringLiteral("shared"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    RecordWriter writer;
    writer.create(QStringLiteral("log.txt"));
    for (int level : { 1, 2, 3 })
        writer.writeRecord({ level });
    int number = 0;
    {
        SizeLimit sizeLimit { limit < 0 ? RLIM_INFINITY : rlim_t(limit) };
        number = failureOf([&] { writer.close(); });
    }
    QCOMPARE(number, saved ? 0 : failure::DiskNotReady);
    QCOMPARE(readBytes(QStringLiteral("log.txt")), saved ? QByteArray("1\r\n2\r\n3\r\n") : old);
    QCOMPARE(folderEntries(), QStringList { u"log.txt"_qs });
    if (!saved) {
        writer.close(); // the retry, the limit lifted
        QCOMPARE(readBytes(QStringLiteral("log.txt")), QByteArray("1\r\n2\r\n3\r\n"));
    }
}

void RecordsTest::readerFields_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("quoted meaning keeps its comma")
        << shiftJis(u"apple,\"りんご, 果物\"\r\n"_qs) << QStringList { u"apple"_qs, u"りんご, 果物"_qs };
    QTest::newRow("unquoted meaning splits at its comma")
        << shiftJis(u"apple,りんご, 果物\r\n"_qs) << QStringList { u"apple"_qs, u"りんご"_qs, u"果物"_qs };
    QTest::newRow("problem-list line with two names")
        << shiftJis(u"中学1,中学2\r\n高校\r\n"_qs) << QStringList { u"中学1"_qs, u"中学2"_qs, u"高校"_qs };
    QTest::newRow("user names lose their quotes")
        << shiftJis(u"\"太郎\"\r\n\"花子\"\r\n"_qs) << QStringList { u"太郎"_qs, u"花子"_qs };
    QTest::newRow("leading spaces skipped") << QByteArray("   a,  \"b\"\r\n") << QStringList { u"a"_qs, u"b"_qs };
    QTest::newRow("spaces inside quotes kept") << QByteArray("\" a b \"\r\n") << QStringList { u" a b "_qs };
    QTest::newRow("rest after the closing quote skipped")
        << QByteArray("\"ab\"cd,e\r\n") << QStringList { u"ab"_qs, u"e"_qs };
    QTest::newRow("LF and lone CR end lines") << QByteArray("a\nb\rc\r\n") << QStringList { u"a"_qs, u"b"_qs, u"c"_qs };
    QTest::newRow("no line end after the last record") << QByteArray("a,b") << QStringList { u"a"_qs, u"b"_qs };
    QTest::newRow("trailing blank lines are the end") << QByteArray("a\r\n\r\n\r\n") << QStringList { u"a"_qs };
    QTest::newRow("DOS end mark is the end") << QByteArray("a\r\n\x1a") << QStringList { u"a"_qs };
    QTest::newRow("empty file") << QByteArray() << QStringList {};
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n") << QStringList {};
    QTest::newRow("unclosed quote ends at the line end")
        << QByteArray("\"abc\r\nd\r\n") << QStringList { u"abc"_qs, u"d"_qs };
    QTest::newRow("empty last field after a comma")
        << QByteArray("a,b\r\nzebra,\r\n\r\n") << QStringList { u"a"_qs, u"b"_qs, u"zebra"_qs, QString() };
    QTest::newRow("comma and blank at the very end") << QByteArray("zebra, ") << QStringList { u"zebra"_qs, QString() };
    QTest::newRow("empty fields") << QByteArray("a,,\"\",b\r\n")
                                  << QStringList { u"a"_qs, QString(), QString(), u"b"_qs };
    QTest::newRow("blank line inside is an empty field")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList { u"a"_qs, QString(), u"b"_qs };
    QTest::newRow("NUL bytes dropped") << QByteArray("a\0b\r\n", 5) << QStringList { u"ab"_qs };
    QTest::newRow("invalid bytes show as replacement") << QByteArray(
        "\xff"
        "A\r\n") << QStringList { QString(QChar::ReplacementCharacter) + u"A"_qs };
    QTest::newRow("half-width katakana") << shiftJis(u"ﾗﾝｸ\r\n"_qs) << QStringList { u"ﾗﾝｸ"_qs };
}

void RecordsTest::readerFields()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, fields);
    QCOMPARE(readAllTexts(content), fields);
}

void RecordsTest::readerIntegers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("progress log") << QByteArray("2\r\n1\r\n5\r\n") << QList<int> { 2, 1, 5 };
    QTest::newRow("spaces and sign") << QByteArray(" 3, -12\r\n") << QList<int> { 3, -12 };
    QTest::newRow("halves to even") << QByteArray("2.5,3.5,-2.5\r\n") << QList<int> { 2, 4, -2 };
    QTest::newRow("not a number is 0") << QByteArray("abc\r\n") << QList<int> { 0 };
    QTest::newRow("number then letters") << QByteArray("12a\r\n") << QList<int> { 12 };
    QTest::newRow("quoted number") << QByteArray("\"7\"\r\n") << QList<int> { 7 };
    QTest::newRow("empty field is 0") << QByteArray("1,,2\r\n") << QList<int> { 1, 0, 2 };
    QTest::newRow("exponent") << QByteArray("3e2\r\n") << QList<int> { 300 };
    QTest::newRow("edges of 16 bits") << QByteArray("32767,-32768\r\n") << QList<int> { 32767, -32768 };
    QTest::newRow("leading zeros, a signed zero") << QByteArray("007,-0\r\n") << QList<int> { 7, 0 };
    QTest::newRow("a blank after the digits") << QByteArray("5 ,6 \r\n") << QList<int> { 5, 6 };
}

void RecordsTest::readerIntegers()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, values);
    writeBytes(QStringLiteral("in.txt"), content);
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    QList<int> read;
    while (!reader.atEnd() && read.size() < 100)
        read << reader.readInt16();
    QCOMPARE(read, values);
}

void RecordsTest::readerOverflow_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("wide");
    QTest::newRow("16 bits, one past the top") << QByteArray("32768") << false;
    QTest::newRow("16 bits, rounds past the top") << QByteArray("32767.5") << false;
    QTest::newRow("16 bits, one past the bottom") << QByteArray("-32769") << false;
    QTest::newRow("16 bits, nine plain digits") << QByteArray("-999999999") << false;
    QTest::newRow("32 bits, one past the top") << QByteArray("2147483648") << true;
    QTest::newRow("32 bits, huge exponent") << QByteArray("1e400") << true;
    QTest::newRow("last field of a line") << QByteArray("40000,") << false;
}

void RecordsTest::readerOverflow()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, wide);
    writeBytes(QStringLiteral("in.txt"), field + "\r\n");
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    QCOMPARE(failureOf([&] { wide ? void(reader.readInt32()) : void(reader.readInt16()); }), failure::Overflow);
    // The field is still there to be read as text.
    QCOMPARE(reader.readText(), QString::fromLatin1(field.chopped(field.endsWith(',') ? 1 : 0)));
    if (field.endsWith(','))
        QCOMPARE(reader.readText(), QString());
    QVERIFY(reader.atEnd());
}

void RecordsTest::readerLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("commas and quotes are part of a maxim")
        << shiftJis(u"「急がば回れ」, \"とにかく\", 続けよ\r\n二行目\r\n"_qs)
        << QStringList { u"「急がば回れ」, \"とにかく\", 続けよ"_qs, u"二行目"_qs };
    QTest::newRow("leading spaces kept") << QByteArray("  a\r\n") << QStringList { u"  a"_qs };
    QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc") << QStringList { u"a"_qs, u"b"_qs, u"c"_qs };
    QTest::newRow("trailing blank lines are the end") << QByteArray("a\r\n\r\n") << QStringList { u"a"_qs };
}

void RecordsTest::readerLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    writeBytes(QStringLiteral("in.txt"), content);
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    QStringList read;
    while (!reader.atEnd() && read.size() < 100)
        read << reader.readLine();
    QCOMPARE(read, lines);
}

void RecordsTest::readerRest_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("fieldsFirst");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("a whole file, its blank lines at the end left out")
        << QByteArray("a,b\r\n\"c\"\r\n\r\n\x1a") << 0 << QByteArray("a,b\r\n\"c\"");
    QTest::newRow("after a field") << QByteArray("a,b\r\nc\n") << 1 << QByteArray("b\r\nc");
    QTest::newRow("bytes as they are, NUL bytes dropped")
        << QByteArray("\x82\xa0 ,\0 x\r\n", 9) << 0 << QByteArray("\x82\xa0 , x");
    QTest::newRow("nothing left") << QByteArray("a\r\n") << 1 << QByteArray();
}

void RecordsTest::readerRest()
{
    QFETCH(QByteArray, content);
    QFETCH(int, fieldsFirst);
    QFETCH(QByteArray, rest);
    writeBytes(QStringLiteral("in.txt"), content);
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    for (int i = 0; i < fieldsFirst; ++i)
        reader.readText();
    const int reads = FileFaults::count(FileOp::Read);
    QCOMPARE(reader.readRest(), rest);
    QCOMPARE(FileFaults::count(FileOp::Read), reads + 1); // one step, however many lines
    QVERIFY(reader.atEnd());
    reader.close();
}

void RecordsTest::atEndAfterLastField()
{
    writeBytes(QStringLiteral("in.txt"), "a,b\r\nc\r\n");
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    QVERIFY(!reader.atEnd());
    reader.readText();
    QVERIFY(!reader.atEnd());
    reader.readText();
    QVERIFY(!reader.atEnd());
    QCOMPARE(reader.readText(), u"c"_qs);
    QVERIFY(reader.atEnd());
}

void RecordsTest::readPastEnd_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind"); // 0 text, 1 16-bit, 2 32-bit, 3 line
    QTest::newRow("text after the last field") << QByteArray("a\r\n") << 0;
    QTest::newRow("16-bit after the last field") << QByteArray("1\r\n") << 1;
    QTest::newRow("32-bit after the last field") << QByteArray("1\r\n") << 2;
    QTest::newRow("line after the last line") << QByteArray("a\r\n") << 3;
    QTest::newRow("text from an empty file") << QByteArray() << 4;
}

void RecordsTest::readPastEnd()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    writeBytes(QStringLiteral("in.txt"), content);
    RecordReader reader;
    reader.open(QStringLiteral("in.txt"));
    if (kind != 4)
        kind == 3 ? void(reader.readLine()) : void(reader.readText());
    const int got = failureOf([&] {
        switch (kind) {
        case 1:
            reader.readInt16();
            break;
        case 2:
            reader.readInt32();
            break;
        case 3:
            reader.readLine();
            break;
        default:
            reader.readText();
            break;
        }
    });
    QCOMPARE(got, failure::ReadPastEnd);
}

void RecordsTest::readerOpenFailures()
{
    RecordReader reader;
    QCOMPARE(failureOf([&] { reader.open(QStringLiteral("ない.txt")); }), failure::FileNotFound);
    QVERIFY(!reader.isOpen());
    QVERIFY(QDir::current().mkdir(QStringLiteral("folder.csv")));
    QCOMPARE(failureOf([&] { reader.open(QStringLiteral("folder.csv")); }), failure::PathFileAccess);
    // The name goes to the file system as UTF-8 text.
    writeBytes(QString::fromUtf8("ﾗﾝｸ0.txt"), "1\r\n");
    QVERIFY(QFile::exists(QString::fromUtf8("ﾗﾝｸ0.txt")));
    reader.open(QString::fromUtf8("ﾗﾝｸ0.txt"));
    QCOMPARE(reader.readInt32(), 1);
}

void RecordsTest::readerFailuresRetry_data()
{
    QTest::addColumn<FileOp>("op");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("number");
    QTest::newRow("open, disk not ready") << FileOp::Open << 1 << failure::DiskNotReady;
    QTest::newRow("open, permission") << FileOp::Open << 1 << failure::PermissionDenied;
    QTest::newRow("open, not found") << FileOp::Open << 1 << failure::FileNotFound;
    QTest::newRow("second read") << FileOp::Read << 2 << failure::DiskNotReady;
    QTest::newRow("close") << FileOp::Close << 1 << failure::PermissionDenied;
}

// A failed step takes nothing from the file: repeating it reads on where it stopped.
void RecordsTest::readerFailuresRetry()
{
    QFETCH(FileOp, op);
    QFETCH(int, nth);
    QFETCH(int, number);
    writeBytes(QStringLiteral("in.txt"), "a,b\r\nc\r\n");
    FileFaults::failAt(op, nth, number);
    RecordReader reader;
    QStringList read;
    int failures = 0;
    auto step = [&](auto&& action) {
        const int got = failureOf(action);
        if (got) {
            QCOMPARE(got, number);
            ++failures;
            action();
        }
    };
    step([&] { reader.open(QStringLiteral("in.txt")); });
    while (!reader.atEnd() && read.size() < 10)
        step([&] { read << reader.readText(); });
    step([&] { reader.close(); });
    QCOMPARE(failures, 1);
    QCOMPARE(read, (QStringList { u"a"_qs, u"b"_qs, u"c"_qs }));
}

void RecordsTest::veryLongLine_data()
{
    QTest::addColumn<qsizetype>("wordLength");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("failure");
    // The line is the word and ",\"x\"": the bound is on a whole line without its line end, whichever
    // end it has (lines of lone CRs are one stretch without a LF, longer than the bound).
    for (const QByteArray& end : { QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r") }) {
        const QByteArray name = end.toPercentEncoding();
        QTest::addRow("at the bound, %s", name.constData()) << kLongestReadLine - 4 << end << 0;
        QTest::addRow("one past the bound, %s", name.constData())
            << kLongestReadLine - 3 << end << int(failure::TooLarge);
        QTest::addRow("far past the bound, %s", name.constData()) << qsizetype(200000) << end << int(failure::TooLarge);
    }
}

void RecordsTest::veryLongLine()
{
    QFETCH(qsizetype, wordLength);
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, failure);
    const QByteArray word(wordLength, 'w');
    writeBytes(QStringLiteral("in.txt"), "a" + lineEnd + word + ",\"x\"" + lineEnd + word + lineEnd + "b" + lineEnd);
    RecordReader reader;
    QCOMPARE(failureOf([&] { reader.open(QStringLiteral("in.txt")); }), failure);
    if (failure != 0)
        return;
    QCOMPARE(reader.readText(), u"a"_qs);
    QCOMPARE(reader.readText().size(), word.size());
    QCOMPARE(reader.readText(), u"x"_qs);
    QCOMPARE(reader.readText().size(), word.size());
    QCOMPARE(reader.readText(), u"b"_qs);
    QVERIFY(reader.atEnd());
}

void RecordsTest::writtenRecordsReadBack()
{
    RecordWriter writer;
    writer.create(QString::fromUtf8("ログイン.txt"));
    writer.writeRecord({ u"太郎"_qs });
    writer.writeRecord({ u"Mary Ann"_qs });
    writer.close();
    RecordReader reader;
    reader.open(QString::fromUtf8("ログイン.txt"));
    QCOMPARE(reader.readText(), u"太郎"_qs);
    QCOMPARE(reader.readText(), u"Mary Ann"_qs);
    QVERIFY(reader.atEnd());
}

void RecordsTest::badNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << u"../x 0.log"_qs;
    QTest::newRow("sub folder") << u"a/b.csv"_qs;
    QTest::newRow("absolute") << u"/tmp/kurumina-test.csv"_qs;
    QTest::newRow("empty") << QString();
    QTest::newRow("dot dot") << u".."_qs;
    QTest::newRow("NUL") << QStringView(u"a\0b", 3).toString();
}

// A user or set name must not lead a file out of the working folder.
void RecordsTest::badNames()
{
    QFETCH(QString, name);
    const QStringList before = folderEntries();
    RecordWriter writer;
    QCOMPARE(failureOf([&] { writer.create(name); }), failure::BadFileName);
    QVERIFY(!writer.isOpen());
    RecordReader reader;
    QCOMPARE(failureOf([&] { reader.open(name); }), failure::BadFileName);
    QCOMPARE(folderEntries(), before);
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/kurumina-test.csv")));
    QVERIFY(!isPlainFileName(name));
    QVERIFY(isPlainFileName(u"Taro 2.log"_qs));
}

void RecordsTest::nameParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << u"Taro"_qs << true;
    QTest::newRow("japanese with blank") << u"中学英単語 1"_qs << true;
    QTest::newRow("single dot inside") << u"Unit.1"_qs << true;
    QTest::newRow("slash") << u"a/b"_qs << false;
    QTest::newRow("backslash") << u"..\\x"_qs << false;
    QTest::newRow("parent") << u".."_qs << false;
    QTest::newRow("dots inside") << u"a..b"_qs << true;
    QTest::newRow("set with a range") << u"Lesson 1..5"_qs << true;
    QTest::newRow("three dots") << u"..."_qs << true;
    QTest::newRow("leading dots") << u"..a"_qs << true;
    QTest::newRow("trailing dots") << u"a.."_qs << true;
    QTest::newRow("colon inside") << u"a:b"_qs << true;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + u"b"_qs << false;
    QTest::newRow("delete character") << u"a\x7f"_qs << false;
    QTest::newRow("parent with a slash") << u"../a"_qs << false;
    // The longest file name made of a name, "<name> 32767.log.lock.rmlock", stays within 255 bytes.
    QTest::newRow("233 bytes") << QString(233, u'a') << true;
    QTest::newRow("234 bytes") << QString(234, u'a') << false;
    QTest::newRow("77 kanji, 231 bytes") << QString(77, u'語') << true;
    QTest::newRow("78 kanji, 234 bytes") << QString(78, u'語') << false;
    QTest::newRow("232 bytes and a kanji") << QString(232, u'a') + u"語"_qs << false;
    QTest::newRow("dot") << u"."_qs << false;
    QTest::newRow("embedded file") << u":/drill/images/icon"_qs << false;
    QTest::newRow("line feed") << u"a\nb"_qs << false;
    QTest::newRow("tab") << u"a\tb"_qs << false;
}

// The one rule both programs apply to user and set names before they become file names.
void RecordsTest::nameParts()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(isSafeNamePart(name), safe);
}

void RecordsTest::rawFieldsGoBackAsTheyWere_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("fields");
    QTest::addColumn<QByteArray>("written");
    const QByteArray taro = shiftJis(u"\"太郎\"\r\n"_qs);
    QTest::newRow("clean names") << taro + shiftJis(u"\"花子, Jr.\"\r\n"_qs)
                                 << QList<QByteArray> { shiftJis(u"太郎"_qs), shiftJis(u"花子, Jr."_qs) }
                                 << taro + shiftJis(u"\"花子, Jr.\"\r\n"_qs);
    QTest::newRow("not Shift_JIS") << QByteArray("\"a\x81 b\"\r\n\"\xff\xfe\"\r\n")
                                   << QList<QByteArray> { "a\x81 b", "\xff\xfe" }
                                   << QByteArray("\"a\x81 b\"\r\n\"\xff\xfe\"\r\n");
    QTest::newRow("half a character at the end")
        << QByteArray("\"ab\x82\"\r\n") << QList<QByteArray> { "ab\x82" } << QByteArray("\"ab\x82\"\r\n");
    // A bare field holding a quote would be cut at the quote if it were quoted; it goes back bare.
    QTest::newRow("stray quote in a bare name")
        << QByteArray("ab\"c\r\n") << QList<QByteArray> { "ab\"c" } << QByteArray("ab\"c\r\n");
    QTest::newRow("bare names get quotes") << QByteArray("Taro\r\n Jiro\n") << QList<QByteArray> { "Taro", "Jiro" }
                                           << QByteArray("\"Taro\"\r\n\"Jiro\"\r\n");
}

// A field that did not decode cleanly is neither lost nor a reason to refuse the save.
void RecordsTest::rawFieldsGoBackAsTheyWere()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, fields);
    QFETCH(QByteArray, written);
    writeBytes(u"in.txt"_qs, file);
    RecordReader reader;
    reader.open(u"in.txt"_qs);
    QList<QByteArray> read;
    while (!reader.atEnd())
        read << reader.readRawText();
    reader.close();
    QCOMPARE(read, fields);

    RecordWriter writer;
    writer.create(u"out.txt"_qs);
    for (const QByteArray& field : std::as_const(read))
        writer.writeRecord({ RecordField::rawText(field) });
    writer.close();
    QCOMPARE(readBytes(u"out.txt"_qs), written);

    // Read again, the written file gives the same fields.
    reader.open(u"out.txt"_qs);
    for (const QByteArray& field : std::as_const(read))
        QCOMPARE(reader.readRawText(), field);
    QVERIFY(reader.atEnd());
}

QTEST_APPLESS_MAIN(RecordsTest)
#include "tst_records.moc"
