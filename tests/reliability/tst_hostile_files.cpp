// Files and names a learner may be handed: broken encodings, NUL bytes, huge lines and files,
// unclosed quotes, too many records, absurd levels, empty files, names that try to leave the
// working folder, and in place of a file a named pipe, a device, a folder, or one far too large.
// Every load gives its documented behaviour or a clear message, in bounded time and memory, changes
// no file it was given and touches nothing outside the working folder.
#include "fake_drill_view.h"
#include "game_settings.h"
#include "help_file.h"
#include "high_scores.h"
#include "maxims.h"
#include "problem_list.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "shared_folder.h"
#include "study_history.h"
#include "test_files.h"
#include "user_names.h"
#include "word_deck.h"
#include "word_table.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// g++ names AddressSanitizer by a macro, clang by a feature.
#ifndef __has_feature
#define __has_feature(feature) 0
#endif

using namespace kuru;

namespace {

enum class Target { Drill, Game, Scores, Users, Maxims, Problems, Help, History };

const QString kFourWords = QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\nfox,狐\r\n");
const QString kForceQuit = QStringLiteral("ごきげんよう|クルミナさんを強制終了します。");

QByteArray records(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 12);
    for (int i = 0; i < count; ++i)
        bytes += "w" + QByteArray::number(i) + ",m" + QByteArray::number(i) + "\r\n";
    return bytes;
}

// Many megabytes of records, written in pieces so the test never holds the whole file twice.
void writeHugeList(const QString& name, qint64 bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray block = records(8192);
    for (qint64 written = 0; written < bytes; written += block.size())
        QCOMPARE(file.write(block), block.size());
}

struct HostileCase {
    const char* name;
    Target target;
    QString setName;
    QString userName;
    std::function<void()> write;
    QString expected;
};

// Words as the drill shows them: "word=meaning" for records 0 to LastIndex.
QString deckText(const drill::DrillData& data, int last)
{
    QStringList words;
    for (int i = 0; i <= last && i < 4; ++i)
        words << data.Words[i] + u'=' + data.Meanings[i] + u'@' + QString::number(data.Levels[i]);
    return words.join(u' ');
}

QString runDrill(const HostileCase& c, test::ScriptedToolkit& toolkit)
{
    drill::DrillData data;
    drill::DrillSettings settings;
    settings.SetName = c.setName;
    settings.UserName = c.userName;
    settings.SetIndex = 0;
    test::FakeDrillView view;
    drill::QuestionCycle cycle(data, settings, toolkit, view);
    drill::WordDeck deck(data, settings, toolkit, view);
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
    try {
        if (!session.load())
            return QStringLiteral("refused: ") + toolkit.dialogLog.join(QStringLiteral(" / "));
    } catch (const ProgramEnded&) {
        return QStringLiteral("ended: ") + toolkit.dialogLog.join(QStringLiteral(" / "));
    }
    return QStringLiteral("loaded %1: ").arg(settings.LastIndex) + deckText(data, settings.LastIndex);
}

class SilentScoreView : public jump::HighScoreView {
public:
    void showRow(int row, const QString& name, const QString& score) override
    {
        rows << QStringLiteral("%1 %2 %3").arg(row).arg(name, score);
    }
    void markRow(int) override { }
    QStringList rows;
};

QString runScores(test::ScriptedToolkit& toolkit)
{
    jump::HighScoreTable table;
    jump::GameSettings settings;
    SilentScoreView view;
    try {
        table.Open(toolkit, settings, view);
    } catch (const ProgramEnded&) {
        return QStringLiteral("ended: ") + toolkit.dialogLog.join(QStringLiteral(" / "));
    }
    return view.rows.join(QStringLiteral(", "));
}

