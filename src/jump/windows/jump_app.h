// The game's run: its toolkit, its shared record, the data its windows keep between openings,
// and one slot per window.
#pragma once

#include "jump_run.h"
#include "window_registry.h"

namespace kuru::jump {

class form3;
class form2;
class Form1;
class Form4;

class JumpApp final : public JumpRun {
public:
    explicit JumpApp(Toolkit& toolkit);
    ~JumpApp() override;

    // The slots, for main() and the tests that drive a window of their choice.
    FormSlot<form3> splash;
    FormSlot<form2> selection;
    FormSlot<Form1> game;
    FormSlot<Form4> highScores;

    // Program start: the splash opens and runs its load handler.
    void start();

private:
    void loadSelection() override;
    void showSelection() override;
    bool openGame() override;
    void showHighScores() override;
};

} // namespace kuru::jump
