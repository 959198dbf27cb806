// Rows as spreadsheets give them: the word's and the meaning's columns chosen among three or four,
// a first row that names the columns taken as the set's heading or skipped, rows with an empty
// side taken, and text from the clipboard told apart from a file.
#include "table_import.h"

#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

QStringList rowsOf(const ImportResult& result)
{
    QStringList rows;
    for (const WordRow& row : result.rows)
        rows << row.word + u'|' + row.meaning;
    return rows;
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

Q_DECLARE_METATYPE(FirstRow)

class TestTableImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chosenColumns_data();
    void chosenColumns();
    void headingRow_data();
    void headingRow();
    void rememberedColumns_data();
    void rememberedColumns();
    void sourceIsTold();
};

void TestTableImport::chosenColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("meaning");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    const QString three = QStringLiteral("1\tapple\tりんご\n2\tbook\t本\n");
    QTest::newRow("3 columns pasted, number first")
        << three << true << 1 << 2 << QStringList { "1列目: 1", "2列目: apple", "3列目: りんご" }
        << QStringList { "apple|りんご", "book|本" };
    QTest::newRow("3 columns pasted, the first two")
        << three << true << 0 << 1 << QStringList { "1列目: 1", "2列目: apple", "3列目: りんご" }
        << QStringList { "1|apple", "2|book" };
    const QString four = QStringLiteral("cat,猫,noun,ねこ\ndog,犬,noun,いぬ\n");
    QTest::newRow("4 columns of a file, meaning in the fourth")
        << four << false << 0 << 3 << QStringList { "1列目: cat", "2列目: 猫", "3列目: noun", "4列目: ねこ" }
        << QStringList { "cat|ねこ", "dog|いぬ" };
    QTest::newRow("4 columns of a file, columns swapped")
        << four << false << 1 << 0 << QStringList { "1列目: cat", "2列目: 猫", "3列目: noun", "4列目: ねこ" }
        << QStringList { "猫|cat", "犬|dog" };
    QTest::newRow("empty meanings are taken, a short row too")
        << QStringLiteral("a\tx\tあ\nb\ty\t\nc\tz\n") << true << 0 << 2
        << QStringList { "1列目: a", "2列目: x", "3列目: あ" } << QStringList { "a|あ", "b|", "c|" };
    QTest::newRow("empty words are taken")
        << QStringLiteral(",,一\nw,,二\n") << false << 0 << 2 << QStringList { "1列目", "2列目", "3列目: 一" }
        << QStringList { "|一", "w|二" };
}

void TestTableImport::chosenColumns()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(int, word);
    QFETCH(int, meaning);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);

    const SourceTable table = pasted ? readPastedTable(text) : readDelimitedTable(utf8(text));
    QCOMPARE(columnNames(table), columns);
    const ImportResult result = rowsOfTable(table, TableChoice { word, meaning, FirstRow::Word });
    QCOMPARE(rowsOf(result), rows);
    QVERIFY(result.rejected.isEmpty());
    QVERIFY(result.error.isEmpty());
}

void TestTableImport::headingRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("looksLikeHeading");
    QTest::addColumn<FirstRow>("firstRow");
    QTest::addColumn<QString>("heading"); // "word|meaning", empty: none
    QTest::addColumn<QStringList>("rows");

    const QString named = QStringLiteral("English\tJapanese\tNotes\napple\tりんご\tfruit\n");
    QTest::newRow("column names, skipped")
        << named << true << FirstRow::Skipped << QString() << QStringList { "apple|りんご" };
    QTest::newRow("column names, made the heading")
        << named << true << FirstRow::Heading << "English|Japanese" << QStringList { "apple|りんご" };
    QTest::newRow("column names, taken as a word")
        << named << true << FirstRow::Word << QString() << QStringList { "English|Japanese", "apple|りんご" };
    const QString japaneseTitle = QStringLiteral("中学1年\t第1課\ncat\t猫\ndog\t犬\nsun\t太陽\n");
    QTest::newRow("a Japanese title above English words, made the heading")
        << japaneseTitle << true << FirstRow::Heading << "中学1年|第1課"
        << QStringList { "cat|猫", "dog|犬", "sun|太陽" };
    const QString plain = QStringLiteral("cat\t猫\ndog\t犬\n");
    QTest::newRow("a first word is no heading, yet may be skipped")
        << plain << false << FirstRow::Skipped << QString() << QStringList { "dog|犬" };
    QTest::newRow("a first word is no heading, yet may become one")
        << plain << false << FirstRow::Heading << "cat|猫" << QStringList { "dog|犬" };
}

void TestTableImport::headingRow()
{
    QFETCH(QString, text);
    QFETCH(bool, looksLikeHeading);
    QFETCH(FirstRow, firstRow);
    QFETCH(QString, heading);
    QFETCH(QStringList, rows);

    const SourceTable table = readPastedTable(text);
    QCOMPARE(firstRowLooksLikeHeading(table, {}), looksLikeHeading);
    // The choice offered first skips a row that looks like a heading.
    QCOMPARE(tableChoices(table, {}).chosen.firstRow, looksLikeHeading ? FirstRow::Skipped : FirstRow::Word);
    const ImportResult result = rowsOfTable(table, TableChoice { 0, 1, firstRow });
    QCOMPARE(result.heading ? result.heading->word + u'|' + result.heading->meaning : QString(), heading);
    QCOMPARE(rowsOf(result), rows);
}

void TestTableImport::rememberedColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rememberedWord");
    QTest::addColumn<int>("rememberedMeaning");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("meaning");
    QTest::addColumn<bool>("preview");

    QTest::newRow("three columns take the remembered ones") << "1\ta\tあ\n" << 1 << 2 << 1 << 2 << true;
    QTest::newRow("remembered columns beyond the table") << "1\ta\tあ\n" << 1 << 3 << 0 << 1 << true;
    QTest::newRow("two columns have nothing to choose") << "a\tあ\n" << 1 << 0 << 0 << 1 << false;
}

void TestTableImport::rememberedColumns()
{
    QFETCH(QString, text);
    QFETCH(int, rememberedWord);
    QFETCH(int, rememberedMeaning);
    QFETCH(int, word);
    QFETCH(int, meaning);
    QFETCH(bool, preview);

    const SourceChoices choices
        = tableChoices(readPastedTable(text), TableChoice { rememberedWord, rememberedMeaning, FirstRow::Word });
    QCOMPARE(choices.chosen.wordColumn, word);
    QCOMPARE(choices.chosen.meaningColumn, meaning);
    QCOMPARE(worthAPreview(choices.reimport(choices.chosen), choices), preview);
}

void TestTableImport::sourceIsTold()
{
    const QString text = QStringLiteral("cat\t猫\n");
    QVERIFY(rowsOfTable(readPastedTable(text), {}).fromClipboard);
    const ImportResult file = rowsOfTable(readDelimitedTable(utf8(text)), {});
    QVERIFY(!file.fromClipboard);
    QCOMPARE(file.encoding, SourceEncoding::Utf8);
}

QTEST_MAIN(TestTableImport)
#include "tst_table_import.moc"
