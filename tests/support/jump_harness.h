// Shared pieces of the game's tests: the case fixture, a game on a five-word set and the high-score
// name prompt.
#pragma once

#include "app_case.h"
#include "jump_app.h"
#include "scripted_toolkit.h"

#include <QString>

#include <functional>
#include <random>

namespace kuru::test {

using JumpCase = AppCase<jump::JumpApp>;

// The set "Unit" of five records (zero, apple, book, cat, dog), written to the working folder.
void writeFiveWordSet();
// The game window on "Unit" started as the set selection would, its random numbers drawn from
// `generator` (seed it for a game that repeats). Null when the program ended on the way.
jump::Form1* startFiveWordGame(jump::JumpApp& app, ScriptedToolkit& toolkit, std::mt19937& generator);

// The prompt for the name of a new high score, answered with `typed` (empty: cancelled).
void expectHighScoreName(ScriptedToolkit& toolkit, const QString& typed, std::function<void()> during = {});

} // namespace kuru::test
