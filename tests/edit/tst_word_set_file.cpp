// A set's word list as the editor reads, checks and writes it: read as the programs read it, the
// exact bytes written in either encoding, what the check finds before saving, and a failed or
// refused save that leaves the old file whole.
#include "name_rules.h"
#include "records.h"
#include "shared_folder.h"
#include "shift_jis.h"
#include "test_files.h"
#include "word_list.h"
#include "word_set_file.h"

#include <QTest>

#include <memory>

using namespace kuru;
using namespace kuru::edit;
using test::failureOf;
using test::readBytes;
using test::shiftJis;
using test::writeBytes;

// Registering WordSet with Qt's meta-type system lets it serve as a QTest column type, so the
// check and write tables can hand whole sets to their tests through QFETCH.
Q_DECLARE_METATYPE(kuru::edit::WordSet)

namespace {

// "word|meaning" per row: the heading first, then the words.
QStringList linesOf(const WordSet& set)
{
    // The heading always comes first, even for a set with no words, so an empty file reads back as
    // the single line "|".
    QStringList lines { set.heading.word + u'|' + set.heading.meaning };
    for (const WordRow& row : set.words)
        lines << row.word + u'|' + row.meaning;
    return lines;
}

// Each line is split at its first bar: the first line becomes the heading and the rest become
// words in order. Every line the tests pass has a bar. Without one, indexOf gives -1, so both the
// word and the meaning would be the whole line.
WordSet setOf(const QStringList& lines, bool utf8 = false)
{
    WordSet set;
    set.utf8 = utf8;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype bar = lines[i].indexOf(u'|');
        const WordRow row { lines[i].left(bar), lines[i].mid(bar + 1) };
        if (i == 0)
            set.heading = row;
        else
            set.words << row;
    }
    return set;
}

// "kind@row" per problem.
QStringList problemsOf(const QList<SaveProblem>& problems)
{
    // This table is indexed by int(problem.kind), so its order has to follow the order of
    // SaveProblem::Kind. Going by the expected strings, row -2 stands for the set name, -1 for the
    // heading and 0 for the first word.
    static const char* const names[] = { "DoubleQuote", "TooManyLines", "NotShiftJis", "EmptyWord", "EmptyMeaning",
        "BadSetName", "ControlCharacter", "LineTooLong" };
    QStringList found;
    for (const SaveProblem& problem : problems)
        found << QStringLiteral("%1@%2").arg(QLatin1StringView(names[int(problem.kind)])).arg(problem.row);
    return found;
}

// Builds the heading and then words w0 to w(n-1) with meanings 意味0 and so on. For example,
// numberedSet(3) gives three words ending in w2, and kMostWords + 1 gives exactly one word over
// the limit.
WordSet numberedSet(int words)
{
    WordSet set;
    set.heading = { u"見出し"_qs, u"heading"_qs };
    for (int i = 0; i < words; ++i)
        set.words << WordRow { QStringLiteral("w%1").arg(i), QStringLiteral("意味%1").arg(i) };
    return set;
}

} // namespace

