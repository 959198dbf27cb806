// The high-score table: reading, creating and saving its file, and the entry of a new score.
#include "game_settings.h"
#include "high_scores.h"
#include "jump_harness.h"
#include "records.h"
#include "shared_folder.h"

#include <QDir>
#include <QTest>

using namespace kuru;
using namespace kuru::jump;
using kuru::test::ScriptedToolkit;

namespace {

// The name of every row in a freshly created table, with a score of 0.
const QString kNoName = QStringLiteral("名前なし");

// Records what the window would show.
class RecordingView : public HighScoreView {
public:
    void showRow(int row, const QString& name, const QString& score) override
    {
        names[row] = name;
        scores[row] = score;
    }
    void markRow(int row) override { marked << row; }

    QStringList names = QStringList(5);
    QStringList scores = QStringList(5);
    QList<int> marked;
};

// The file bytes of a table, as the game writes it.
QByteArray tableBytes(const QStringList& names, const QList<qint32>& scores)
{
    QString text;
    for (qsizetype r = 0; r < names.size(); ++r)
        text += u'"' + names[r] + QStringLiteral("\",") + QString::number(scores[r]) + QStringLiteral("\r\n");
    return test::shiftJis(text);
}

QByteArray defaultBytes()
{
    return tableBytes(QStringList(5, kNoName), { 0, 0, 0, 0, 0 });
}

const QStringList kFiveNames { QStringLiteral("一郎"), QStringLiteral("二郎"), QStringLiteral("三郎"),
    QStringLiteral("四郎"), QStringLiteral("五郎") };
// Descending, as a saved table is ordered; the last row, 100, is the score a new one must beat.
const QList<qint32> kFiveScores { 900, 700, 500, 300, 100 };

} // namespace

class TestHighScores : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test works in its own fresh directory, so a table one test writes is never seen by the
    // next.
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void entersScore_data();
    void entersScore();
    void firstGameCreatesFileAndSavesBytes();
    void failureWhileReadingEndsProgram_data();
    void failureWhileReadingEndsProgram();
    void readsOnlyFiveRecords();
    void storableName_data();
    void storableName();
    void strayQuoteFromFileStillSaves();
    void longNameIsBoundWhereTyped_data();
    void longNameIsBoundWhereTyped();
    void longNameFromTheFileIsSavedReadable();
    void unwritableFileKeepsOldTable_data();
    void unwritableFileKeepsOldTable();
    void uncreatableFileStillEntersScore();
    void aSetMovedWhileItWasPlayedKeepsItsScore();

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestHighScores::entersScore_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<qint32>("score");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qint32>>("scores");
    QTest::addColumn<int>("marked");

    const QString hanako = QStringLiteral("花子");
    QTest::newRow("first game takes rank 1")
        << false << 100 << true << hanako << QStringList { hanako, kNoName, kNoName, kNoName, kNoName }
        << QList<qint32> { 100, 0, 0, 0, 0 } << 0;
    QTest::newRow("600 goes third, 100 leaves")
        << true << 600 << true << hanako
        << QStringList { kFiveNames[0], kFiveNames[1], hanako, kFiveNames[2], kFiveNames[3] }
        << QList<qint32> { 900, 700, 600, 500, 300 } << 2;
    QTest::newRow("equal score goes below the equal row")
        << true << 500 << true << hanako
        << QStringList { kFiveNames[0], kFiveNames[1], kFiveNames[2], hanako, kFiveNames[3] }
        << QList<qint32> { 900, 700, 500, 500, 300 } << 3;
    QTest::newRow("one row lower takes the last rank")
        << true << 101 << true << hanako
        << QStringList { kFiveNames[0], kFiveNames[1], kFiveNames[2], kFiveNames[3], hanako }
        << QList<qint32> { 900, 700, 500, 300, 101 } << 4;
    QTest::newRow("best of all") << true << 5000 << true << hanako
                                 << QStringList { hanako, kFiveNames[0], kFiveNames[1], kFiveNames[2], kFiveNames[3] }
                                 << QList<qint32> { 5000, 900, 700, 500, 300 } << 0;
    // A new score enters only when it is strictly higher than the last row, so 100 against 100
    // asks nothing, while 101 takes rank 5.
    QTest::newRow("equal to the last row is no entry")
        << true << 100 << false << QString() << kFiveNames << kFiveScores << -1;
    QTest::newRow("lower than all") << true << 50 << false << QString() << kFiveNames << kFiveScores << -1;
    QTest::newRow("score 0 on a new file never asks")
        << false << 0 << false << QString() << QStringList(5, kNoName) << QList<qint32> { 0, 0, 0, 0, 0 } << -1;
    // A cancelled prompt still enters the score, under an empty name.
    QTest::newRow("cancelled name is entered empty")
        << true << 800 << true << QString()
        << QStringList { kFiveNames[0], QString(), kFiveNames[1], kFiveNames[2], kFiveNames[3] }
        << QList<qint32> { 900, 800, 700, 500, 300 } << 1;
}

