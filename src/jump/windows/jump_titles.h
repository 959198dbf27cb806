// The captions the game's windows are found by from outside (the real-window runs look windows up
// by caption): the windows take them from here, and the e2e build writes them out for its scripts,
// so the two cannot drift apart. UTF-8.
#pragma once

namespace kuru::jump::titles {

inline constexpr char SetSelection[] = "飛べ!クルミナさん";

} // namespace kuru::jump::titles