class TestWordSetFile : public QObject {
    Q_OBJECT

private:
    // Each test function, and each row of a data-driven one, gets its own working folder. init
    // creates it and cleanup drops it, so files written by one row never reach the next.
    std::unique_ptr<test::FreshWorkDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void readsAsTheProgramsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Shift_JIS, quoted comma, CR LF")
            << shiftJis(u"単語帳,見出し\r\napple,\"りんご, 林檎\"\r\ncat,猫\r\n"_qs)
            << QStringList { u"単語帳|見出し"_qs, u"apple|りんご, 林檎"_qs, u"cat|猫"_qs } << false;
        QTest::newRow("UTF-8 without mark stays UTF-8") << u"head,見出し\ncafé,カフェ\n"_qs.toUtf8()
                                                        << QStringList { u"head|見出し"_qs, u"café|カフェ"_qs } << true;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFh,m\nsun,") + u"太陽"_qs.toUtf8()
                                         << QStringList { u"h|m"_qs, u"sun|太陽"_qs } << true;
        QTest::newRow("ASCII only is Shift_JIS")
            << QByteArray("h,m\r\ndog,inu\r\n") << QStringList { u"h|m"_qs, u"dog|inu"_qs } << false;
        // Two fields a word, across lines, as the drill pairs them; a last word keeps an empty meaning.
        QTest::newRow("three fields on a line, last word alone")
            << QByteArray("h,m\r\na,b,c\r\nd\r\n") << QStringList { u"h|m"_qs, u"a|b"_qs, u"c|d"_qs } << false;
        QTest::newRow("odd field count") << QByteArray("h,m\r\nlonely\r\n") << QStringList { u"h|m"_qs, u"lonely|"_qs }
                                         << false;
        QTest::newRow("heading only") << QByteArray("h,m\r\n") << QStringList { u"h|m"_qs } << false;
        // An empty file is not an error: it reads as an empty heading with no words and counts as
        // Shift_JIS.
        QTest::newRow("empty file") << QByteArray() << QStringList { u"|"_qs } << false;
    }
    void readsAsTheProgramsRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(bool, utf8);
        // The set name maps to "<name>.csv" in the working folder, which is the file readWordSet
        // is expected to find.
        writeBytes(u"Unit 1.csv"_qs, bytes);
        const WordSet set = readWordSet(u"Unit 1"_qs);
        QCOMPARE(linesOf(set), lines);
        QCOMPARE(set.utf8, utf8);
    }

    // The programs refuse a list of more than 501 lines; the editor reads it whole to mend it.
    void readsAnOverlongListWhole()
    {
        // There are 600 lines, the first being the heading (w0,m), so 599 words remain and the
        // last is w599.
        QByteArray bytes;
        for (int i = 0; i < 600; ++i)
            bytes += "w" + QByteArray::number(i) + ",m\r\n";
        writeBytes(u"long.csv"_qs, bytes);
        const WordSet set = readWordSet(u"long"_qs);
        QCOMPARE(set.words.size(), 599);
        QCOMPARE(set.words.last().word, u"w599"_qs);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QByteArray>("bytes"); // written to "<name>.csv" when the name allows
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << u"absent"_qs << QByteArray() << failure::FileNotFound;
        // The length 12 is given explicitly because the UTF-16 bytes contain NULs, and the
        // char-pointer constructor would stop at the first one. The leading FF FE is the UTF-16
        // little-endian byte-order mark.
        QTest::newRow("UTF-16") << u"wide"_qs << QByteArray("\xFF\xFEh\0,\0m\0\r\0\n\0", 12) << failure::BadFileFormat;
        QTest::newRow("folder in the name") << u"../elsewhere"_qs << QByteArray() << failure::BadFileName;
        QTest::newRow("empty name") << QString() << QByteArray() << failure::BadFileName;
    }
    void readFailures()
    {
        QFETCH(QString, setName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        // An empty byte array means no file is written. This is what makes "missing" missing, and
        // it keeps names like "../elsewhere" from being written at all.
        if (!bytes.isEmpty())
            writeBytes(setName + u".csv"_qs, bytes);
        // failureOf runs the call and yields the failure number it raised. Other tests here treat
        // 0 as no failure.
        QCOMPARE(failureOf([&] { readWordSet(setName); }), number);
    }

    void writesExactBytes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("bytes");
        // Every field is quoted and every line ends in CR LF. A comma inside a meaning stays
        // inside its quotes, and half-width kana pass through unchanged.
        QTest::newRow("Shift_JIS, every field quoted, commas kept, CR LF")
            << QStringList { u"中学1年|見出し"_qs, u"apple|りんご, 林檎"_qs, u"ｶﾅ|半角"_qs } << false
            << shiftJis(u"\"中学1年\",\"見出し\"\r\n\"apple\",\"りんご, 林檎\"\r\n\"ｶﾅ\",\"半角\"\r\n"_qs);
        // The UTF-8 setting is kept on write and no byte-order mark is added, even though reading
        // accepts one.
        QTest::newRow("UTF-8 set stays UTF-8, no mark added") << QStringList { u"h|m"_qs, u"café|カフェ"_qs,
            u"smile|😀"_qs } << true << u"\"h\",\"m\"\r\n\"café\",\"カフェ\"\r\n\"smile\",\"😀\"\r\n"_qs.toUtf8();
        QTest::newRow("empty heading, leading spaces kept in quotes") << QStringList { u"|"_qs,
            u"  indented|  字下げ"_qs } << false << shiftJis(u"\"\",\"\"\r\n\"  indented\",\"  字下げ\"\r\n"_qs);
    }
    void writesExactBytes()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, bytes);
        // The bytes are checked first, then the same file is read back twice: once by readWordSet
        // and once field by field through WordListReader.
        writeWordSet(u"Unit 1"_qs, setOf(lines, utf8));
        QCOMPARE(readBytes(u"Unit 1.csv"_qs), bytes);
        // What the programs read back is what was written.
        const WordSet back = readWordSet(u"Unit 1"_qs);
        QCOMPARE(linesOf(back), lines);
        WordListReader reader;
        reader.open(u"Unit 1"_qs);
        QStringList drilled;
        while (!reader.atEnd()) {
            // The word is read into its own variable because the operands of + may be evaluated in
            // either order, and the word has to be read before its meaning.
            const QString word = reader.readWord();
            drilled << word + u'|' + reader.readMeaning();
        }
        QCOMPARE(drilled, lines);
    }

    void fullSetIsWrittenAndReadBack()
    {
        // A set of exactly kMostWords words has to pass the writer, and reading it fully has to
        // count exactly kWordListCapacity records in the reader.
        const WordSet set = numberedSet(kMostWords);
        writeWordSet(u"full"_qs, set);
        QCOMPARE(linesOf(readWordSet(u"full"_qs)), linesOf(set));
        WordListReader reader;
        reader.open(u"full"_qs);
        while (!reader.atEnd()) {
            reader.readWord();
            reader.readMeaning();
        }
        QCOMPARE(reader.records(), kWordListCapacity);
    }

    // Refused before anything reaches the disk: the old list stays byte for byte.
    void refusedWriteKeepsOldFile_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<WordSet>("set");
        QTest::addColumn<int>("number");
        QTest::newRow("double quote") << u"Unit"_qs << setOf({ u"h|m"_qs, u"say \"hi\"|挨拶"_qs })
                                      << failure::BadArgument;
        QTest::newRow("line break in a meaning")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"two|一行目\n二行目"_qs }) << failure::BadArgument;
        QTest::newRow("carriage return in the heading")
            << u"Unit"_qs << setOf({ u"h\r|m"_qs, u"a|b"_qs }) << failure::BadArgument;
        QTest::newRow("emoji in a Shift_JIS set")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"smile|😀"_qs }) << failure::BadArgument;
        QTest::newRow("lone surrogate in a UTF-8 set")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"x|"_qs + QChar(0xd800) }, true) << failure::BadArgument;
        // One word over kMostWords is refused with SubscriptRange rather than BadArgument.
        QTest::newRow("501 words") << u"Unit"_qs << numberedSet(kMostWords + 1) << failure::SubscriptRange;
        QTest::newRow("name leaving the folder") << u"../Unit"_qs << setOf({ u"h|m"_qs }) << failure::BadFileName;
        QTest::newRow("empty name") << QString() << setOf({ u"h|m"_qs }) << failure::BadFileName;
    }
    void refusedWriteKeepsOldFile()
    {
        QFETCH(QString, setName);
        QFETCH(WordSet, set);
        QFETCH(int, number);
        // Unit.csv holds a different list before every row, so any write that reached the disk
        // would show up as changed bytes.
        const QByteArray old = shiftJis(u"old,古い\r\nkeep,残す\r\n"_qs);
        writeBytes(u"Unit.csv"_qs, old);
        QCOMPARE(failureOf([&] { writeWordSet(setName, set); }), number);
        QCOMPARE(readBytes(u"Unit.csv"_qs), old);
        // An empty set name must not produce a file named only ".csv".
        QVERIFY(!test::fileExists(u".csv"_qs));
    }

    void failedCommitKeepsOldFile()
    {
        const QByteArray old = QByteArray("old,list\r\n");
        writeBytes(u"Unit.csv"_qs, old);
        // An injected close failure makes the save fail with DiskNotReady after the new content
        // has been produced, yet Unit.csv still has to hold the old bytes.
        FileFaults::failAt(FileOp::Close, 1, failure::DiskNotReady);
        QCOMPARE(failureOf([&] { writeWordSet(u"Unit"_qs, numberedSet(3)); }), failure::DiskNotReady);
        QCOMPARE(readBytes(u"Unit.csv"_qs), old);
        // Once the fault is cleared, the same save must succeed and read back with 3 words, so the
        // failed attempt does not block the next one.
        FileFaults::reset();
        writeWordSet(u"Unit"_qs, numberedSet(3));
        QCOMPARE(readWordSet(u"Unit"_qs).words.size(), 3);
    }

    void checkFindsWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<WordSet>("set");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("a sound set") << u"Unit 1"_qs << setOf({ u"|"_qs, u"apple|りんご, 林檎"_qs, u"ｶﾅ|半角"_qs })
                                     << QStringList {};
        // A quote in the heading is reported at row -1 and a quote in the first word at row 0.
        QTest::newRow("quotes in heading and word") << u"Unit"_qs << setOf({ u"\"h\"|m"_qs, u"say \"hi\"|挨拶"_qs })
                                                    << QStringList { u"DoubleQuote@-1"_qs, u"DoubleQuote@0"_qs };
        // Only rows 1 and 2 are reported: the emoji and ¥ have no Shift_JIS form here, while よし
        // does.
        QTest::newRow("emoji and yen sign in a Shift_JIS set")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"ok|よし"_qs, u"smile|😀"_qs, u"¥100|百円"_qs })
            << QStringList { u"NotShiftJis@1"_qs, u"NotShiftJis@2"_qs };
        QTest::newRow("the same in a UTF-8 set")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"smile|😀"_qs, u"¥100|百円"_qs }, true) << QStringList {};
        QTest::newRow("empty and blank fields; an empty heading is fine")
            << u"Unit"_qs << setOf({ u"|"_qs, u"|意味だけ"_qs, u"word|"_qs, u" |　"_qs })
            << QStringList { u"EmptyWord@0"_qs, u"EmptyMeaning@1"_qs, u"EmptyWord@2"_qs, u"EmptyMeaning@2"_qs };
        // The line break is in word row 0 and \x01 is in row 1. The tab in row 2 passes the check.
        QTest::newRow("line break and control character, tab allowed")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"a\nb|c"_qs, u"d|e\x01"_qs, u"f\tg|h"_qs })
            << QStringList { u"ControlCharacter@0"_qs, u"ControlCharacter@1"_qs };
        // The problem is placed at row 500, the 501st word, which is the first one past the limit.
        QTest::newRow("501 words") << u"Unit"_qs << numberedSet(kMostWords + 1)
                                   << QStringList { u"TooManyLines@500"_qs };
        QTest::newRow("500 words") << u"Unit"_qs << numberedSet(kMostWords) << QStringList {};
        QTest::newRow("name with a folder separator")
            << u"a/b"_qs << setOf({ u"h|m"_qs }) << QStringList { u"BadSetName@-2"_qs };
        QTest::newRow("name of dots") << u".."_qs << setOf({ u"h|m"_qs }) << QStringList { u"BadSetName@-2"_qs };
        QTest::newRow("blank name") << u"  "_qs << setOf({ u"h|m"_qs }) << QStringList { u"BadSetName@-2"_qs };
        QTest::newRow("name too long") << QString(kLongestNamePart + 1, u'a') << setOf({ u"h|m"_qs })
                                       << QStringList { u"BadSetName@-2"_qs };
        QTest::newRow("name the problem list cannot hold")
            << u"単語😀"_qs << setOf({ u"h|m"_qs }) << QStringList { u"BadSetName@-2"_qs };
        QTest::newRow("name with a quote") << u"a\"b"_qs << setOf({ u"h|m"_qs }) << QStringList { u"BadSetName@-2"_qs };
        // Four quotes and a comma join the two texts into a line of the file.
        const QString longest = QString(kLongestReadLine - 5 - 4, u'a');
        QTest::newRow("a line as long as the programs read")
            << u"Unit"_qs << setOf({ u"h|m"_qs, longest + u"|意味"_qs }) << QStringList {};
        QTest::newRow("a line a byte longer")
            << u"Unit"_qs << setOf({ u"h|m"_qs, longest + u"a|意味"_qs }) << QStringList { u"LineTooLong@0"_qs };
        // 2730 characters at three bytes each come to 8190 bytes of UTF-8 in the heading, and the
        // problem is reported at row -1.
        QTest::newRow("a long heading in UTF-8, three bytes a character")
            << u"Unit"_qs << setOf({ QString(2730, u'語') + u"|m"_qs, u"a|b"_qs }, true)
            << QStringList { u"LineTooLong@-1"_qs };
        // Problems come in order: the name first, then within row 0 the quote in the word before
        // the emoji in the meaning.
        QTest::newRow("several at once, in order")
            << u"a/b"_qs << setOf({ u"h|m"_qs, u"\"|😀"_qs })
            << QStringList { u"BadSetName@-2"_qs, u"DoubleQuote@0"_qs, u"NotShiftJis@0"_qs };
    }
    void checkFindsWhatTheFileCannotHold()
    {
        QFETCH(QString, setName);
        QFETCH(WordSet, set);
        QFETCH(QStringList, problems);
        QCOMPARE(problemsOf(checkWordSet(setName, set)), problems);
    }

    // Whatever the writer refuses, the check has reported beforehand; a set the check passes is
    // written. (The check asks for more: empty fields, control characters, a name for 問題.txt.)
    void checkCoversWhatTheWriterRefuses_data() { checkFindsWhatTheFileCannotHold_data(); }
    // This reuses the check table, so each row is also actually written. A refusal must have been
    // announced by some problem, and a row with no problems must be written without failure.
    void checkCoversWhatTheWriterRefuses()
    {
        QFETCH(QString, setName);
        QFETCH(WordSet, set);
        QFETCH(QStringList, problems);
        const int number = failureOf([&] { writeWordSet(setName, set); });
        if (number != 0)
            QVERIFY2(!problems.isEmpty(), qPrintable(QStringLiteral("refused with %1 unannounced").arg(number)));
        if (problems.isEmpty())
            QCOMPARE(number, 0);
    }

    // What the editor writes, the programs read: a set is either stopped by the check or, written,
    // read back by the programs' own reader, whose line bound it never passes.
    void whatTheCheckPassesReadsBack_data()
    {
        QTest::addColumn<WordSet>("set");
        QTest::addColumn<bool>("stopped"); // by the check, as a line too long
        // kLongestReadLine minus the four quotes and the comma leaves the bytes the two texts may
        // take together on the longest line.
        const int longest = int(kLongestReadLine) - 5; // the texts' bytes of the longest line
        QTest::newRow("a sound set") << setOf({ u"h|m"_qs, u"apple|りんご"_qs }) << false;
        QTest::newRow("500 words") << numberedSet(kMostWords) << false;
        // Here the texts total exactly longest bytes, (longest - 1) + 1, which is right at the
        // bound. The next row adds one byte and goes over it.
        QTest::newRow("the longest line, half-width")
            << setOf({ u"h|m"_qs, QString(longest - 1, u'a') + u"|b"_qs }) << false;
        QTest::newRow("a byte too long, half-width") << setOf({ u"h|m"_qs, QString(longest, u'a') + u"|b"_qs }) << true;
        // 語 takes two bytes in Shift_JIS, so the texts are 1 + 2×((longest - 1) / 2) bytes. The
        // next row's "ab" adds one byte to that.
        QTest::newRow("the longest line, two bytes a character")
            << setOf({ u"h|m"_qs, u"a|"_qs + QString((longest - 1) / 2, u'語') }) << false;
        QTest::newRow("a byte too long, two bytes a character")
            << setOf({ u"h|m"_qs, u"ab|"_qs + QString((longest - 1) / 2, u'語') }) << true;
        // Three bytes for each of longest / 3 + 1 characters always comes to more than longest
        // bytes in UTF-8.
        QTest::newRow("too long in UTF-8, three bytes a character")
            << setOf({ QString(longest / 3 + 1, u'語') + u"|m"_qs, u"a|b"_qs }, true) << true;
    }
    void whatTheCheckPassesReadsBack()
    {
        QFETCH(WordSet, set);
        QFETCH(bool, stopped);
        const QList<SaveProblem> problems = checkWordSet(u"Unit"_qs, set);
        if (stopped) {
            // A set that is stopped must show exactly one problem, and it must be LineTooLong, not
            // some other kind.
            QCOMPARE(problemsOf(problems).size(), 1);
            QCOMPARE(problems.first().kind, SaveProblem::Kind::LineTooLong);
            return;
        }
        QCOMPARE(problemsOf(problems), QStringList {});
        writeWordSet(u"Unit"_qs, set);
        WordSet read;
        // The read must raise no failure, and it must return the same lines that were checked and
        // written.
        QCOMPARE(failureOf([&] { read = readWordSet(u"Unit"_qs); }), 0);
        QCOMPARE(linesOf(read), linesOf(set));
    }

    void lookalikesFitShiftJis_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        // The typed wave dash becomes the full-width tilde, which has a Shift_JIS form.
        QTest::newRow("wave dash") << u"10〜20"_qs << u"10～20"_qs;
        QTest::newRow("minus, yen, cent, pound, not") << u"−¥¢£¬"_qs << u"－￥￠￡￢"_qs;
        QTest::newRow("double bar, dash, overline") << u"‖—‾"_qs << u"∥―￣"_qs;
        // Characters that already fit, or that have no look-alike, pass through unchanged.
        QTest::newRow("everything else stays") << u"apple りんご 😀"_qs << u"apple りんご 😀"_qs;
    }
    void lookalikesFitShiftJis()
    {
        QFETCH(QString, typed);
        QFETCH(QString, held);
        const QString changed = withShiftJisLookalikes(typed);
        QCOMPARE(changed, held);
        // After the swap, only the emoji still keeps a text from fitting Shift_JIS.
        QCOMPARE(fitsShiftJis(changed), !held.contains(u"😀"_qs));
    }

    void messagesNameThePlaceAndTheCharacter_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<WordSet>("set");
        QTest::addColumn<QString>("message");
        // Row index 1 is named 2語目, so words are counted from 1. 笑 fits and is left out, and the
        // emoji that appears twice is named once, in order of first appearance.
        QTest::newRow("character beyond Shift_JIS, each once")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"a|b"_qs, u"smile|笑😀😀¥"_qs })
            << u"2語目の意味の「😀¥」は Shift_JIS で書けない文字です。別の文字に変えるか、UTF-8 で保存してください。"_qs;
        // When every unfit character has a look-alike, the message names those look-alikes instead
        // of suggesting other characters.
        QTest::newRow("wave dash typed on this system, its look-alike named")
            << u"Unit"_qs << setOf({ u"h|m"_qs, u"be interested in|〜に興味がある −1"_qs })
            << u"1語目の意味の「〜−」は Shift_JIS で書けない文字です。「～－」に変えるか、UTF-8 で保存してください。"_qs;
        QTest::newRow("quote in the heading")
            << u"Unit"_qs << setOf({ u"\"|m"_qs })
            << u"1行目（見出し）の英単語に「\"」があります。問題集のファイルには「\"」を書けないので、別の文字（” や ' など）に変えてください。"_qs;
        // 502 words make TooManyLines the first problem, and the message states the count of 502.
        QTest::newRow("too many words")
            << u"Unit"_qs << numberedSet(502)
            << u"単語が502語あります。一つの問題集に入るのは500語（見出しを含めて501行）までです。"
               u"501語目から後を消すか、別の問題集に分けてください。"_qs;
        // An unfit name's message is the text setNameUnfitText gives for that same name.
        QTest::newRow("unfit name uses the programs' wording")
            << u"a\\b"_qs << setOf({ u"h|m"_qs }) << setNameUnfitText(u"a\\b"_qs);
    }
    void messagesNameThePlaceAndTheCharacter()
    {
        QFETCH(QString, setName);
        QFETCH(WordSet, set);
        QFETCH(QString, message);
        const QList<SaveProblem> problems = checkWordSet(setName, set);
        QVERIFY(!problems.isEmpty());
        // Only the first problem's message is compared, so each row puts the problem under test
        // first.
        QCOMPARE(problems.first().message, message);
    }
};

QTEST_MAIN(TestWordSetFile)
#include "tst_word_set_file.moc"
