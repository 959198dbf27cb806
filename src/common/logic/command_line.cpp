#include "command_line.h"

#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kuru {

namespace {

// Written as bytes so that nothing here depends on a window system or on Qt's logging.
bool write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size())
        && std::fflush(stream) == 0;
}

QStringList formsOf(const QCommandLineOption& option)
{
    QStringList forms;
    for (const QString& name : option.names())
        forms << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return forms;
}

// Columns a text takes on a terminal: two for a wide (East Asian) character, so the descriptions
// line up after Japanese value names.
int columns(const QString& text)
{
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115f) || (u >= 0x2e80 && u <= 0xa4cf) || (u >= 0xac00 && u <= 0xd7a3)
            || (u >= 0xf900 && u <= 0xfaff) || (u >= 0xfe30 && u <= 0xfe4f) || (u >= 0xff00 && u <= 0xff60)
            || (u >= 0xffe0 && u <= 0xffe6);
        width += wide ? 2 : 1;
    }
    return width;
}

QString helpText(const ProgramIdentity& program, const QList<QCommandLineOption>& options)
{
    QString text = QStringLiteral("使い方: %1 [オプション]\n").arg(program.command);
    for (const QString& usage : program.usages)
        text += QStringLiteral("        %1 %2\n").arg(program.command, usage);
    text += QStringLiteral("\n") + program.description + QStringLiteral("\n\nオプション:\n");
    QStringList names;
    int width = 0;
    for (const QCommandLineOption& option : options) {
        names << formsOf(option).join(QStringLiteral(", "))
                + (option.valueName().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option.valueName()));
        width = std::max(width, columns(names.back()));
    }
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + names[i] + QString(width + 2 - columns(names[i]), u' ')
            + options[i].description() + QLatin1Char('\n');
    text += QStringLiteral("\n詳しくは man %1 をご覧ください。\n").arg(program.command);
    return text;
}

// The argument to name in a refusal: the first one that is none of the known options as typed (an
// option that takes a value as "--name value" or "--name=value"), or an option missing its value
// (then *missingValue is set). A program that takes arguments with its own options names a wrong
// option first and an argument only when every option is right.
QString offendingArgument(
    const QStringList& arguments, const QList<QCommandLineOption>& options, bool takesArguments, bool* missingValue)
{
    QStringList plain;
    QStringList valued;
    for (const QCommandLineOption& option : options)
        (option.valueName().isEmpty() ? plain : valued) << formsOf(option);
    QString firstArgument;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && valued.contains(argument)) {
            *missingValue = i + 1 == arguments.size();
            if (*missingValue)
                return argument;
            ++i;
        } else if (!optionsEnded && (plain.contains(argument) || valued.contains(argument.section(u'=', 0, 0)))) {
            continue;
        } else if (!takesArguments || (!optionsEnded && argument.startsWith(u'-') && argument != u"-")) {
            return argument;
        } else if (firstArgument.isNull()) {
            firstArgument = argument;
        }
    }
    return firstArgument;
}

// The one line of a refused command line; always status 2.
int refuse(const QString& command, const QString& argument, bool missingValue)
{
    if (missingValue)
        tellOnCommandLine(command,
            QStringLiteral("オプション %1 には値が要ります（使い方は %2 --help）").arg(argument, command),
            QStringLiteral("option %1 needs a value (see %2 --help)").arg(argument, command));
    else if (argument.startsWith(QLatin1Char('-')) && argument != QStringLiteral("-"))
        tellOnCommandLine(command,
            QStringLiteral("知らないオプションです: %1（使い方は %2 --help）").arg(argument, command),
            QStringLiteral("unknown option: %1 (see %2 --help)").arg(argument, command));
    else
        tellOnCommandLine(command,
            QStringLiteral("引数は受け付けません: %1（使い方は %2 --help）").arg(argument, command),
            QStringLiteral("takes no arguments: %1 (see %2 --help)").arg(argument, command));
    return 2;
}

// Platforms that draw without a display server (Qt's own names).
bool needsNoDisplay(const QString& platform)
{
    static const QStringList headless { QStringLiteral("offscreen"), QStringLiteral("minimal"),
        QStringLiteral("minimalegl"), QStringLiteral("eglfs"), QStringLiteral("linuxfb"), QStringLiteral("vnc"),
        QStringLiteral("vkkhrdisplay") };
    return headless.contains(platform);
}

