// Shared pieces of the game's tests: the case fixture and the high-score name prompt.
#pragma once

#include "app_case.h"
#include "jump_app.h"
#include "scripted_toolkit.h"

#include <QString>

#include <functional>

namespace kuru::test {

using JumpCase = AppCase<jump::JumpApp>;

// The prompt for the name of a new high score, answered with `typed` (empty: cancelled).
void expectHighScoreName(ScriptedToolkit& toolkit, const QString& typed, std::function<void()> during = {});

} // namespace kuru::test
