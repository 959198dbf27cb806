// The files the programs only read, saved as Shift_JIS, UTF-8 or UTF-16: one list in every form,
// through the detector, the reader and each program's own loader. UTF-16 is refused with a message
// that names the file; whatever is not valid UTF-8 reads as Shift_JIS, as it always has; the files
// the programs write stay Shift_JIS with CR LF.
#include "fake_drill_view.h"
#include "help_file.h"
#include "maxims.h"
#include "problem_list.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "text_encoding.h"
#include "word_deck.h"
#include "word_table.h"

#include <QStringEncoder>
#include <QTest>

using namespace kuru;

namespace {

enum class Form { ShiftJis, Utf8, Utf8Mark, Utf8Lf, Utf16LeMark, Utf16BeMark, Utf16Le, Utf16Be, BrokenUtf8 };

// Every non-ASCII character of the lists below has a two-byte Shift_JIS form whose first byte is
// 0xE0–0xEF, the range that also starts three-byte UTF-8.
const QString kAnimals = QStringLiteral("crow,鴉\r\ntapir,獏\r\nscorpion,蠍\r\nbat,蝙蝠\r\ndragonfly,蜻蛉\r\n");
const QString kKana = QStringLiteral("dog,ｲﾇ\r\nbird,ﾄﾘ\r\nfish,ｻｶﾅ\r\nkatakana,ｶﾀｶﾅ\r\n");
const QString kAscii = QStringLiteral("apple,ringo\r\npear,nashi\r\nplum,sumomo\r\nfig,ichijiku\r\n");
const QString kMixed = QStringLiteral("head,頭\r\ndog,犬\r\nmouse,ﾈｽﾞﾐ\r\nfox,狐\r\n");

QByteArray encoded(const QString& text, Form form)
{
    auto utf16 = [&](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    switch (form) {
    case Form::ShiftJis:
        return test::shiftJis(text);
    case Form::Utf8:
        return text.toUtf8();
    case Form::Utf8Mark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Form::Utf8Lf:
        return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
    case Form::Utf16LeMark:
        return utf16(QStringConverter::Utf16LE, true);
    case Form::Utf16BeMark:
        return utf16(QStringConverter::Utf16BE, true);
    case Form::Utf16Le:
        return utf16(QStringConverter::Utf16LE, false);
    case Form::Utf16Be:
        return utf16(QStringConverter::Utf16BE, false);
    case Form::BrokenUtf8: {
        // One stray continuation byte before the last line end makes the whole file invalid UTF-8.
        QByteArray bytes = text.toUtf8();
        bytes.insert(bytes.size() - 2, '\x80');
        return bytes;
    }
    }
    return {};
}

// The fields a reader should give for the text in this form: the text's own, or for invalid UTF-8
// each field's bytes taken as Shift_JIS, exactly as a Shift_JIS file has always been read.
QStringList expectedFields(const QString& text, Form form)
{
    QStringList fields;
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringList parts = lines[l].split(u',');
        for (qsizetype p = 0; p < parts.size(); ++p) {
            if (form != Form::BrokenUtf8) {
                fields << parts[p];
                continue;
            }
            QByteArray bytes = parts[p].toUtf8();
            if (l == lines.size() - 1 && p == parts.size() - 1)
                bytes += '\x80';
            fields << decodeShiftJis(bytes);
        }
    }
    return fields;
}

template <std::size_t N> QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

bool refused(Form form)
{
    return form == Form::Utf16LeMark || form == Form::Utf16BeMark || form == Form::Utf16Le || form == Form::Utf16Be;
}

// Word and meaning pairs as "word=meaning", from a field list.
QStringList pairs(const QStringList& fields)
{
    QStringList out;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        out << fields[i] + u'=' + fields[i + 1];
    return out;
}

// The lines a line reader should give: each record's two fields joined by their comma again.
QStringList recordLines(const QString& text, Form form)
{
    return pairs(expectedFields(text, form)).replaceInStrings(QStringLiteral("="), QStringLiteral(","));
}

} // namespace

Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(TextEncoding)

