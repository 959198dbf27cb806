#pragma once

namespace kuru::jump {

class HighScoreTable {
};

}  // namespace kuru::jump
