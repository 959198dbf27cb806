// The drill program as its windows see it. Windows include this header, never drill_app.h, whose
// slots own them.
#pragma once

#include "drill_settings.h"
#include "window_registry.h"

#include <memory>

namespace kuru::drill {

struct DrillData;
class Registry;

// The program as its windows see it: what they share, and the few hand-overs from one window to
// another. The windows' slots stay out of reach, so a window cannot close or reach into another.
class DrillRun {
public:
    DrillRun(const DrillRun&) = delete;
    DrillRun& operator=(const DrillRun&) = delete;

    Toolkit& toolkit;
    Program program;
    DrillSettings Module1;
    // The drill window's deck and state, kept while its widget is closed.
    std::unique_ptr<DrillData> drillData;
    // Where the about window looks for the system information tool.
    std::unique_ptr<Registry> registry;

    // The login window: loaded hidden behind the splash, or shown.
    virtual void loadLogin() = 0;
    virtual void showLogin() = 0;
    virtual void showSelection() = 0;
    // Opens the drill window on the set in Module1. False when its load refused the set (the
    // learner was told why); the drill window is closed again then.
    virtual bool openDrill() = 0;
    virtual void showResult() = 0;
    virtual void showAbout() = 0;
    virtual void showHistory() = 0;
    // An open history window takes in what has been written since it opened.
    virtual void refreshHistory() = 0;

protected:
    explicit DrillRun(Toolkit& toolkit);
    virtual ~DrillRun();
};

} // namespace kuru::drill
