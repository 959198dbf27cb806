// The start both programs make, from main().
#pragma once

#include "close_keeper.h"
#include "close_log.h"
#include "command_line.h"
#include "leftover_files.h"
#include "qt_toolkit.h"
#include "termination.h"

#include <QApplication>

#include <functional>

namespace kuru {

// Answers the command line before any display is touched, removes the leftovers of an earlier
// crash from the working folder, then makes the application, the program's
// run `App` over the real toolkit (after `prepareToolkit` has set it up) and its orderly end, and runs
// the event loop until the window registry ends the program.
// `prepareRun` hands the run what the command line asked of it before it starts.
template <class App>
int runProgram(int argc, char* argv[], const ProgramIdentity& identity,
    const std::function<void(QtToolkit&)>& prepareToolkit = {}, const std::function<void(App&)>& prepareRun = {})
{
    if (const auto status = readCommandLine(argc, argv, identity))
        return *status;
    // What a crash in the middle of an earlier save left in the working folder goes before any new save.
    LeftoverFiles::removeIn(QStringLiteral("."));
    int qtArgc = 1; // every argument has been answered or refused above; none is left for Qt
    askForPreferredPlatform();
    DisplayStartGuard displayGuard(identity.command);
    QApplication app(qtArgc, argv);
    displayGuard.end();
    app.setQuitOnLastWindowClosed(false); // the window registry decides when the program ends
    prepareApplication(app);
    // Off unless the run asks for it; it shows where a close request that did nothing was lost.
    const CloseRequestLog closeLog;
    // Before the first window, so that no close request of the window system is lost to a busy window.
    CloseRequestKeeper closeKeeper;

    QtToolkit toolkit;
    if (prepareToolkit)
        prepareToolkit(toolkit);
    App run(toolkit);
    if (prepareRun)
        prepareRun(run);
    run.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    Termination termination(run.program);
    run.start();
    if (run.program.ended())
        return 0;
    return app.exec();
}

} // namespace kuru
