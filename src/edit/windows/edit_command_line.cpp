#include "edit_command_line.h"

#include "pdf_command.h"

#include <QCommandLineParser>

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

} // namespace

void addEditorOptions(ProgramIdentity& identity, EditStart& start)
{
    identity.options << editorOptions();
    const QString command = identity.command;
    identity.readOptions = [command, &start](const QCommandLineParser& parser) -> std::optional<int> {
        if (parser.isSet(QStringLiteral("pdf")))
            return readPdf(parser, command);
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
