// How the drill window meets a failed file step, loading its deck or writing its closing save.
#pragma once

#include <functional>

namespace kuru {
class Toolkit;
}

namespace kuru::drill {

// Runs one file step (one open, one field or level read, one record written, one close). A failure
// of 70 or 71 offers Retry, which repeats only this step; Cancel and any other failure end the
// program through ForceQuit.
void runFileStep(Toolkit& toolkit, const std::function<void()>& step);

// "クルミナさんを強制終了します。", then the program ends at once (Toolkit::endNow).
[[noreturn]] void ForceQuit(Toolkit& toolkit);

} // namespace kuru::drill