QString runCase(const HostileCase& c)
{
    test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
    switch (c.target) {
    case Target::Drill:
        return runDrill(c, toolkit);
    case Target::Game: {
        auto table = std::make_unique<jump::WordTable>();
        const QString message = table->prepare(c.setName);
        return message.isEmpty() ? QStringLiteral("ready %1").arg(table->LastIndex) : message;
    }
    case Target::Scores:
        return runScores(toolkit);
    case Target::Users:
        try {
            return kuru::readNameList(QString::fromUtf8(drill::kUserListFile)).join(u'|');
        } catch (const FileFailure& failed) {
            return QStringLiteral("failure %1").arg(failed.number);
        }
    case Target::Maxims: {
        drill::Maxims maxims;
        maxims.load();
        return QStringLiteral("%1 lines, last index %2, first \"%3\"")
            .arg(maxims.MaximCount + 1)
            .arg(maxims.MaximCount)
            .arg(maxims.MaximCount >= 0 ? maxims.Maxims[0].left(20) : QString());
    }
    case Target::Problems: {
        const ProblemList problems = readProblemList();
        return problems.sets.join(u'|') + problems.trouble;
    }
    case Target::Help: {
        HelpFile help;
        if (!help.load(QStringLiteral("クルミナさん.hlp")))
            return QStringLiteral("not a help file");
        QStringList parts { help.title() };
        for (const HelpTopic& topic : help.topics())
            parts << topic.title << topic.keywords.join(u',') << topic.paragraphs.join(u'/');
        return parts.join(u'|');
    }
    case Target::History: {
        const drill::HistoryRead history = drill::StudyHistory::read(QStringLiteral("太郎 0.hst"));
        return QStringLiteral("%1 records").arg(history.records.size()) + history.trouble;
    }
    }
    return {};
}

// In place of each file a reader takes: things that are no regular file, and files past the
// bounds. Each is refused at once with a message naming it where the program shows one.
// A row name made at run time, kept for the whole run as the table's names are (the table is static).
const char* keptName(const QString& name)
{
    static auto* names = new std::deque<QByteArray>;
    names->push_back(name.toUtf8());
    return names->back().constData();
}

void addSpecialFiles(std::vector<HostileCase>* table)
{
    struct Reader {
        const char* name;
        Target target;
        QString file;
        std::function<QString(const QString& refusal)> outcome;
    };
    const QString list = QStringLiteral("Unit1.csv");
    const QString log = QStringLiteral("太郎 0.log");
    const QString fourWords = kFourWords;
    const std::vector<Reader> readers = {
        { "word list", Target::Drill, list, [](const QString& r) { return QStringLiteral("refused: エラー|") + r; } },
        { "word list in the game", Target::Game, list, [](const QString& r) { return r; } },
        { "problem list", Target::Problems, QStringLiteral("問題.txt"), [](const QString& r) { return r; } },
        { "high scores", Target::Scores, QStringLiteral("ﾗﾝｸ0.txt"),
            [](const QString& r) { return QStringLiteral("ended: エラー|") + r; } },
        { "history", Target::History, QStringLiteral("太郎 0.hst"),
            [](const QString& r) { return QStringLiteral("0 records") + r; } },
        // The login window names the user list in its own words around the number.
        { "user list", Target::Users, QStringLiteral("ログイン.txt"), {} },
        // No maxim and no help, as with none of these files at all.
        { "maxims", Target::Maxims, QStringLiteral("格言.txt"),
            [](const QString&) { return QStringLiteral("0 lines, last index -1, first \"\""); } },
        { "help file", Target::Help, QStringLiteral("クルミナさん.hlp"),
            [](const QString&) { return QStringLiteral("not a help file"); } },
    };
    struct Kind {
        const char* name;
        int failure;
        std::function<void(const QString&)> make;
    };
    const std::vector<Kind> kinds = {
        { "a named pipe", failure::PathFileAccess,
            [](const QString& file) { QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0666), 0); } },
        { "a link to /dev/zero", failure::PathFileAccess,
            [](const QString& file) { QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file)); } },
        { "a folder", failure::PathFileAccess, [](const QString& file) { QVERIFY(QDir::current().mkdir(file)); } },
        { "a line past the bound", failure::TooLarge,
            [](const QString& file) {
                test::writeBytes(file, "a,b\r\n" + QByteArray(kLongestReadLine + 1, 'x') + ",c\r\n");
            } },
        // A sparse file: a gigabyte to the reader, no disk space to the test.
        { "a 1 GB file", failure::TooLarge,
            [](const QString& file) {
                QFile huge(file);
                QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
            } },
    };
    for (const Reader& reader : readers) {
        for (const Kind& kind : kinds) {
            const QString file = reader.file;
            const QString expected = reader.outcome ? reader.outcome(refusedFileText(file, kind.failure))
                                                    : QStringLiteral("failure %1").arg(kind.failure);
            auto make = kind.make;
            const bool needsList = reader.target == Target::Drill;
            table->push_back({ keptName(QStringLiteral("%1 as the %2").arg(kind.name, reader.name)), reader.target,
                "Unit1", "太郎", [make, file] { make(file); }, expected });
            // The drill's progress log as well, beside a good word list.
            if (needsList) {
                table->push_back(
                    { keptName(QStringLiteral("%1 as the progress log").arg(kind.name)), Target::Drill, "Unit1", "太郎",
                        [make, log, list, fourWords] {
                            test::writeBytes(list, test::shiftJis(fourWords));
                            make(log);
                        },
                        kind.failure == failure::TooLarge && QByteArray(kind.name) == "a line past the bound"
                            // Its size is fine, so the load finds the line only when it reads the log.
                            ? QStringLiteral("ended: エラー|") + refusedFileText(log, kind.failure)
                                + QStringLiteral(" / ") + kForceQuit
                            : QStringLiteral("refused: エラー|") + refusedFileText(log, kind.failure) });
            }
        }
    }
}