QString g_guardedCommand;
QtMessageHandler g_previousHandler = nullptr;

void fatalAtStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        else
            write(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
        return;
    }
    tellOnCommandLine(g_guardedCommand, QStringLiteral("画面に接続できないため起動できません"),
        QStringLiteral("cannot start: the display cannot be opened"));
    std::_Exit(1);
}

QString environmentVariable(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

void tellOnCommandLine(const QString& command, const QString& japanese, const QString& english)
{
    // One line, Japanese then English, so that a log read by either reader says what went wrong.
    write(stderr,
        command + QStringLiteral(": ") + japanese + QStringLiteral(" / ") + command + QStringLiteral(": ") + english
            + QLatin1Char('\n'));
}

bool displayAvailable(const std::function<QString(const char*)>& variable)
{
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET" }) {
        if (!variable(name).isEmpty())
            return true;
    }
    // QT_QPA_PLATFORM may list fallbacks ("wayland;xcb"), each with options after a colon.
    const QStringList platforms = variable("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& platform : platforms) {
        if (needsNoDisplay(platform.section(QLatin1Char(':'), 0, 0).trimmed()))
            return true;
    }
    return false;
}

QString preferredPlatform(const std::function<QString(const char*)>& variable)
{
    if (!variable("QT_QPA_PLATFORM").isEmpty() || variable("DISPLAY").isEmpty())
        return QString();
    const bool wayland = !variable("WAYLAND_DISPLAY").isEmpty() || !variable("WAYLAND_SOCKET").isEmpty()
        || variable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    // Desktops name themselves in a colon-separated list ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    const auto names = [&variable](const char* name) {
        return variable(name).toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    };
    const bool gnome = names("XDG_CURRENT_DESKTOP").contains(QStringLiteral("gnome"))
        || names("XDG_SESSION_DESKTOP").contains(QStringLiteral("gnome"));
    return wayland && gnome ? QStringLiteral("xcb;wayland") : QString();
}

void askForPreferredPlatform()
{
    const QString platform = preferredPlatform(environmentVariable);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
}

std::optional<int> readCommandLine(int argc, char* argv[], const ProgramIdentity& program)
{
    // For Qt's decoding of argv, and for the program's own options, which run without a display;
    // the application of the windows comes after it has gone, if at all.
    QCoreApplication core(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();

    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("この使い方を表示して終了します"));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("プログラムの名前とバージョンを表示して終了します"));
    const QList<QCommandLineOption> options = QList<QCommandLineOption> { help, version } + program.options;
    QCommandLineParser parser;
    // "-platform" and the like are one unknown option, not a row of unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);

    const bool parsed = parser.parse(arguments);
    const bool ownOption = parsed && std::ranges::any_of(program.options, [&parser](const QCommandLineOption& option) {
        return parser.isSet(option);
    });
    if (!parsed || (!ownOption && !parser.positionalArguments().isEmpty())) {
        bool missingValue = false;
        const QString argument = offendingArgument(arguments, options, !program.options.isEmpty(), &missingValue);
        return refuse(program.command, argument, missingValue);
    }

    // A help or version that never reached its reader (a full disk, a closed pipe) is no success.
    if (parser.isSet(help))
        return write(stdout, helpText(program, options)) ? 0 : 1;
    if (parser.isSet(version))
        return write(stdout, program.command + QLatin1Char(' ') + QLatin1String(kVersionText) + QLatin1Char('\n')) ? 0
                                                                                                                   : 1;
    if (program.readOptions) {
        if (const std::optional<int> status = program.readOptions(parser))
            return status;
    }

    if (!displayAvailable(environmentVariable)) {
        tellOnCommandLine(program.command,
            QStringLiteral("画面がないため起動できません（DISPLAY も WAYLAND_DISPLAY もありません）"),
            QStringLiteral("cannot start without a display (neither DISPLAY nor WAYLAND_DISPLAY is set)"));
        return 1;
    }
    return std::nullopt;
}

DisplayStartGuard::DisplayStartGuard(const QString& command)
{
    g_guardedCommand = command;
    g_previousHandler = qInstallMessageHandler(fatalAtStart);
}

DisplayStartGuard::~DisplayStartGuard()
{
    end();
}

void DisplayStartGuard::end()
{
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

} // namespace kuru
