// Shift_JIS at the edges, where a decoder or encoder that keeps state between calls would quietly
// drop a character: a field ending in the first byte of a two-byte character, and a text ending in
// half of a surrogate pair.
#include "records.h"
#include "test_files.h"

#include <QTest>

using namespace kuru;

class TestEncodingEdges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }

    void fieldsReadAsTheyLook_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("field");
        QTest::newRow("half character at the end") << QByteArray("ab\x82,x\r\n") << QStringLiteral("ab\uFFFD");
        QTest::newRow("half character alone") << QByteArray("\xe0\r\n") << QStringLiteral("\uFFFD");
        QTest::newRow("whole character at the end") << QByteArray("ab\x82\xa0,x\r\n") << QStringLiteral("abあ");
        QTest::newRow("character whose second byte is a first byte")
            << QByteArray("\x82\x9f\r\n") << QStringLiteral("ぁ");
        QTest::newRow("half-width katakana") << QByteArray("\xd7\xdd\xb8\r\n") << QStringLiteral("ﾗﾝｸ");
        QTest::newRow("undefined bytes") << QByteArray("\x80\xa0x\r\n") << QStringLiteral("\uFFFD\uFFFDx");
    }
    void fieldsReadAsTheyLook()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, field);
        test::WorkDir dir;
        test::writeBytes(QStringLiteral("f.txt"), bytes);
        RecordReader reader;
        reader.open(QStringLiteral("f.txt"));
        QCOMPARE(reader.readText(), field);
    }

    void textsThatCannotBeWrittenAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("plain") << QStringLiteral("太郎 ﾀﾛｳ") << true;
        QTest::newRow("pair") << QStringLiteral("a😀") << false;
        QTest::newRow("lone high half at the end") << QStringLiteral("a") + QChar(0xd83d) << false;
        QTest::newRow("lone low half") << QChar(0xde00) + QStringLiteral("a") << false;
    }
    void textsThatCannotBeWrittenAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QCOMPARE(fitsShiftJis(text), fits);
        test::WorkDir dir;
        RecordWriter writer;
        writer.create(QStringLiteral("out.txt"));
        if (fits) {
            writer.writeRecord({ text });
            writer.close();
            RecordReader reader;
            reader.open(QStringLiteral("out.txt"));
            QCOMPARE(reader.readText(), text);
        } else {
            try {
                writer.writeRecord({ text });
                QFAIL("a text that code page 932 cannot hold was written");
            } catch (const FileFailure& failed) {
                QCOMPARE(failed.number, failure::BadArgument);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestEncodingEdges)
#include "tst_encoding_edges.moc"
