#include "command_line.h"

#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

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

// One line, Japanese then English, so that a log read by either reader says what went wrong.
void complain(const QString& command, const QString& japanese, const QString& english)
{
    write(stderr,
        command + QStringLiteral(": ") + japanese + QStringLiteral(" / ") + command + QStringLiteral(": ") + english
            + QLatin1Char('\n'));
}

QString helpText(const ProgramIdentity& program, const QList<QCommandLineOption>& options)
{
    QString text = QStringLiteral("使い方: %1 [オプション]\n\n").arg(program.command) + program.description
        + QStringLiteral("\n\nオプション:\n");
    QStringList names;
    int width = 0;
    for (const QCommandLineOption& option : options) {
        QStringList forms;
        for (const QString& name : option.names())
            forms << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        names << forms.join(QStringLiteral(", "))
                + (option.valueName().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option.valueName()));
        width = std::max(width, int(names.back().size()));
    }
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + options[i].description() + QLatin1Char('\n');
    text += QStringLiteral("\n詳しくは man %1 をご覧ください。\n").arg(program.command);
    return text;
}

// The argument to name in a refusal: the first one that is none of the known options as typed
// (among the options alone where the program takes values and arguments of its own).
QString offendingArgument(const QStringList& arguments, const QStringList& known, bool takesArguments)
{
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (takesArguments && (optionsEnded || !argument.startsWith(u'-')))
            continue;
        if (optionsEnded || !known.contains(argument))
            return argument;
    }
    return QString();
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
    complain(g_guardedCommand, QStringLiteral("画面に接続できないため起動できません"),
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
    complain(command, japanese, english);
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
    QStringList arguments;
    {
        // Only for Qt's decoding of argv; the application of the windows comes after, if at all.
        QCoreApplication core(argc, argv);
        arguments = QCoreApplication::arguments();
    }

    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("この使い方を表示して終了します"));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("プログラムの名前とバージョンを表示して終了します"));
    QCommandLineParser parser;
    // "-platform" and the like are one unknown option, not a row of unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    QStringList known { QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-v"),
        QStringLiteral("--version") };
    for (const QCommandLineOption& option : program.options) {
        parser.addOption(option);
        for (const QString& name : option.names())
            known << QStringLiteral("--") + name;
    }

    const bool parsed = parser.parse(arguments);
    if (!parsed || (!program.readOptions && !parser.positionalArguments().isEmpty())) {
        const QString argument = offendingArgument(arguments, known, bool(program.readOptions));
        if (argument.startsWith(QLatin1Char('-')) && argument != QStringLiteral("-"))
            complain(program.command,
                QStringLiteral("知らないオプションです: %1（使い方は %2 --help）").arg(argument, program.command),
                QStringLiteral("unknown option: %1 (see %2 --help)").arg(argument, program.command));
        else
            complain(program.command,
                QStringLiteral("引数は受け付けません: %1（使い方は %2 --help）").arg(argument, program.command),
                QStringLiteral("takes no arguments: %1 (see %2 --help)").arg(argument, program.command));
        return 2;
    }

    // A help or version that never reached its reader (a full disk, a closed pipe) is no success.
    if (parser.isSet(help))
        return write(stdout, helpText(program, QList<QCommandLineOption> { help, version } + program.options)) ? 0 : 1;
    if (parser.isSet(version))
        return write(stdout, program.command + QLatin1Char(' ') + QLatin1String(kVersionText) + QLatin1Char('\n')) ? 0
                                                                                                                   : 1;
    if (program.readOptions) {
        if (const auto status = program.readOptions(parser))
            return status;
    }

    if (!displayAvailable(environmentVariable)) {
        complain(program.command,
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
