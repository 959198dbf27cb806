// The editor's captions, found from outside by the real-window runs; the windows take them from here.
// UTF-8.
#pragma once

namespace kuru::edit::titles {

inline constexpr char Editor[] = "クルミナさん 問題集エディター";
inline constexpr char ImportPreview[] = "取り込みの確認";
inline constexpr char ClassRecord[] = "クラスの記録";

} // namespace kuru::edit::titles
