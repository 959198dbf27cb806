// The game program as its windows see it. Windows include this header, never jump_app.h, whose
// slots own them.
#pragma once

#include "game_settings.h"
#include "window_registry.h"

#include <memory>

namespace kuru::jump {

struct GameData;

// The game's help in the working folder, opened by F1.
inline constexpr char kGameHelpFile[] = "飛べ!!クルミナさん.hlp";

// The program as its windows see it: what they share, and the few hand-overs from one window to
// another. The windows' slots stay out of reach, so a window cannot close or reach into another.
class JumpRun {
public:
    JumpRun(const JumpRun&) = delete;
    JumpRun& operator=(const JumpRun&) = delete;

    Toolkit& toolkit;
    Program program;
    GameSettings Module1;
    // The game window's word table and the high-score rows, kept while their widgets are closed.
    std::unique_ptr<GameData> gameData;

    // The set selection window: loaded hidden behind the splash, or shown.
    virtual void loadSelection() = 0;
    virtual void showSelection() = 0;
    // Opens the game window on the set in Module1, loaded hidden first so that a window whose load
    // refused the set (the player was told why) is never shown. False then; it is closed again.
    virtual bool openGame() = 0;
    virtual void showHighScores() = 0;

protected:
    explicit JumpRun(Toolkit& toolkit);
    virtual ~JumpRun();
};

} // namespace kuru::jump
