// The command line of both programs, read before any window or display is touched: --help and
// --version answer and end, any other option or argument is refused, and a missing display ends the
// program with one line on standard error instead of Qt's abort.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCommandLineParser;

namespace kuru {

// What the command line tells about one program.
struct ProgramIdentity {
    QString command; // the installed name, e.g. kurumina
    QString description; // Japanese lines for --help: what the program is and which files it uses
    // The program's own options beyond --help and --version (the editor's exports and its start set),
    // the usage lines they add to --help, and their reader: it runs once the line is parsed, before
    // the display is looked for, with the arguments that are no option (refused unless an own option
    // is given). It answers with an exit status when the program ends there (a command done without
    // windows, a refusal told through tellOnCommandLine), or nothing to go on to the windows.
    QList<QCommandLineOption> options = {};
    QStringList usages = {};
    std::function<std::optional<int>(const QCommandLineParser& parser)> readOptions = {};
};

// One line on standard error, Japanese then English, each after the command's name: how the
// command line says what went wrong.
void tellOnCommandLine(const QString& command, const QString& japanese, const QString& english);

// Reads the command line over a short-lived core application. Returns the exit status when the
// program ends here (0 after --help or --version, 2 for a refused argument, 1 without a display), or
// nothing when the windows may start.
std::optional<int> readCommandLine(int argc, char* argv[], const ProgramIdentity& program);

// Whether the environment names a display, or a Qt platform that needs none (offscreen, ...).
// `variable` reads one environment variable.
bool displayAvailable(const std::function<QString(const char*)>& variable);

// The Qt platform the programs ask for where Qt's own choice fails them, or an empty string to leave
// the choice to Qt; QT_QPA_PLATFORM, when set, always stands. On GNOME's Wayland session that is its
// X server (XWayland), with Wayland itself as the fallback: GNOME zooms a new window in, and a
// Wayland window under a pointer that rests there is told a position inside the zoom, which it
// keeps until the pointer moves, so a click on the close box of the frame that Qt draws itself on
// Wayland lands on the frame's edge instead, again and again. GNOME's own frame of an X window
// has no such fault. `variable` reads one environment variable.
QString preferredPlatform(const std::function<QString(const char*)>& variable);
// Asks Qt for the preferred platform of this process's environment, if there is one; called before
// the application is made.
void askForPreferredPlatform();

// While it lives, Qt's fatal message on a display that cannot be opened (a DISPLAY naming no
// server, say) becomes the one-line message and exit status 1 instead of an abort and a core dump.
// It guards the construction of the application object only.
class DisplayStartGuard {
public:
    explicit DisplayStartGuard(const QString& command);
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

    void end();

private:
    bool m_active = true;
};

} // namespace kuru