class TestReadEncodings : public QObject {
    Q_OBJECT

private:
    void forms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Form>("form");
        QTest::addColumn<TextEncoding>("encoding");
        const QString lists[] = { kAnimals, kMixed };
        const char* names[] = { "kanji", "mixed" };
        for (int i = 0; i < 2; ++i) {
            auto row = [&](const char* form) -> QTestData& { return QTest::addRow("%s, %s", names[i], form); };
            row("Shift_JIS") << lists[i] << Form::ShiftJis << TextEncoding::ShiftJis;
            row("UTF-8") << lists[i] << Form::Utf8 << TextEncoding::Utf8;
            row("UTF-8 with BOM") << lists[i] << Form::Utf8Mark << TextEncoding::Utf8;
            row("UTF-8 with LF") << lists[i] << Form::Utf8Lf << TextEncoding::Utf8;
            row("UTF-16LE with BOM") << lists[i] << Form::Utf16LeMark << TextEncoding::Utf16;
            row("UTF-16BE with BOM") << lists[i] << Form::Utf16BeMark << TextEncoding::Utf16;
            row("UTF-16LE without BOM") << lists[i] << Form::Utf16Le << TextEncoding::Utf16;
            row("UTF-16BE without BOM") << lists[i] << Form::Utf16Be << TextEncoding::Utf16;
            row("invalid UTF-8") << lists[i] << Form::BrokenUtf8 << TextEncoding::ShiftJis;
        }
        QTest::newRow("half-width katakana, Shift_JIS") << kKana << Form::ShiftJis << TextEncoding::ShiftJis;
        QTest::newRow("half-width katakana, UTF-8") << kKana << Form::Utf8 << TextEncoding::Utf8;
        QTest::newRow("ASCII only") << kAscii << Form::ShiftJis << TextEncoding::ShiftJis;
        QTest::newRow("ASCII only, BOM") << kAscii << Form::Utf8Mark << TextEncoding::Utf8;
        QTest::newRow("ASCII only, UTF-16LE") << kAscii << Form::Utf16Le << TextEncoding::Utf16;
    }

