#include "edit_command_line.h"

#include "command_import.h"
#include "pdf_command.h"

#include <QCommandLineParser>

#include <cstdio>

namespace kuru::edit {

namespace {

QCommandLineOption option(const char* name, const char* description, const char* value = nullptr)
{
    return QCommandLineOption(
        QString::fromUtf8(name), QString::fromUtf8(description), value ? QString::fromUtf8(value) : QString());
}

QList<QCommandLineOption> editorOptions()
{
    return {
        option("set", "問題集 <名前> を開いて起動します", "名前"),
        option("pdf", "問題集 <名前> を PDF に書き出して終了します（次の引数が PDF のファイル名）", "名前"),
        option("test", "--pdf で、並びを入れかえたテスト（解答付き）にします"),
        option("cards", "--pdf で、単語カード（表に英単語、裏に意味）にします"),
        option("versions", "--test の版の数（1〜99、版ごとに違う並び）", "N"),
        option("seed", "--test の最初の版のシード（同じシードで同じ並びをもう一度作れます）", "S"),
        option("blank-words", "--test で、意味ではなく英単語の欄を空けます"),
        option("paper", "--pdf の用紙（A4、B4、Letter。ふつうは A4）", "用紙"),
        option("import", "ファイル <ファイル> から新しい問題集を作って終了します（--to で名前を付けます）", "ファイル"),
        option("to", "--import で作る問題集の名前", "名前"),
    };
}

std::optional<int> refuse(const QString& command, const QString& japanese, const QString& english)
{
    tellOnCommandLine(command, japanese + QStringLiteral("（使い方は %1 --help）").arg(command),
        english + QStringLiteral(" (see %1 --help)").arg(command));
    return 2;
}

// A number option within [lowest, highest]; false (with the refusal told) when it is not one.
bool numberOption(const QCommandLineParser& parser, const QString& name, qint64 lowest, qint64 highest, qint64& value,
    const QString& command)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    value = parser.value(name).toLongLong(&ok);
    if (ok && value >= lowest && value <= highest)
        return true;
    refuse(command,
        QStringLiteral("--%1 は %2〜%3 の数です: %4").arg(name).arg(lowest).arg(highest).arg(parser.value(name)),
        QStringLiteral("--%1 takes a number from %2 to %3: %4")
            .arg(name)
            .arg(lowest)
            .arg(highest)
            .arg(parser.value(name)));
    return false;
}

std::optional<int> readPdf(const QCommandLineParser& parser, const QString& command)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return refuse(command, QStringLiteral("--pdf には問題集の名前と PDF のファイル名を一つずつ付けます"),
            QStringLiteral("--pdf takes a set name and one PDF file name"));
    PdfCommand pdf;
    pdf.set = parser.value(QStringLiteral("pdf"));
    pdf.file = files.first();
    if (parser.isSet(QStringLiteral("test")) && parser.isSet(QStringLiteral("cards")))
        return refuse(command, QStringLiteral("--test と --cards は一緒に使えません"),
            QStringLiteral("--test and --cards exclude each other"));
    pdf.request.kind = parser.isSet(QStringLiteral("test")) ? PrintKind::Test
        : parser.isSet(QStringLiteral("cards"))             ? PrintKind::Cards
                                                            : PrintKind::List;
    pdf.request.blank = parser.isSet(QStringLiteral("blank-words")) ? BlankSide::Word : BlankSide::Meaning;
    qint64 versions = 1;
    qint64 seed = 1;
    if (!numberOption(parser, QStringLiteral("versions"), 1, kMostVersions, versions, command)
        || !numberOption(parser, QStringLiteral("seed"), 0, 0xffffffffLL, seed, command))
        return 2;
    pdf.request.versions = int(versions);
    pdf.request.seed = quint32(seed);
    pdf.seedGiven = parser.isSet(QStringLiteral("seed"));
    if (parser.isSet(QStringLiteral("paper"))
        && !paperFromName(parser.value(QStringLiteral("paper")), pdf.request.paper))
        return refuse(command, QStringLiteral("知らない用紙です: %1").arg(parser.value(QStringLiteral("paper"))),
            QStringLiteral("unknown paper: %1").arg(parser.value(QStringLiteral("paper"))));
    return runPdfCommand(command, pdf);
}

std::optional<int> readImport(const QCommandLineParser& parser, const QString& command)
{
    if (!parser.isSet(QStringLiteral("to")) || !parser.positionalArguments().isEmpty())
        return refuse(command,
            QStringLiteral("--import にはファイル名を、--to には新しい問題集の名前を一つずつ付けます"),
            QStringLiteral("--import takes one file and --to one new set name"));
    const CommandImport done
        = importToNewSet(parser.value(QStringLiteral("import")), parser.value(QStringLiteral("to")));
    if (done.status != 0) {
        tellOnCommandLine(command, done.message, done.english);
        return done.status;
    }
    const QByteArray line = (done.message + u'\n').toUtf8();
    return std::fwrite(line.constData(), 1, size_t(line.size()), stdout) == size_t(line.size()) ? 0 : 1;
}

} // namespace

void addEditorOptions(ProgramIdentity& identity, EditStart& start)
{
    identity.options << editorOptions();
    const QString command = identity.command;
    identity.readOptions = [command, &start](const QCommandLineParser& parser) -> std::optional<int> {
        if (parser.isSet(QStringLiteral("pdf")) && parser.isSet(QStringLiteral("import")))
            return refuse(command, QStringLiteral("--pdf と --import は一緒に使えません"),
                QStringLiteral("--pdf and --import exclude each other"));
        if (parser.isSet(QStringLiteral("pdf")))
            return readPdf(parser, command);
        if (parser.isSet(QStringLiteral("import")))
            return readImport(parser, command);
        if (parser.isSet(QStringLiteral("to")))
            return refuse(command, QStringLiteral("--to は --import と一緒に使います"),
                QStringLiteral("--to goes with --import"));
        for (const char* name : { "test", "cards", "versions", "seed", "blank-words", "paper" }) {
            if (parser.isSet(QString::fromUtf8(name)))
                return refuse(command, QStringLiteral("--%1 は --pdf と一緒に使います").arg(QString::fromUtf8(name)),
                    QStringLiteral("--%1 goes with --pdf").arg(QString::fromUtf8(name)));
        }
        if (!parser.positionalArguments().isEmpty()) {
            const QString argument = parser.positionalArguments().constFirst();
            return refuse(command, QStringLiteral("引数は受け付けません: %1").arg(argument),
                QStringLiteral("takes no arguments: %1").arg(argument));
        }
        start.set = parser.value(QStringLiteral("set"));
        return std::nullopt;
    };
}

} // namespace kuru::edit