const std::vector<HostileCase>& cases()
{
    static const std::vector<HostileCase> all = [] {
        const QString list = QStringLiteral("Unit1.csv");
        const QString log = QStringLiteral("太郎 0.log");
        auto words = [list](const QByteArray& bytes) { return [list, bytes] { test::writeBytes(list, bytes); }; };
        auto wordsAndLog = [list, log](const QByteArray& bytes, const QByteArray& levels) {
            return [list, log, bytes, levels] {
                test::writeBytes(list, bytes);
                test::writeBytes(log, levels);
            };
        };
        const QByteArray four = test::shiftJis(kFourWords);
        const QString refused = QStringLiteral("refused: エラー|");
        const QString tooMany = QStringLiteral("ended: エラー|予期せぬエラーが発生！！9 / ") + kForceQuit;
        // Both programs refuse a set name in the same words.
        const QString unfitSet = QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、"
                                                "「.」「..」だけ、先頭が「:」）のため使えません。");
        const QString longSet = QStringLiteral("問題名「%1」は、長すぎてファイル名にできないため使えません。"
                                               "名前は全角で77文字（半角で233文字）までにしてください。");
        const QString unfitUser
            = QStringLiteral("ユーザー名「%1」は、ファイル名にできない名前（/ や \\ や \" や制御文字、"
                             "絵文字など Shift_JIS にない文字を含む、「.」「..」だけ、"
                             "先頭が「:」）のため使えません。");
        const QString longUser = QStringLiteral("ユーザー名「%1」は、長すぎてファイル名にできないため使えません。"
                                                "名前は全角で77文字（半角で233文字）までにしてください。");
        std::vector<HostileCase> table = {
            { "invalid Shift_JIS bytes", Target::Drill, "Unit1", "太郎",
                wordsAndLog(QByteArray("head,\x81\r\nd\xff"
                                       "og,\x82\x20\r\ncat,\x80\xa0\r\n"),
                    "2\r\n1\r\n3\r\n"),
                QStringLiteral("loaded 2: head=\uFFFD@2 d\uFFFDog=\uFFFD @1 cat=\uFFFD\uFFFD@3") },
            { "NUL bytes", Target::Drill, "Unit1", "太郎",
                wordsAndLog(
                    QByteArray("he\0ad,\0a\r\ndog,\x82\x0\xa2\r\ncat,c\r\n", 26), QByteArray("2\r\n\0 1\r\n3\r\n", 11)),
                QStringLiteral("loaded 2: head=a@2 dog=い@1 cat=c@3") },
            { "a 10 MB line", Target::Drill, "Unit1", "太郎",
                wordsAndLog(
                    QByteArray("head,h\r\n") + QByteArray(10 << 20, 'x') + ",long\r\ncat,c\r\n", "2\r\n1\r\n3\r\n"),
                refused + refusedFileText(list, failure::TooLarge) },
            { "a line at the bound", Target::Drill, "Unit1", "太郎",
                wordsAndLog(QByteArray("head,h\r\n") + QByteArray(kLongestReadLine - 5, 'x') + ",long\r\ncat,c\r\n",
                    "2\r\n1\r\n3\r\n"),
                QStringLiteral("loaded 2: head=h@2 ") + QString(kLongestReadLine - 5, u'x')
                    + QStringLiteral("=long@1 cat=c@3") },
            { "a 100 MB word list", Target::Drill, "Unit1", "太郎", [list] { writeHugeList(list, 100 << 20); },
                refused + refusedFileText(list, failure::TooLarge) },
            { "a 100 MB word list in the game", Target::Game, "Unit1", "", [list] { writeHugeList(list, 100 << 20); },
                refusedFileText(list, failure::TooLarge) },
            { "an unclosed quote", Target::Drill, "Unit1", "太郎",
                wordsAndLog(test::shiftJis(QStringLiteral("head,頭\r\n\"dog,犬\r\ncat,\"猫\r\nfox,狐\r\n")),
                    "2\r\n1\r\n3\r\n4\r\n"),
                // The quote runs to the line end and the record's second field is read from the
                // next line, so the list ends one field short: read past the end, a clear stop.
                QStringLiteral("ended: エラー|予期せぬエラーが発生！！62 / ") + kForceQuit },
            { "502 records", Target::Drill, "Unit1", "太郎", words(records(502)), tooMany },
            { "5,000 records", Target::Drill, "Unit1", "太郎", words(records(5000)), tooMany },
            { "5,000 records in the game", Target::Game, "Unit1", "", words(records(5000)),
                QStringLiteral("問題ファイル「Unit1.csv」は単語が多すぎます（501行まで）。") },
            { "501 records", Target::Drill, "Unit1", "太郎", words(records(501)),
                QStringLiteral("loaded 500: w0=m0@2 w1=m1@2 w2=m2@2 w3=m3@2") },
            { "negative levels", Target::Drill, "Unit1", "太郎", wordsAndLog(four, "-3\r\n-32768\r\n0\r\n-1\r\n"),
                QStringLiteral("loaded 3: head=頭@-3 dog=犬@-32768 cat=猫@0 fox=狐@-1") },
            { "huge levels", Target::Drill, "Unit1", "太郎",
                wordsAndLog(four, "2\r\n32767\r\n99999999999999999999\r\n1\r\n"),
                QStringLiteral("ended: エラー|予期せぬエラーが発生！！6 / ") + kForceQuit },
            { "an empty word list", Target::Drill, "Unit1", "太郎", words(QByteArray()),
                QStringLiteral("refused: エラー|問題ファイル「Unit1.csv」には単語が２つ以上必要です。") },
            // Every word is one the log has not seen yet: a new word, as in a log just created.
            { "an empty progress log", Target::Drill, "Unit1", "太郎", wordsAndLog(four, QByteArray()),
                QStringLiteral("loaded 3: head=頭@2 dog=犬@2 cat=猫@2 fox=狐@2") },
            { "an empty user list", Target::Users, "", "", [] { test::writeBytes(QStringLiteral("ログイン.txt"), ""); },
                "" },
            { "an empty high-score file", Target::Scores, "", "",
                [] { test::writeBytes(QStringLiteral("ﾗﾝｸ0.txt"), ""); },
                QStringLiteral("ended: エラー|予期せぬエラーの発生62") },
            { "an empty maxim file", Target::Maxims, "", "", [] { test::writeBytes(QStringLiteral("格言.txt"), ""); },
                QStringLiteral("0 lines, last index -1, first \"\"") },
            { "an empty word list in the game", Target::Game, "Unit1", "", words(QByteArray()),
                QStringLiteral("この問題では出題できません（意味の違う単語が３つ以上必要です）。") },
            { "a hostile user list", Target::Users, "", "",
                [] {
                    test::writeBytes(QStringLiteral("ログイン.txt"),
                        QByteArray("\"../../x\"\r\n\"a\x1b[2Jb\"\r\n\"\xff\xfe\"\r\n\"c\0d\"\r\n", 34));
                },
                QStringLiteral("../../x|a\x1b[2Jb|\uFFFD\uFFFD|cd") },
            { "a high-score file of huge scores", Target::Scores, "", "",
                [] {
                    test::writeShiftJis(QStringLiteral("ﾗﾝｸ0.txt"),
                        QStringLiteral("\"a\",1\r\n\"b\",2\r\n\"c\",3\r\n\"d\",4\r\n\"e\",99999999999\r\n"));
                },
                QStringLiteral("ended: エラー|予期せぬエラーの発生6") },
        };
        // Markup in every kind of file is read as written, to be shown as written: nothing is
        // stripped, nothing run.
        const QString bold = QStringLiteral("<b>x</b>");
        const QString image = QStringLiteral("<img src=/dev/zero>");
        const QString breakName = QStringLiteral("<br>y");
        table.push_back({ "markup in a word list", Target::Drill, "Unit1", "太郎",
            words(test::shiftJis(QStringLiteral("head,頭\r\n%1,%2\r\n%2,%1\r\n").arg(bold, image))),
            QStringLiteral("loaded 2: head=頭@2 %1=%2@2 %2=%1@2").arg(bold, image) });
        table.push_back({ "markup in a word list in the game", Target::Game, "Unit1", "",
            words(test::shiftJis(
                QStringLiteral("head,頭\r\n%1,%2\r\n%2,%1\r\n%3,犬\r\nfox,狐\r\n").arg(bold, image, breakName))),
            QStringLiteral("ready 4") });
        table.push_back({ "markup in the user list", Target::Users, "", "",
            [breakName] {
                test::writeShiftJis(
                    QStringLiteral("ログイン.txt"), QStringLiteral("\"%1\"\r\n\"<b>x<b>\"\r\n").arg(breakName));
            },
            breakName + QStringLiteral("|<b>x<b>") });
        table.push_back({ "markup in the maxim file", Target::Maxims, "", "",
            [image] { test::writeShiftJis(QStringLiteral("格言.txt"), image + QStringLiteral("\r\nlast\r\n")); },
            QStringLiteral("2 lines, last index 1, first \"%1\"").arg(image) });
        table.push_back({ "markup in the high-score file", Target::Scores, "", "",
            [bold, image] {
                test::writeShiftJis(QStringLiteral("ﾗﾝｸ0.txt"),
                    QStringLiteral("\"%1\",50\r\n\"%2\",40\r\n\"c\",30\r\n\"d\",20\r\n\"e\",10\r\n").arg(bold, image));
            },
            QStringLiteral("0 %1 50, 1 %2 40, 2 c 30, 3 d 20, 4 e 10").arg(bold, image) });
        table.push_back({ "markup in the problem list", Target::Problems, "", "",
            [breakName] {
                test::writeShiftJis(QStringLiteral("問題.txt"), breakName + QStringLiteral("\r\n<i>Unit\r\n"));
            },
            breakName + QStringLiteral("|<i>Unit") });
        table.push_back({ "markup in the help file", Target::Help, "", "",
            [bold, image] {
                test::writeShiftJis(QStringLiteral("クルミナさん.hlp"),
                    QStringLiteral(".title %1\r\n.topic %2\r\n.keywords %1, %2\r\n%2 and %1\r\n").arg(bold, image));
            },
            QStringLiteral("%1|%2|%1,%2|%2 and %1").arg(bold, image) });
        for (const QString& name : { QStringLiteral("../outside"), QStringLiteral("sub/Unit1"),
                 QStringLiteral("..\\outside"), QStringLiteral(".."),
                 QStringLiteral("Unit\x01"
                                "1"),
                 QStringLiteral("Unit\n1") }) {
            table.push_back({ "set name leaving the folder", Target::Drill, name, "太郎", words(four),
                refused + unfitSet.arg(name) });
            table.push_back(
                { "set name leaving the folder in the game", Target::Game, name, "", words(four), unfitSet.arg(name) });
            table.push_back({ "user name leaving the folder", Target::Drill, "Unit1", name, words(four),
                refused + unfitUser.arg(name) });
        }
        // Names longer than a file name allows (with the lock and temporary names made from them)
        // are refused before any file is touched.
        for (const QString& name : { QString(78, u'語'), QString(300, u'x') }) {
            table.push_back(
                { "over-long set name", Target::Drill, name, "太郎", words(four), refused + longSet.arg(name) });
            table.push_back(
                { "over-long set name in the game", Target::Game, name, "", words(four), longSet.arg(name) });
            table.push_back(
                { "over-long user name", Target::Drill, "Unit1", name, words(four), refused + longUser.arg(name) });
        }
        // Dots are no danger away from a name of their own: these sets and users work.
        const QString loaded = QStringLiteral("loaded 3: head=頭@2 dog=犬@2 cat=猫@2 fox=狐@2");
        for (const QString& name : { QStringLiteral("Lesson 1..5"), QStringLiteral("..."), QStringLiteral("..Unit"),
                 QStringLiteral("Unit.."), QString(77, u'語') }) {
            auto namedWords = [name] { test::writeBytes(name + QStringLiteral(".csv"), test::shiftJis(kFourWords)); };
            table.push_back(
                { "set name with dots or at the length limit", Target::Drill, name, "太郎", namedWords, loaded });
            table.push_back({ "set name with dots or at the length limit in the game", Target::Game, name, "",
                namedWords, QStringLiteral("ready 3") });
            table.push_back(
                { "user name with dots or at the length limit", Target::Drill, "Unit1", name, words(four), loaded });
        }
        // A name code page 932 cannot hold still names a file here; the drill makes its log.
        table.push_back({ "set name beyond code page 932", Target::Drill, QStringLiteral("Unit😀"), "太郎",
            [] { test::writeBytes(QStringLiteral("Unit😀.csv"), test::shiftJis(kFourWords)); },
            QStringLiteral("loaded 3: head=頭@2 dog=犬@2 cat=猫@2 fox=狐@2") });
        table.push_back({ "user name beyond code page 932", Target::Drill, "Unit1", QStringLiteral("太郎😀"),
            words(four), QStringLiteral("loaded 3: head=頭@2 dog=犬@2 cat=猫@2 fox=狐@2") });
        addSpecialFiles(&table);
        return table;
    }();
    return all;
}

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Opening a pipe would wait for a writer, and a gigabyte need not be read to see it unchanged.
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > (256 << 20)) {
            files[path] = "special " + QFile::encodeName(info.symLinkTarget()) + ' ' + QByteArray::number(info.size())
                + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
            continue;
        }
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    return files;
}