private Q_SLOTS:
    void init() { FileFaults::reset(); }

    void detection_data() { forms_data(); }
    void detection()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(detectTextEncoding(encoded(text, form)), encoding);
    }

    // The limits of the byte rules themselves, away from any loader.
    void detectionEdges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("empty") << QByteArray() << TextEncoding::ShiftJis;
        QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8;
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF\r\n") << TextEncoding::ShiftJis;
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80\r\n") << TextEncoding::ShiftJis;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80\r\n") << TextEncoding::ShiftJis;
        QTest::newRow("sequence cut at the end") << QByteArray("a,\xE3\x81") << TextEncoding::ShiftJis;
        QTest::newRow("four-byte character") << QByteArray("a,\xF0\x9F\x98\x80\r\n") << TextEncoding::Utf8;
        QTest::newRow("Shift_JIS with stray NULs") << raw("he\0ad,\0a\r\ndog,\x82\0\xa2\r\n") << TextEncoding::ShiftJis;
        QTest::newRow("one UTF-16LE line without a line end") << raw("a\0b\0c\0") << TextEncoding::Utf16;
    }
    void detectionEdges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(detectTextEncoding(bytes), encoding);
    }

    void reader_data() { forms_data(); }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        test::FreshWorkDir dir;
        test::writeBytes(QStringLiteral("f.csv"), encoded(text, form));
        RecordReader reader;
        if (refused(form)) {
            try {
                reader.open(QStringLiteral("f.csv"), RecordReader::Decoding::Detect);
                QFAIL("a UTF-16 file was opened");
            } catch (const FileFailure& failed) {
                QCOMPARE(failed.number, failure::BadFileFormat);
            }
            return;
        }
        reader.open(QStringLiteral("f.csv"), RecordReader::Decoding::Detect);
        QStringList fields;
        while (!reader.atEnd())
            fields << reader.readText();
        reader.close();
        QCOMPARE(fields, expectedFields(text, form));
    }

    // The user list, the logs and the high scores are the programs' own files: always Shift_JIS.
    void writtenFilesStayShiftJis()
    {
        test::FreshWorkDir dir;
        const QByteArray utf8 = QStringLiteral("\"太郎\"\r\n").toUtf8();
        test::writeBytes(QStringLiteral("ログイン.txt"), utf8);
        QCOMPARE(readNameList(QStringLiteral("ログイン.txt")), QStringList { decodeShiftJis(utf8.mid(1, 6)) });
        test::writeBytes(QStringLiteral("u.txt"), raw("a\0b\0\r\0\n\0"));
        QCOMPARE(readNameList(QStringLiteral("u.txt")), QStringList { QStringLiteral("ab") });
    }

    void drillWordList_data() { forms_data(); }
    void drillWordList()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        test::FreshWorkDir dir;
        test::writeBytes(QStringLiteral("Unit1.csv"), encoded(text, form));
        test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
        drill::DrillData data;
        drill::DrillSettings settings;
        settings.SetName = QStringLiteral("Unit1");
        settings.UserName = QStringLiteral("太郎");
        test::FakeDrillView view;
        drill::QuestionCycle cycle(data, settings, toolkit, view);
        drill::WordDeck deck(data, settings, toolkit, view);
        kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
        const bool loaded = session.load();
        if (refused(form)) {
            QVERIFY(!loaded);
            QCOMPARE(toolkit.dialogLog,
                QStringList {
                    QStringLiteral("エラー|ファイル「Unit1.csv」は UTF-16 で保存されているため読み込めません。"
                                   "Shift_JIS か UTF-8 で保存し直してください。") });
            QVERIFY(!test::fileExists(QStringLiteral("太郎 0.log")));
            return;
        }
        QVERIFY(loaded);
        QStringList words;
        for (int i = 0; i <= settings.LastIndex; ++i)
            words << data.Words[i] + u'=' + data.Meanings[i];
        QCOMPARE(words, pairs(expectedFields(text, form)));
        // The progress log it made is Shift_JIS with CR LF, whatever the list was saved in.
        QCOMPARE(test::readBytes(QStringLiteral("太郎 0.log")), QByteArray("2\r\n").repeated(words.size()));
    }

    void gameWordList_data() { forms_data(); }
    void gameWordList()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        test::FreshWorkDir dir;
        test::writeBytes(QStringLiteral("Unit1.csv"), encoded(text, form));
        auto table = std::make_unique<jump::WordTable>();
        const QString message = table->prepare(QStringLiteral("Unit1"));
        if (refused(form)) {
            QCOMPARE(message,
                QStringLiteral("ファイル「Unit1.csv」は UTF-16 で保存されているため読み込めません。"
                               "Shift_JIS か UTF-8 で保存し直してください。"));
            return;
        }
        QCOMPARE(message, QString());
        QStringList words;
        for (int i = 0; i <= table->LastIndex; ++i)
            words << table->Words[i] + u'=' + table->Meanings[i];
        QCOMPARE(words, pairs(expectedFields(text, form)));
    }

    void problemList_data() { forms_data(); }
    void problemList()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        test::FreshWorkDir dir;
        test::writeBytes(QString::fromUtf8(kProblemListFile), encoded(text, form));
        const ProblemList list = readProblemList();
        if (refused(form)) {
            QCOMPARE(list.sets, QStringList());
            QCOMPARE(list.trouble,
                QStringLiteral("ファイル「問題.txt」は UTF-16 で保存されているため読み込めません。"
                               "Shift_JIS か UTF-8 で保存し直してください。"));
            return;
        }
        QCOMPARE(list.trouble, QString());
        QCOMPARE(list.sets, expectedFields(text, form));
    }

    void maxims_data() { forms_data(); }
    void maxims()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        test::FreshWorkDir dir;
        test::writeBytes(QString::fromUtf8(drill::kMaximFile), encoded(text, form));
        drill::Maxims maxims;
        maxims.load();
        QStringList lines;
        for (int i = 0; i <= maxims.MaximCount; ++i)
            lines << maxims.Maxims[i];
        // A UTF-16 file gives no maxim, as a missing one does.
        QCOMPARE(lines, refused(form) ? QStringList() : recordLines(text, form));
    }

    void helpFile_data() { forms_data(); }
    void helpFile()
    {
        QFETCH(QString, text);
        QFETCH(Form, form);
        test::FreshWorkDir dir;
        test::writeBytes(
            QStringLiteral("help.hlp"), encoded(QStringLiteral(".title 単語\r\n.topic 一覧\r\n") + text, form));
        HelpFile help;
        if (refused(form)) {
            QVERIFY(!help.load(QStringLiteral("help.hlp")));
            return;
        }
        QVERIFY(help.load(QStringLiteral("help.hlp")));
        QCOMPARE(help.title(), form == Form::BrokenUtf8 ? decodeShiftJis(QByteArray("単語")) : QStringLiteral("単語"));
        QCOMPARE(help.topics().size(), 1);
        QCOMPARE(help.topics().first().paragraphs, QStringList { recordLines(text, form).join(u'\n') });
    }
};

QTEST_GUILESS_MAIN(TestReadEncodings)
#include "tst_read_encodings.moc"