void TestHighScores::entersScore()
{
    QFETCH(bool, hasFile);
    QFETCH(qint32, score);
    QFETCH(bool, asks);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(QList<qint32>, scores);
    QFETCH(int, marked);

    // The table's file is the katakana prefix plus the set index from the settings, 0 here.
    if (hasFile)
        test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), tableBytes(kFiveNames, kFiveScores));
    ScriptedToolkit toolkit;
    if (asks)
        test::expectHighScoreName(toolkit, typed);
    // Set name, set index and the score just played.
    GameSettings settings { QStringLiteral("Unit1"), 0, score };
    HighScoreTable table;
    RecordingView view;

    table.Open(toolkit, settings, view);

    QCOMPARE(toolkit.pendingDialogs(), 0);
    QCOMPARE(toolkit.dialogLog.size(), asks ? 1 : 0);
    QCOMPARE(view.names, names);
    QStringList shownScores;
    for (qint32 s : scores)
        shownScores << QString::number(s);
    QCOMPARE(view.scores, shownScores);
    // -1 in the data stands for no row marked.
    QCOMPARE(view.marked, marked < 0 ? QList<int> {} : QList<int> { marked });

    // Saved even when nothing changed.
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), QByteArray("stale"));
    table.Save(toolkit, settings);
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), tableBytes(names, scores));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

void TestHighScores::firstGameCreatesFileAndSavesBytes()
{
    ScriptedToolkit toolkit;
    const QString created = QStringLiteral("ﾗﾝｸ2.txt");
    QByteArray onOpening;
    // While the name is asked the file already holds the five default records.
    test::expectHighScoreName(toolkit, QString(), [&] { onOpening = test::readBytes(created); });
    GameSettings settings { QStringLiteral("Unit3"), 2, 250 };
    HighScoreTable table;
    RecordingView view;

    table.Open(toolkit, settings, view);
    QCOMPARE(onOpening, defaultBytes());

    table.Save(toolkit, settings);
    const QByteArray expected = test::shiftJis(QStringLiteral("\"\",250\r\n"))
        + test::shiftJis(QStringLiteral("\"名前なし\",0\r\n\"名前なし\",0\r\n\"名前なし\",0\r\n\"名前なし\",0\r\n"));
    QCOMPARE(test::readBytes(created), expected);
    // The name reaches the file system as the half-width katakana prefix and the set index.
    QCOMPARE(QDir().entryList(QDir::Files), QStringList { created });
    // Pins the exact UTF-8 bytes of the file name, so any change to the prefix characters fails
    // here.
    QCOMPARE(created.toUtf8(),
        QByteArray("\xef\xbe\x97\xef\xbe\x9d\xef\xbd\xb8"
                   "2.txt"));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

void TestHighScores::failureWhileReadingEndsProgram_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("faultAtRead");
    QTest::addColumn<int>("number");

    const QByteArray four = tableBytes(kFiveNames.mid(0, 4), kFiveScores.mid(0, 4));
    // Each row names the dialog number expected for its failure.
    QTest::newRow("four records") << four << 0 << 62;
    QTest::newRow("score past 32 bits")
        << tableBytes(kFiveNames, { 900, 700, 500, 300, 100 }).replace("100", "99999999999") << 0 << 6;
    QTest::newRow("disk fault while reading") << tableBytes(kFiveNames, kFiveScores) << 3 << 71;
}