// Whatever a reader does with the file, it must not take more memory than this on top of what the
// test has, nor run longer than kTimeBoundS: past either the test fails instead of the machine.
// (The sanitizer build leaves the memory bound out: its shadow memory needs far more address space.)
constexpr unsigned kTimeBoundS = 60;
#if !defined(__SANITIZE_ADDRESS__) && !__has_feature(address_sanitizer)
constexpr rlim_t kMemoryBound = rlim_t(512) << 20;

rlim_t addressSpaceNow()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
}
#endif

const char* g_runningCase = "";

[[noreturn]] void timedOut(int)
{
    const char text[] = "FAIL: a hostile file held the reader past the time bound: ";
    (void)!::write(STDERR_FILENO, text, sizeof text - 1);
    (void)!::write(STDERR_FILENO, g_runningCase, std::strlen(g_runningCase));
    ::_exit(1);
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }

    void handedFilesAndNames_data()
    {
        QTest::addColumn<int>("index");
        // Control characters of the names are spelled out, so each row stays on one output line.
        auto printable = [](QString text) {
            for (QChar c = QChar(0); c < QChar(0x20); c = QChar(c.unicode() + 1))
                text.replace(c, QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')));
            return text;
        };
        for (int i = 0; i < int(cases().size()); ++i)
            QTest::addRow(
                "%s: %s", cases()[i].name, qPrintable(printable(cases()[i].setName + u'/' + cases()[i].userName)))
                << i;
    }

    void handedFilesAndNames()
    {
        QFETCH(int, index);
        const HostileCase& c = cases()[index];
        // The working folder lies inside a folder of its own, so anything that leaves it shows.
        QTemporaryDir outer;
        QVERIFY(QDir(outer.path()).mkdir(QStringLiteral("work")));
        const QString work = outer.path() + QStringLiteral("/work");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work));
        auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

        c.write();
        const QMap<QString, QByteArray> before = snapshot(outer.path());

        // A reader stuck in a pipe's open can only be stopped from outside: the alarm does it.
        g_runningCase = c.name;
        std::signal(SIGALRM, timedOut);
        rlimit memory {};
        QVERIFY(::getrlimit(RLIMIT_AS, &memory) == 0);
