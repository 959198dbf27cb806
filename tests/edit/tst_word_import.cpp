// Bringing word lists in: delimited files in each encoding, text pasted from a spreadsheet, KVTML 2
// with two and three languages and missing translations, a flash-card export with its headers and
// HTML, and what each says about the rows it cannot take.
#include "word_import.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(KURUMINA_SOURCE_DIR "/tests/edit/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Every row as "word|meaning".
QStringList rowsOf(const ImportResult& result)
{
    QStringList rows;
    for (const WordRow& row : result.rows)
        rows << row.word + u'|' + row.meaning;
    return rows;
}

// Every rejected line as "line|text|reason".
QStringList rejectedOf(const ImportResult& result)
{
    QStringList lines;
    for (const RejectedLine& line : result.rejected)
        lines << QString::number(line.line) + u'|' + line.text + u'|' + line.reason;
    return lines;
}

// The 1-based line of the first occurrence of a marker, for sources whose line numbers the test
// should not count by hand.
int lineOf(const QByteArray& bytes, const QByteArray& marker)
{
    const qsizetype at = bytes.indexOf(marker);
    return at < 0 ? -1 : int(bytes.left(at).count('\n')) + 1;
}

// The two-language fixture as a UTF-16 file with its byte-order mark.
QByteArray utf16Kvtml()
{
    const QString text = QString::fromUtf8(fixture(u"two_languages.kvtml"_qs))
                             .replace(u"encoding=\"UTF-8\""_qs, u"encoding=\"UTF-16\""_qs);
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

const QString kNoMeaning = QStringLiteral("意味がありません（英単語と意味をタブかカンマで区切ってください）。");
const QString kUnreadable = QStringLiteral("読み取れない文字があります（ファイルの文字コードが違うかもしれません）。");

} // namespace

class TestWordImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void delimitedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<SourceEncoding>("encoding");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("rejected");
        QTest::newRow("Shift_JIS CSV, quoted comma, spaces, short and extra columns")
            << u"words_sjis.csv"_qs << SourceEncoding::ShiftJis
            << QStringList { u"英単語|意味"_qs, u"apple|りんご"_qs, u"orange|オレンジ, みかん"_qs, u"banana|バナナ"_qs,
                   u"|空の英単語"_qs, u"grape|ぶどう"_qs, u"ｶﾀｶﾅ|半角カナ"_qs }
            << QStringList { u"5|peach|"_qs + kNoMeaning };
        QTest::newRow("UTF-8 CSV with byte-order mark, beyond Shift_JIS kept")
            << u"words_utf8_bom.csv"_qs << SourceEncoding::Utf8
            << QStringList { u"word|meaning"_qs, u"café|カフェ"_qs, u"😀|絵文字"_qs } << QStringList {};
        QTest::newRow("UTF-8 TSV without mark, comma inside a meaning")
            << u"words_utf8.tsv"_qs << SourceEncoding::Utf8
            << QStringList { u"apple|りんご, 果物"_qs, u"ice cream|アイスクリーム"_qs } << QStringList {};
        QTest::newRow("UTF-16 little-endian CSV with mark")
            << u"words_utf16le.csv"_qs << SourceEncoding::Utf16 << QStringList { u"apple|りんご"_qs, u"book|本"_qs }
            << QStringList {};
        QTest::newRow("UTF-16 big-endian TSV without mark")
            << u"words_utf16be.tsv"_qs << SourceEncoding::Utf16 << QStringList { u"dog|犬"_qs, u"cat|猫"_qs }
            << QStringList {};
    }
    void delimitedFiles()
    {
        QFETCH(QString, file);
        QFETCH(SourceEncoding, encoding);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, rejected);
        const ImportResult result = importDelimitedFile(fixture(file));
        QCOMPARE(result.encoding, encoding);
        QCOMPARE(rowsOf(result), rows);
        QCOMPARE(rejectedOf(result), rejected);
        QVERIFY(result.error.isEmpty());
    }

    // Text a spreadsheet or a web page puts on the clipboard.
    void pastedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("rejected");
        QTest::newRow("spreadsheet: header, notes column, line break and quotes in cells, blank row, stray quote")
            << QString::fromUtf8(fixture(u"spreadsheet_paste.txt"_qs))
            << QStringList { u"English|Japanese"_qs, u"apple|りんご"_qs, u"line break|セルの中の改行"_qs,
                   u"quoted \"word\"|引用符"_qs, u"\"stray|クォート"_qs, u"book|本"_qs }
            << QStringList {};
        QTest::newRow("web table: tabs, LF, trailing spaces")
            << u"cat \t猫\ndog\t 犬 \n"_qs << QStringList { u"cat|猫"_qs, u"dog|犬"_qs } << QStringList {};
        QTest::newRow("comma-separated lines")
            << u"red,赤\r\nblue,\"青, 藍\"\r\n"_qs << QStringList { u"red|赤"_qs, u"blue|青, 藍"_qs } << QStringList {};
        QTest::newRow("tab wins over a comma inside a meaning")
            << u"apple\tりんご, 果物\nlemon\tレモン\n"_qs
            << QStringList { u"apple|りんご, 果物"_qs, u"lemon|レモン"_qs } << QStringList {};
        QTest::newRow("one column is refused with its line, an empty meaning taken to be filled in")
            << u"sun\t太陽\nmoon\nstar\t\n"_qs << QStringList { u"sun|太陽"_qs, u"star|"_qs }
            << QStringList { u"2|moon|"_qs + kNoMeaning };
        QTest::newRow("line numbers count the line breaks inside cells")
            << u"\"a\nb\nc\",x\nd\n"_qs << QStringList { u"a b c|x"_qs } << QStringList { u"4|d|"_qs + kNoMeaning };
        QTest::newRow("half a surrogate pair is damage")
            << u"ok\tよし\nbad\t"_qs + QChar(0xd83d) + u"\n"_qs << QStringList { u"ok|よし"_qs }
            << QStringList { u"2|bad\t"_qs + QChar(0xd83d) + u"|"_qs + kUnreadable };
        QTest::newRow("quotes that open a cell but do not close it")
            << u"\"Hello\" she said\t挨拶\n\"a\tあ\n\"b\tい\n"_qs
            << QStringList { u"\"Hello\" she said|挨拶"_qs, u"\"a|あ"_qs, u"\"b|い"_qs } << QStringList {};
        QTest::newRow("byte-order mark at the start is no part of the word")
            << u"\uFEFFfish\t魚\n"_qs << QStringList { u"fish|魚"_qs } << QStringList {};
        QTest::newRow("byte-order marks inside, as joined files leave them")
            << u"bird\t鳥\n\uFEFFcow\t\uFEFF牛\n"_qs << QStringList { u"bird|鳥"_qs, u"cow|牛"_qs } << QStringList {};
    }
    void pastedText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, rejected);
        const ImportResult result = parsePastedText(text);
        QCOMPARE(rowsOf(result), rows);
        QCOMPARE(rejectedOf(result), rejected);
        QVERIFY(result.error.isEmpty());
    }

    // A quote that is never closed must not turn the rest of a long paste into one cell.
    void strayQuoteKeepsLaterRows()
    {
        QString text = u"\"never closed\t開き引用符\n"_qs;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("w%1\tm%1\n").arg(i);
        const ImportResult result = parsePastedText(text);
        QCOMPARE(result.rows.size(), 301);
        QCOMPARE(result.rows.first().word, u"\"never closed"_qs);
        QCOMPARE(result.rows.last().meaning, u"m299"_qs);
    }

    void undecodableBytesAreRefusedByLine()
    {
        // 0x82 0x20 is no Shift_JIS character: a lead byte with a space after it.
        const QByteArray bytes = QByteArray("dog,") + QByteArray::fromHex("8CA2") + "\r\nbad,\x82 x\r\n";
        const ImportResult result = importDelimitedFile(bytes);
        QCOMPARE(rowsOf(result), QStringList { u"dog|犬"_qs });
        QCOMPARE(result.rejected.size(), 1);
        QCOMPARE(result.rejected[0].line, 2);
        QCOMPARE(result.rejected[0].reason, kUnreadable);
    }

    void nothingToTake_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rejected");
        QTest::newRow("empty file") << QByteArray() << u"取り込める単語がありません。"_qs << 0;
        QTest::newRow("blank lines") << QByteArray("\r\n  \r\n,\r\n") << u"取り込める単語がありません。"_qs << 0;
        QTest::newRow("only words without meanings")
            << QByteArray("one\ntwo\n") << u"取り込める単語がありません（2行は下の理由で取り込めません）。"_qs << 2;
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)
                                   << u"テキストファイルではないため読み込めません。"_qs << 0;
        QTest::newRow("beyond the size limit")
            << QByteArray(kLargestImport + 1, 'a') << u"ファイルが大きすぎるため読み込めません（8MB まで）。"_qs << 0;
    }
    void nothingToTake()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, rejected);
        const ImportResult result = importDelimitedFile(bytes);
        QVERIFY(result.rows.isEmpty());
        QCOMPARE(result.error, error);
        QCOMPARE(result.rejected.size(), rejected);
    }

    void kvtmlLanguageNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("two languages") << fixture(u"two_languages.kvtml"_qs)
                                       << QStringList { u"English"_qs, u"日本語"_qs };
        // File order, not id order; a nameless language goes by its locale.
        QTest::newRow("three languages, ids out of order, one without a name")
            << fixture(u"three_languages.kvtml"_qs) << QStringList { u"English"_qs, u"ja"_qs, u"Deutsch"_qs };
        QTest::newRow("UTF-16 with mark") << utf16Kvtml() << QStringList { u"English"_qs, u"日本語"_qs };
        QTest::newRow("KVTML 1") << QByteArray("<?xml version=\"1.0\"?><kvtml><e><o>a</o><t>b</t></e></kvtml>")
                                 << QStringList {};
        QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>") << QStringList {};
        QTest::newRow("not XML") << QByteArray("apple,りんご\n") << QStringList {};
    }
    void kvtmlLanguageNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, languages);
        QCOMPARE(kvtmlLanguages(bytes), languages);
    }

    void kvtmlEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("wordLanguage");
        QTest::addColumn<int>("meaningLanguage");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("rejected"); // "entry marker|text|reason"
        QTest::newRow("two languages, entity decoded, comment left out")
            << u"two_languages.kvtml"_qs << 0 << 1 << QStringList { u"apple|りんご"_qs, u"orange|オレンジ & みかん"_qs }
            << QStringList {};
        QTest::newRow("two languages the other way round")
            << u"two_languages.kvtml"_qs << 1 << 0 << QStringList { u"りんご|apple"_qs, u"オレンジ & みかん|orange"_qs }
            << QStringList {};
        QTest::newRow("three languages: English and the locale-named one, missing translations")
            << u"three_languages.kvtml"_qs << 0 << 1 << QStringList { u"dog|犬"_qs, u"cat|猫"_qs }
            << QStringList { u"<entry id=\"2\">|bird|「ja」の訳がありません。"_qs,
                   u"<entry id=\"3\">|Fisch|「English」と「ja」の訳がありません。"_qs,
                   u"<entry id=\"4\">|cow|「ja」の訳がありません。"_qs };
        QTest::newRow("three languages: German words, English meanings")
            << u"three_languages.kvtml"_qs << 2 << 0 << QStringList { u"Hund|dog"_qs, u"Vogel|bird"_qs, u"Kuh|cow"_qs }
            << QStringList { u"<entry id=\"1\">|cat|「Deutsch」の訳がありません。"_qs,
                   u"<entry id=\"3\">|Fisch|「English」の訳がありません。"_qs };
    }
    void kvtmlEntries()
    {
        QFETCH(QString, file);
        QFETCH(int, wordLanguage);
        QFETCH(int, meaningLanguage);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, rejected);
        const QByteArray bytes = fixture(file);
        const ImportResult result = importKvtml(bytes, wordLanguage, meaningLanguage);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.encoding, SourceEncoding::Utf8);
        QCOMPARE(rowsOf(result), rows);
        QStringList expected;
        for (const QString& line : rejected) {
            const QStringList parts = line.split(u'|');
            expected << QString::number(lineOf(bytes, parts[0].toUtf8())) + u'|' + parts[1] + u'|' + parts[2];
        }
        QCOMPARE(rejectedOf(result), expected);
    }

    void kvtmlInUtf16()
    {
        const ImportResult result = importKvtml(utf16Kvtml(), 0, 1);
        QCOMPARE(result.encoding, SourceEncoding::Utf16);
        QCOMPARE(rowsOf(result), (QStringList { u"apple|りんご"_qs, u"orange|オレンジ & みかん"_qs }));
    }

    void kvtmlRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("wordLanguage");
        QTest::addColumn<int>("meaningLanguage");
        QTest::addColumn<QString>("error");
        const QByteArray two = fixture(u"two_languages.kvtml"_qs);
        QTest::newRow("same language twice") << two << 0 << 0 << u"英単語と意味には、別々の言語を選んでください。"_qs;
        QTest::newRow("no such language")
            << two << 0 << 2 << u"英単語と意味の言語を、ファイルにある言語から選んでください。"_qs;
        QTest::newRow("negative language")
            << two << -1 << 1 << u"英単語と意味の言語を、ファイルにある言語から選んでください。"_qs;
        QTest::newRow("cut off in the middle") << two.left(two.indexOf("<translation id=\"1\">")) << 0 << 1
                                               << u"KVTML のファイルが壊れているため読み込めません（%1行目）。"_qs.arg(
                                                      lineOf(two, "<translation id=\"1\">"));
        QTest::newRow("KVTML 1")
            << QByteArray("<kvtml><e><o>a</o><t>b</t></e></kvtml>") << 0 << 1
            << u"KVTML 2 の形式ではないため読み込めません（古い KVTML 1 の形式には対応していません）。"_qs;
        QTest::newRow("other XML") << QByteArray("<html/>") << 0 << 1 << u"KVTML のファイルではありません。"_qs;
        // The reader bounds entity expansion, so a file of nested entities fails instead of filling memory.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE kvtml [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">";
        for (char c = 'b'; c <= 'k'; ++c) {
            const QByteArray previous(1, char(c - 1));
            laughs += "<!ENTITY " + QByteArray(1, c) + " \"" + ("&" + previous + ";").repeated(10) + "\">";
        }
        laughs += "]><kvtml version=\"2.0\"><identifiers><identifier id=\"0\"><name>&k;</name></identifier>"
                  "<identifier id=\"1\"><name>b</name></identifier></identifiers></kvtml>";
        QTest::newRow("entity expansion bomb")
            << laughs << 0 << 1 << u"KVTML のファイルが壊れているため読み込めません（1行目）。"_qs;
    }
    void kvtmlRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, wordLanguage);
        QFETCH(int, meaningLanguage);
        QFETCH(QString, error);
        const ImportResult result = importKvtml(bytes, wordLanguage, meaningLanguage);
        QCOMPARE(result.error, error);
        QVERIFY(result.rows.isEmpty());
    }

    void flashCardExport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("rejected");
        QTest::newRow("headers, meta columns left out, HTML, quoted cell over two lines, a picture as the word")
            << fixture(u"flash_cards.txt"_qs)
            << QStringList { u"apple|りんご 林檎"_qs, u"orange|オレンジ (citrus)"_qs, u"<tag> & more|記号 とあ"_qs,
                   u"hello|こんにちは"_qs, u"|画像だけ"_qs, u"two lines|二行"_qs }
            << QStringList {};
        QTest::newRow("comma separator named, HTML off")
            << QByteArray("#separator:Comma\n#html:false\napple,<b>りんご</b>\n")
            << QStringList { u"apple|<b>りんご</b>"_qs } << QStringList {};
        QTest::newRow("no headers at all: tab-separated HTML")
            << QByteArray("cat\t<i>猫</i>\n") << QStringList { u"cat|猫"_qs } << QStringList {};
        QTest::newRow("semicolon separator, CR LF")
            << QByteArray("#separator:semicolon\r\nsun;太陽\r\n") << QStringList { u"sun|太陽"_qs } << QStringList {};
    }
    void flashCardExport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, rejected);
        const ImportResult result = importFlashCardExport(bytes);
        QCOMPARE(rowsOf(result), rows);
        QCOMPARE(rejectedOf(result), rejected);
        QCOMPARE(result.encoding, SourceEncoding::Utf8);
    }

    void htmlBecomesPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain text stays") << u"りんご"_qs << u"りんご"_qs;
        QTest::newRow("inline tags dropped") << u"<b>big</b> <span style=\"color:red\">dog</span>"_qs << u"big dog"_qs;
        QTest::newRow("line-breaking tags become a space")
            << u"one<br>two<br/>three<div>four</div>"_qs << u"one two three four"_qs;
        QTest::newRow("named and numeric references")
            << u"&lt;a&gt; &amp; &quot;b&quot; &#12354;&#x3044;"_qs << u"<a> & \"b\" あい"_qs;
        QTest::newRow("unknown reference and bare ampersand stay") << u"&bogus; R&D"_qs << u"&bogus; R&D"_qs;
        QTest::newRow("reference to NUL or a surrogate stays") << u"&#0;&#xD800;"_qs << u"&#0;&#xD800;"_qs;
        QTest::newRow("comparison sign is no tag") << u"a < b > c"_qs << u"a < b > c"_qs;
        QTest::newRow("unclosed tag start is text") << u"x <b"_qs << u"x <b"_qs;
        QTest::newRow("script and style content dropped")
            << u"<style>.x{}</style>cat<script>alert(1)</script>"_qs << u"cat"_qs;
        QTest::newRow("sound reference dropped") << u"[sound:a b.mp3]word"_qs << u"word"_qs;
        QTest::newRow("white space collapsed") << u"  a \n\t b  "_qs << u"a b"_qs;
        QTest::newRow("picture alone leaves nothing") << u"<img src=\"/dev/zero\">"_qs << QString();
        QTest::newRow("comment dropped") << u"a<!-- note -->b"_qs << u"ab"_qs;
    }
    void htmlBecomesPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(plainTextOfHtml(html), text);
    }

    void guessesKind_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImportKind>("kind");
        QTest::newRow("kvtml by name") << u"Lesson.KVTML"_qs << QByteArray() << ImportKind::Kvtml;
        QTest::newRow("kvtml by content")
            << u"lesson.xml"_qs << fixture(u"two_languages.kvtml"_qs) << ImportKind::Kvtml;
        QTest::newRow("flash cards by header")
            << u"deck.txt"_qs << fixture(u"flash_cards.txt"_qs) << ImportKind::FlashCards;
        QTest::newRow("UTF-16 flash cards")
            << u"deck.txt"_qs << QByteArray("\xFF\xFE#\0h\0t\0m\0l\0:\0t\0r\0u\0e\0\n\0", 24) << ImportKind::FlashCards;
        QTest::newRow("CSV") << u"words.csv"_qs << fixture(u"words_sjis.csv"_qs) << ImportKind::Delimited;
        QTest::newRow("TSV named .txt") << u"words.txt"_qs << fixture(u"words_utf8.tsv"_qs) << ImportKind::Delimited;
        QTest::newRow("hash word without a colon")
            << u"words.txt"_qs << QByteArray("#1\t一番\n") << ImportKind::Delimited;
    }
    void guessesKind()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(ImportKind, kind);
        QCOMPARE(guessImportKind(fileName, bytes), kind);
    }
};

QTEST_MAIN(TestWordImport)
#include "tst_word_import.moc"
