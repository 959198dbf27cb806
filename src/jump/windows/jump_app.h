// The game's run: its toolkit, its shared record, the data its windows keep between openings,
// and one slot per window.
#pragma once

#include "game_settings.h"
#include "window_registry.h"

#include <memory>

namespace kuru::jump {

class form3;
class form2;
// The game's help in the working folder, opened by F1.
inline constexpr char kGameHelpFile[] = "飛べ!!クルミナさん.hlp";

class Form1;
class Form4;
struct GameData;

class JumpApp {
public:
    explicit JumpApp(Toolkit& toolkit);
    ~JumpApp();
    JumpApp(const JumpApp&) = delete;
    JumpApp& operator=(const JumpApp&) = delete;

    Toolkit& toolkit;
    Program program;
    GameSettings Module1;
    // The game window's word table and the high-score rows, kept while their widgets are closed.
    std::unique_ptr<GameData> gameData;

    FormSlot<form3> splash;
    FormSlot<form2> selection;
    FormSlot<Form1> game;
    FormSlot<Form4> highScores;

    // Program start: the splash opens and runs its load handler.
    void start();
};

} // namespace kuru::jump