void TestHighScores::failureWhileReadingEndsProgram()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, faultAtRead);
    QFETCH(int, number);

    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), contents);
    // The third read fails, with the given number as the reported error.
    if (faultAtRead)
        FileFaults::failAt(FileOp::Read, faultAtRead, number);
    ScriptedToolkit toolkit;
    toolkit.expectMessage(QStringLiteral("予期せぬエラーの発生") + QString::number(number), QStringLiteral("エラー"),
        Buttons::Ok, Icon::Critical, Answer::Ok);
    // A score high enough to enter any table, so an empty view.marked shows the failed read
    // entered nothing.
    GameSettings settings { QStringLiteral("Unit1"), 0, 100000 };
    HighScoreTable table;
    RecordingView view;

    QVERIFY_THROWS_EXCEPTION(ProgramEnded, table.Open(toolkit, settings, view));

    QVERIFY(toolkit.endedAtOnce);
    QCOMPARE(toolkit.pendingDialogs(), 0);
    QVERIFY(view.marked.isEmpty());
    // A failed read leaves the file as it was.
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), contents);
}

void TestHighScores::readsOnlyFiveRecords()
{
    QStringList seven = kFiveNames;
    seven << QStringLiteral("六郎") << QStringLiteral("七郎");
    // Seven rows on disk: only the first five are read, and the save writes back those five alone.
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), tableBytes(seven, { 900, 700, 500, 300, 100, 90, 80 }));
    ScriptedToolkit toolkit;
    GameSettings settings { QStringLiteral("Unit1"), 0, 0 };
    HighScoreTable table;
    RecordingView view;

    table.Open(toolkit, settings, view);
    QCOMPARE(view.names, kFiveNames);
    table.Save(toolkit, settings);

    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), tableBytes(kFiveNames, kFiveScores));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

void TestHighScores::storableName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("double quotes dropped") << QStringLiteral("\"山\"田\"") << QStringLiteral("山田");
    QTest::newRow("comma kept") << QStringLiteral("A,B") << QStringLiteral("A,B");
    QTest::newRow("half-width katakana kept") << QStringLiteral("ﾀﾛｳ") << QStringLiteral("ﾀﾛｳ");
    // The emoji and the Hangul character cannot be written in code page 932, so they are removed
    // rather than turned into substitutes.
    QTest::newRow("outside code page 932 dropped")
        << QStringLiteral("太") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("한郎") << QStringLiteral("太郎");
    QTest::newRow("line end dropped") << QStringLiteral("上\r\n下") << QStringLiteral("上下");
}

void TestHighScores::storableName()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    ScriptedToolkit toolkit;
    test::expectHighScoreName(toolkit, typed);
    // Score 10 on a new table beats the zero defaults, so the typed name lands in row 0.
    GameSettings settings { QStringLiteral("Unit1"), 0, 10 };
    HighScoreTable table;
    RecordingView view;

    table.Open(toolkit, settings, view);
    QCOMPARE(view.names[0], stored);
    table.Save(toolkit, settings);

    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")),
        tableBytes({ stored, kNoName, kNoName, kNoName, kNoName }, { 10, 0, 0, 0, 0 }));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

void TestHighScores::strayQuoteFromFileStillSaves()
{
    // A hand-edited file: an unquoted name holding a quote reads as it stands.
    test::writeShiftJis(
        QStringLiteral("ﾗﾝｸ0.txt"), QStringLiteral("ab\"c,9\r\n\"b\",8\r\n\"c\",7\r\n\"d\",6\r\n\"e\",5\r\n"));
    ScriptedToolkit toolkit;
    GameSettings settings { QStringLiteral("Unit1"), 0, 0 };
    HighScoreTable table;
    RecordingView view;

    table.Open(toolkit, settings, view);
    table.Save(toolkit, settings);

    // The stray quote is removed and the name written back quoted, so the next read gives the same
    // name.
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")),
        QByteArray("\"abc\",9\r\n\"b\",8\r\n\"c\",7\r\n\"d\",6\r\n\"e\",5\r\n"));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

