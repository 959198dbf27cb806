// The captions the drill's windows are found by from outside (the real-window runs look windows
// up by caption): the windows take them from here, and the e2e build writes them out for its
// scripts, so the two cannot drift apart. UTF-8.
#pragma once

namespace kuru::drill::titles {

inline constexpr char Login[] = "クルミナさん Ver 1.50";
inline constexpr char SetSelection[] = "問題の選択";
inline constexpr char Result[] = "クルミナさん Ver 1.40 （クルミナさんから一言）";

} // namespace kuru::drill::titles
