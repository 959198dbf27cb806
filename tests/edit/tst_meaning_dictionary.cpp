// Meaning suggestions from an EDICT file read the other way round, on a small file written for the
// tests: which headwords a gloss finds, in which order, and nothing at all without the file.
#include "meaning_dictionary.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kuru::edit;

namespace {

QString tinyEdict()
{
    return QStringLiteral(KURUMINA_SOURCE_DIR "/tests/edit/fixtures/tiny_edict");
}

} // namespace

class TestMeaningDictionary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void meanings_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("meanings");
        // Common first (りんご), an old spelling last (りんき); kana where the word is usually so
        // written; the file's own first line, which also says "apple", is no entry.
        QTest::newRow("common, plain, unusual")
            << u"apple"_qs << QStringList { u"りんご"_qs, u"苹果"_qs, u"りんき"_qs };
        QTest::newRow("case and spaces ignored")
            << u"  Apple "_qs << QStringList { u"りんご"_qs, u"苹果"_qs, u"りんき"_qs };
        // 食べる and 喫する are both common and both say it first; 食べる says less besides.
        QTest::newRow("verb without its to") << u"eat"_qs << QStringList { u"食べる"_qs, u"喫する"_qs, u"食う"_qs };
        QTest::newRow("verb typed with its to")
            << u"to eat"_qs << QStringList { u"食べる"_qs, u"喫する"_qs, u"食う"_qs };
        QTest::newRow("nested closing remark") << u"dog"_qs << QStringList { u"犬"_qs };
        QTest::newRow("second sense, later gloss") << u"drink"_qs << QStringList { u"喫する"_qs };
        QTest::newRow("a slur sense comes after a plain one") << u"spy"_qs << QStringList { u"密偵"_qs, u"犬"_qs };
        QTest::newRow("several words, headword without reading")
            << u"ice cream"_qs << QStringList { u"アイスクリーム"_qs };
        QTest::newRow("capitals in the file") << u"EMAIL"_qs << QStringList { u"Ｅメール"_qs };
        QTest::newRow("later gloss of an adjective") << u"large"_qs << QStringList { u"大きい"_qs };
        QTest::newRow("a part of a gloss is no gloss") << u"ea"_qs << QStringList {};
        QTest::newRow("inside another word") << u"reat"_qs << QStringList {};
        QTest::newRow("no stemming") << u"ate"_qs << QStringList {};
        QTest::newRow("Japanese typed") << u"りんご"_qs << QStringList {};
        QTest::newRow("empty") << QString() << QStringList {};
        QTest::newRow("only to") << u"to "_qs << QStringList {};
        QTest::newRow("slash") << u"/(n) apple"_qs << QStringList {};
        QTest::newRow("tag alone") << u"(n)"_qs << QStringList {};
    }
    void meanings()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, meanings);
        const MeaningDictionary dictionary(tinyEdict());
        QVERIFY(dictionary.available());
        QCOMPARE(dictionary.meaningsOf(word), meanings);
    }

    void atMostAFewMeanings()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"edict"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xA1\xA1\xA1\xA9 /header/\n");
        for (int i = 0; i < 20; ++i)
            file.write("\xA4\xA2" + QByteArray::number(i) + " /(n) thing/\n");
        file.close();
        const MeaningDictionary dictionary(file.fileName());
        const QStringList meanings = dictionary.meaningsOf(u"thing"_qs);
        QCOMPARE(meanings.size(), MeaningDictionary::kMostMeanings);
        QCOMPARE(meanings.first(), u"あ0"_qs); // the same rank keeps the file's order
    }

    void nothingWithoutTheFile()
    {
        QTemporaryDir dir;
        const MeaningDictionary missing(dir.filePath(u"edict"_qs));
        QVERIFY(!missing.available());
        QVERIFY(missing.meaningsOf(u"apple"_qs).isEmpty());
        const MeaningDictionary folder(dir.path());
        QVERIFY(!folder.available());
        QVERIFY(folder.meaningsOf(u"apple"_qs).isEmpty());
    }
};

QTEST_MAIN(TestMeaningDictionary)
#include "tst_meaning_dictionary.moc"