void TestHighScores::longNameIsBoundWhereTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("20 characters stay whole") << twenty << twenty;
    QTest::newRow("21 characters lose the last") << twenty + u'U' << twenty;
    QTest::newRow("9000 half-width characters") << QString(9000, u'A') << QString(20, u'A');
    // 5000 two-byte characters would make a line of 10,000 bytes.
    QTest::newRow("5000 full-width characters") << QString(5000, u'山') << QString(20, u'山');
    QTest::newRow("dropped characters leave room")
        << QStringLiteral("\"") + twenty << twenty.left(19); // the box cuts at 20, the quote goes
}

void TestHighScores::longNameIsBoundWhereTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    ScriptedToolkit toolkit;
    test::expectHighScoreName(toolkit, typed);
    GameSettings settings { QStringLiteral("Unit1"), 0, 10 };
    HighScoreTable table;
    RecordingView view;
    table.Open(toolkit, settings, view);
    table.Save(toolkit, settings);

    // The prompt is asked with the table's length limit, so the cut to 20 happens in the input
    // box.
    QCOMPARE(toolkit.inputLengths, QList<int> { HighScoreTable::LongestName });
    const QByteArray expected = tableBytes({ stored, kNoName, kNoName, kNoName, kNoName }, { 10, 0, 0, 0, 0 });
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), expected);

    // The next game of the set opens the table it left, without a word.
    ScriptedToolkit next;
    HighScoreTable again;
    RecordingView shown;
    again.Open(next, GameSettings { QStringLiteral("Unit1"), 0, 0 }, shown);
    QVERIFY(!next.endedAtOnce);
    QVERIFY(next.dialogLog.isEmpty());
    QCOMPARE(shown.names[0], stored);
}

void TestHighScores::longNameFromTheFileIsSavedReadable()
{
    // A name another program left unquoted, its line just within what the reader takes: written
    // back quoted it would grow past that, so it is cut to the table's bound.
    const QByteArray longName(int(kLongestReadLine) - 3, 'x');
    const QByteArray tail = "\"b\",8\r\n\"c\",7\r\n\"d\",6\r\n\"e\",5\r\n";
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), longName + ",9\r\n" + tail);
    ScriptedToolkit toolkit;
    GameSettings settings { QStringLiteral("Unit1"), 0, 0 };
    HighScoreTable table;
    RecordingView view;
    table.Open(toolkit, settings, view);
    QCOMPARE(view.names[0], QString::fromLatin1(longName));
    table.Save(toolkit, settings);

    QCOMPARE(toolkit.dialogLog, QStringList());
    // Written back cut to LongestName and quoted, so the line stays within what the reader
    // accepts.
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")),
        '"' + longName.left(HighScoreTable::LongestName) + "\",9\r\n" + tail);
    ScriptedToolkit next;
    HighScoreTable again;
    RecordingView shown;
    again.Open(next, settings, shown);
    QVERIFY(!next.endedAtOnce);
    QVERIFY(next.dialogLog.isEmpty());
    QCOMPARE(shown.names[0], QString::fromLatin1(longName.left(HighScoreTable::LongestName)));
}

void TestHighScores::unwritableFileKeepsOldTable_data()
{
    QTest::addColumn<FileOp>("op");
    QTest::addColumn<int>("number");

    // The reading used the first open and close, a save's fresh look at the file under its lock
    // the second; the writing is the third of each. The file stays unwritable for the closing
    // save as well (its look and its writing are the fourth and fifth).
    QTest::newRow("create denied") << FileOp::Open << 70;
    QTest::newRow("disk fails at the commit") << FileOp::Close << 71;
}

void TestHighScores::unwritableFileKeepsOldTable()
{
    QFETCH(FileOp, op);
    QFETCH(int, number);

    const QByteArray before = tableBytes(kFiveNames, kFiveScores);
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), before);
    // Fails the writing of the save made while the name is entered and that of the closing save,
    // with the same number.
    FileFaults::failAt(op, 3, number);
    FileFaults::failAt(op, 5, number);
    ScriptedToolkit toolkit;
    test::expectHighScoreName(toolkit, QStringLiteral("花子"));
    GameSettings settings { QStringLiteral("Unit1"), 0, 1000 };
    HighScoreTable table;
    RecordingView view;

    // The save as the name is entered fails without a word; the closing reports it.
    table.Open(toolkit, settings, view);
    QCOMPARE(toolkit.pendingDialogs(), 0);
    // The silent failure at entry leaves the old bytes on disk.
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), before);
    toolkit.expectMessage(QStringLiteral("ハイスコアを保存できませんでした。(%1)").arg(number),
        QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
    table.Save(toolkit, settings);

    QVERIFY(!toolkit.endedAtOnce);
    QCOMPARE(toolkit.pendingDialogs(), 0);
    // The closing failure reports its number but neither ends the program nor touches the file.
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")), before);
}

