#pragma once

namespace kuru::jump {

class WordTable {
};

}  // namespace kuru::jump
