// The word-list reader both programs load "<set>.csv" with: its pairs in every line ending and
// encoding it reads, its 501 records, its failures, a failed field read again, and the messages.
#include "records.h"
#include "test_files.h"
#include "word_list.h"

#include <QStringConverter>
#include <QTest>

#include <functional>
#include <memory>

using namespace kuru;
using test::failureOf;

namespace {

// Every record as "word=meaning", in order.
QStringList readAll(const QString& setName)
{
    WordListReader reader;
    reader.open(setName);
    QStringList pairs;
    while (!reader.atEnd()) {
        const QString word = reader.readWord();
        pairs << word + u'=' + reader.readMeaning();
    }
    reader.close();
    return pairs;
}

QByteArray numberedList(int records)
{
    QByteArray bytes;
    for (int i = 0; i < records; ++i)
        bytes += QByteArray("w") + QByteArray::number(i) + ",m" + QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace

class TestWordList : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void readsWordAndMeaningPairs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("pairs");
        const QStringList three { QStringLiteral("head=頭"), QStringLiteral("apple=りんご, 林檎"),
            QStringLiteral("cat=猫") };
        const QString text = QStringLiteral("head,頭\r\napple,\"りんご, 林檎\"\r\ncat,猫\r\n");
        QTest::newRow("Shift_JIS, CR LF") << test::shiftJis(text) << three;
        QTest::newRow("Shift_JIS, LF") << test::shiftJis(QString(text).remove(u'\r')) << three;
        QTest::newRow("UTF-8, CR LF") << text.toUtf8() << three;
        QTest::newRow("UTF-8 with its mark, LF")
            << QByteArray("\xEF\xBB\xBF") + QString(text).remove(u'\r').toUtf8() << three;
        QTest::newRow("no line end after the last record") << test::shiftJis(text.chopped(2)) << three;
        QTest::newRow("blank line at the end") << test::shiftJis(text + QStringLiteral("\r\n")) << three;
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }
    void readsWordAndMeaningPairs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, pairs);
        test::writeBytes(QStringLiteral("Unit1.csv"), bytes);
        QCOMPARE(readAll(QStringLiteral("Unit1")), pairs);
    }

    void holdsAtMost501Records_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("501 fit") << 501;
        QTest::newRow("502 do not") << 502;
        QTest::newRow("far too many") << 2000;
    }
    void holdsAtMost501Records()
    {
        QFETCH(int, records);
        test::writeBytes(QStringLiteral("Big.csv"), numberedList(records));
        WordListReader reader;
        reader.open(QStringLiteral("Big"));
        QString last;
        int failure = 0;
        while (!reader.atEnd() && !failure) {
            failure = failureOf([&] {
                reader.readWord();
                last = reader.readMeaning();
            });
        }
        QCOMPARE(reader.records(), 501);
        QCOMPARE(last, QStringLiteral("m500"));
        QCOMPARE(failure, records > kWordListCapacity ? failure::SubscriptRange : 0);
        // The record beyond the table is refused before any of it is read.
        QCOMPARE(FileFaults::count(FileOp::Read), 2 * 501);
    }

    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<int>("number");
        auto utf16 = [](QStringConverter::Encoding encoding, bool mark) {
            QStringEncoder encode(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return QByteArray(encode(QStringLiteral("apple,りんご\r\nbook,本\r\n")));
        };
        QTest::newRow("missing") << QByteArray() << failure::FileNotFound;
        QTest::newRow("UTF-16LE with its mark") << utf16(QStringConverter::Utf16LE, true) << failure::BadFileFormat;
        QTest::newRow("UTF-16BE without a mark") << utf16(QStringConverter::Utf16BE, false) << failure::BadFileFormat;
    }
    void openFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        if (!bytes.isNull())
            test::writeBytes(QStringLiteral("Unit1.csv"), bytes);
        WordListReader reader;
        QCOMPARE(failureOf([&] { reader.open(QStringLiteral("Unit1")); }), number);
    }

    // The drill's Retry repeats one failed field: the list must come out whole, no field skipped
    // or read twice, and each record counted once.
    void aFailedFieldReadAgainKeepsThePairs_data()
    {
        QTest::addColumn<int>("failingRead");
        QTest::newRow("first word") << 1;
        QTest::newRow("first meaning") << 2;
        QTest::newRow("second word") << 3;
        QTest::newRow("last meaning") << 6;
    }
    void aFailedFieldReadAgainKeepsThePairs()
    {
        QFETCH(int, failingRead);
        test::writeShiftJis(QStringLiteral("Unit1.csv"), QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\n"));
        FileFaults::failAt(FileOp::Read, failingRead, failure::DiskNotReady);
        WordListReader reader;
        reader.open(QStringLiteral("Unit1"));
        QList<int> failures;
        auto retried = [&](const std::function<QString()>& read) {
            for (;;) {
                try {
                    return read();
                } catch (const FileFailure& failed) {
                    failures << failed.number;
                }
            }
        };
        QStringList pairs;
        while (!reader.atEnd()) {
            const QString word = retried([&] { return reader.readWord(); });
            pairs << word + u'=' + retried([&] { return reader.readMeaning(); });
        }
        QCOMPARE(failures, QList<int> { failure::DiskNotReady });
        QCOMPARE(
            pairs, (QStringList { QStringLiteral("head=頭"), QStringLiteral("dog=犬"), QStringLiteral("cat=猫") }));
        QCOMPARE(reader.records(), 3);
    }

    void aNewOpeningCountsAfresh()
    {
        test::writeBytes(QStringLiteral("Big.csv"), numberedList(400));
        test::writeBytes(QStringLiteral("Small.csv"), numberedList(200));
        WordListReader reader;
        for (const QString& set : { QStringLiteral("Big"), QStringLiteral("Small") }) {
            reader.open(set);
            while (!reader.atEnd()) {
                reader.readWord();
                reader.readMeaning();
            }
            reader.close();
        }
        QCOMPARE(reader.records(), 200);
    }

    void messagesNameTheFile_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << failure::FileNotFound
                                 << QStringLiteral("問題ファイル「中学 1.csv」が見つかりません。");
        QTest::newRow("UTF-16") << failure::BadFileFormat
                                << QStringLiteral("ファイル「中学 1.csv」は UTF-16 で保存されているため読み込めません。"
                                                  "Shift_JIS か UTF-8 で保存し直してください。");
        QTest::newRow("too many") << failure::SubscriptRange
                                  << QStringLiteral("問題ファイル「中学 1.csv」は単語が多すぎます（501行まで）。");
        QTest::newRow("disk") << failure::DiskNotReady
                              << QStringLiteral("問題ファイル「中学 1.csv」を読み込めません（エラー番号 71）。");
    }
    void messagesNameTheFile()
    {
        QFETCH(int, number);
        QFETCH(QString, message);
        QCOMPARE(wordListTrouble(wordListFileName(QStringLiteral("中学 1")), number), message);
    }
};

QTEST_MAIN(TestWordList)
#include "tst_word_list.moc"