void TestHighScores::uncreatableFileStillEntersScore()
{
    // The first open is the reading that finds no file, the second the creation, the fourth the
    // save as the name is entered (after its look at the file, the third).
    FileFaults::failAt(FileOp::Open, 2, 70);
    FileFaults::failAt(FileOp::Open, 4, 70);
    ScriptedToolkit toolkit;
    // Scripted before the name, since the failed creation is reported as soon as it happens, ahead
    // of the prompt.
    toolkit.expectMessage(QStringLiteral("ハイスコアを保存できませんでした。(70)"), QStringLiteral("エラー"),
        Buttons::Ok, Icon::Critical, Answer::Ok);
    test::expectHighScoreName(toolkit, QStringLiteral("花子"));
    GameSettings settings { QStringLiteral("Unit1"), 0, 300 };
    HighScoreTable table;
    RecordingView view;

    table.Open(toolkit, settings, view);
    QVERIFY(!toolkit.endedAtOnce);
    QVERIFY(!test::fileExists(QStringLiteral("ﾗﾝｸ0.txt")));
    // The score still takes row 0 in the view although nothing could be written.
    QCOMPARE(view.marked, QList<int> { 0 });

    // The closing tries again, and then nothing of the game is lost.
    table.Save(toolkit, settings);
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")),
        tableBytes({ QStringLiteral("花子"), kNoName, kNoName, kNoName, kNoName }, { 300, 0, 0, 0, 0 }));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

// 問題.txt was reordered while the game was played and a copy elsewhere moved every set's files:
// the score goes to the table of the set played, at its new place, not to the set now at its old one.
void TestHighScores::aSetMovedWhileItWasPlayedKeepsItsScore()
{
    QVERIFY(QDir().mkpath(QStringLiteral("follow")));
    // The set list the table follows, with B at index 1, so B's table is ﾗﾝｸ1.txt.
    test::writeBytes(QStringLiteral("follow/sets.txt"), "A\r\nB\r\n");
    const QByteArray others
        = test::shiftJis(QStringLiteral("\"a\",90\r\n\"b\",80\r\n\"c\",70\r\n\"d\",60\r\n\"e\",50\r\n"));
    test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), others);
    ScriptedToolkit toolkit;
    test::expectHighScoreName(toolkit, QStringLiteral("太郎"));
    GameSettings settings { QStringLiteral("B"), 1, 250 };
    HighScoreTable table;
    RecordingView view;
    table.Open(toolkit, settings, view);

    // The follow-up of another copy: B now first, A second, each with its table.
    QVERIFY(QFile::rename(QStringLiteral("ﾗﾝｸ1.txt"), QStringLiteral("ﾗﾝｸ.tmp")));
    QVERIFY(QFile::rename(QStringLiteral("ﾗﾝｸ0.txt"), QStringLiteral("ﾗﾝｸ1.txt")));
    QVERIFY(QFile::rename(QStringLiteral("ﾗﾝｸ.tmp"), QStringLiteral("ﾗﾝｸ0.txt")));
    test::writeBytes(QStringLiteral("follow/sets.txt"), "B\r\nA\r\n");

    table.Save(toolkit, settings);
    // A's table, now at index 1, is left untouched by the save.
    QCOMPARE(test::readBytes(QStringLiteral("ﾗﾝｸ1.txt")), others);
    QVERIFY(test::readBytes(QStringLiteral("ﾗﾝｸ0.txt")).startsWith(test::shiftJis(QStringLiteral("\"太郎\",250\r\n"))));
    QCOMPARE(toolkit.pendingDialogs(), 0);
}

// No widgets are needed: the view is a recorder and all dialogs go through the scripted toolkit.
QTEST_GUILESS_MAIN(TestHighScores)
#include "tst_high_scores.moc"