#if !defined(__SANITIZE_ADDRESS__) && !__has_feature(address_sanitizer)
        const rlim_t now = addressSpaceNow();
        QVERIFY(now > 0);
        const rlimit bounded { now + kMemoryBound, memory.rlim_max };
        QVERIFY(::setrlimit(RLIMIT_AS, &bounded) == 0);
#endif
        ::alarm(kTimeBoundS);
        QElapsedTimer timer;
        timer.start();
        QString outcome;
        bool exhausted = false;
        try {
            outcome = runCase(c);
        } catch (const std::bad_alloc&) {
            exhausted = true;
        }
        const qint64 elapsed = timer.elapsed();
        ::alarm(0);
        QVERIFY(::setrlimit(RLIMIT_AS, &memory) == 0);
        QVERIFY2(!exhausted, "the reader ran out of its memory bound");

        if (outcome.size() > 300 || c.expected.size() > 300) {
            QCOMPARE(outcome.size(), c.expected.size());
            QVERIFY(outcome == c.expected);
        } else {
            QCOMPARE(outcome, c.expected);
        }
        // Large files take a moment, never minutes.
        QVERIFY2(elapsed < kTimeBoundS * 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        // Nothing the learner was handed changed, and nothing appeared outside the working folder;
        // the only new file allowed is a progress log made for a first drill.
        const QMap<QString, QByteArray> after = snapshot(outer.path());
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            QVERIFY2(after.value(file.key()) == file.value(), qPrintable(file.key() + QStringLiteral(" changed")));
        for (auto file = after.cbegin(); file != after.cend(); ++file) {
            if (before.contains(file.key()))
                continue;
            QVERIFY2(file.key().startsWith(work + u'/') && file.key().endsWith(QStringLiteral(" 0.log")),
                qPrintable(file.key() + QStringLiteral(" appeared")));
            QVERIFY(!file.key().mid(work.size() + 1).contains(u'/'));
        }
    }
};

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostile_files.moc"
