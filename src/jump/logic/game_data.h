// What the game's windows keep between openings: the game window's word table and the
// high-score window's rows.
#pragma once

#include "high_scores.h"
#include "word_table.h"

namespace kuru::jump {

struct GameData {
    WordTable words; // the game window's table (word_table.h)
    HighScoreTable scores; // the high-score window's rows (high_scores.h)
};

} // namespace kuru::jump
