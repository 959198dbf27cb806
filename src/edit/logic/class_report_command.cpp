#include "class_report_command.h"

#include "chosen_file.h"
#include "class_csv.h"
#include "class_record.h"
#include "command_line.h"

#include <QCommandLineParser>

#include <cstring>
#include <optional>

namespace kuru::edit {

namespace {

const QString kClassReport = QStringLiteral("class-report");
const QString kHardestWords = QStringLiteral("hardest-words");
const QString kSince = QStringLiteral("since");
const QString kUntil = QStringLiteral("until");
const QString kShiftJis = QStringLiteral("shift-jis");

// What an export was asked for, once the command line has been found to make sense.
struct Request {
    QString file;
    QString setName; // empty for the class table
    Period period;
    CsvEncoding encoding = CsvEncoding::Utf8WithMark;
};

// A date of --since or --until, or nothing (then the refusal has been said).
std::optional<QDate> dateOption(const QString& command, const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        return QDate();
    const QString text = parser.value(name);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date;
    tellOnCommandLine(command, QStringLiteral("--%1 の日付は 年-月-日 の形で書いてください: %2").arg(name, text),
        QStringLiteral("--%1 takes a date as YYYY-MM-DD: %2").arg(name, text));
    return std::nullopt;
}

// The request, or nothing after a refusal.
std::optional<Request> readRequest(const QString& command, const QCommandLineParser& parser)
{
    const bool table = parser.isSet(kClassReport);
    const bool words = parser.isSet(kHardestWords);
    const QStringList arguments = parser.positionalArguments();
    const auto refuse = [&command](const QString& japanese, const QString& english) {
        tellOnCommandLine(command, japanese + QStringLiteral("（使い方は %1 --help）").arg(command),
            english + QStringLiteral(" (see %1 --help)").arg(command));
        return std::nullopt;
    };
    if (table && words)
        return refuse(QStringLiteral("--class-report と --hardest-words は一緒に使えません"),
            QStringLiteral("--class-report and --hardest-words cannot go together"));
    if (!table && !words)
        return refuse(QStringLiteral("--since、--until、--shift-jis は --class-report か --hardest-words と使います"),
            QStringLiteral("--since, --until and --shift-jis go with --class-report or --hardest-words"));
    if (table && !arguments.isEmpty())
        return refuse(QStringLiteral("引数は受け付けません: %1").arg(arguments.first()),
            QStringLiteral("takes no arguments: %1").arg(arguments.first()));
    if (words && arguments.size() != 1)
        return refuse(QStringLiteral("--hardest-words には問題集の名前と CSV ファイルの名前が要ります"),
            QStringLiteral("--hardest-words takes a set's name and a CSV file's name"));
    const std::optional<QDate> since = dateOption(command, parser, kSince);
    const std::optional<QDate> until = dateOption(command, parser, kUntil);
    if (!since || !until)
        return std::nullopt;
    if (since->isValid() && until->isValid() && *until < *since)
        return refuse(QStringLiteral("--since の日が --until の日より後です"),
            QStringLiteral("the --since date comes after the --until date"));
    Request request;
    request.file = table ? parser.value(kClassReport) : arguments.first();
    request.setName = table ? QString() : parser.value(kHardestWords);
    request.period = { *since, *until };
    request.encoding = parser.isSet(kShiftJis) ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithMark;
    return request;
}

// The rows to write, or nothing after the failure has been said.
std::optional<QList<QStringList>> rowsOf(const QString& command, const Request& request, const ClassRecord& record)
{
    if (!record.setsRead || (request.setName.isEmpty() && !record.learnersRead)) {
        tellOnCommandLine(command, QStringLiteral("作業フォルダーの一覧を読めません: %1").arg(record.troubles.value(0)),
            QStringLiteral("cannot read the lists of the working folder"));
        return std::nullopt;
    }
    if (request.setName.isEmpty())
        return classTableRows(record);
    for (int set = 0; set < record.sets.size(); ++set) {
        if (record.sets[set].name == request.setName)
            return hardestWordRows(record, set);
    }
    tellOnCommandLine(command, QStringLiteral("問題集「%1」は 問題.txt にありません").arg(request.setName),
        QStringLiteral("no set named %1 in the problem list").arg(request.setName));
    return std::nullopt;
}

} // namespace

QList<QCommandLineOption> classReportOptions()
{
    QCommandLineOption table(kClassReport,
        QStringLiteral("クラスの一覧（学習者ごとの達成率と学習の量）を CSV に書き出します"),
        QStringLiteral("ファイル.csv"));
    // The set is the option's value and the file the one argument after it; --help names both.
    QCommandLineOption words(kHardestWords, QStringLiteral("問題集の難しい単語を、難しい順に CSV に書き出します"),
        QStringLiteral("問題集> <ファイル.csv"));
    QCommandLineOption since(kSince, QStringLiteral("この日からの学習だけを数えます"), QStringLiteral("年-月-日"));
    QCommandLineOption until(kUntil, QStringLiteral("この日までの学習だけを数えます"), QStringLiteral("年-月-日"));
    QCommandLineOption shiftJis(kShiftJis, QStringLiteral("CSV を Shift_JIS で書きます（ふだんは BOM 付きの UTF-8）"));
    return { table, words, since, until, shiftJis };
}

QStringList classReportUsages()
{
    return { QStringLiteral("--class-report ファイル.csv [--since 年-月-日] [--until 年-月-日] [--shift-jis]"),
        QStringLiteral("--hardest-words 問題集 ファイル.csv [--shift-jis]") };
}

bool classReportRequested(const QCommandLineParser& parser)
{
    for (const QString& name : { kClassReport, kHardestWords, kSince, kUntil, kShiftJis })
        if (parser.isSet(name))
            return true;
    return false;
}

int runClassReport(const QString& command, const QCommandLineParser& parser)
{
    const std::optional<Request> request = readRequest(command, parser);
    if (!request)
        return 2;
    const ClassRecord record = readClass(request->period);
    const std::optional<QList<QStringList>> rows = rowsOf(command, *request, record);
    if (!rows)
        return 1;
    QString unencodable;
    const QByteArray bytes = csvBytes(*rows, request->encoding, &unencodable);
    if (!unencodable.isEmpty()) {
        tellOnCommandLine(command,
            QStringLiteral(
                "Shift_JIS で書けない文字があります: %1（--shift-jis を付けずに UTF-8 で書き出してください）")
                .arg(unencodable),
            QStringLiteral("characters that Shift_JIS cannot hold; write UTF-8 instead"));
        return 1;
    }
    if (const int error = writeChosenFile(request->file, bytes)) {
        tellOnCommandLine(command, chosenFileFailureText(request->file, error),
            QStringLiteral("cannot write %1: %2").arg(request->file, QString::fromLocal8Bit(strerror(error))));
        return 1;
    }
    if (!record.troubles.isEmpty())
        tellOnCommandLine(command,
            QStringLiteral("読めなかったファイルは数えていません（%1件）: %2")
                .arg(record.troubles.size())
                .arg(record.troubles.join(QStringLiteral("、"))),
            QStringLiteral("%1 files could not be read and were left out").arg(record.troubles.size()));
    return 0;
}

} // namespace kuru::edit
