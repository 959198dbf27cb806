#include "jump_harness.h"

namespace kuru::test {

void expectHighScoreName(ScriptedToolkit& toolkit, const QString& typed, std::function<void()> during)
{
    toolkit.expectInput(QStringLiteral("ハイスコアです！！名前を入力して下さい。"), QStringLiteral("ハイスコア"), typed,
        std::move(during));
}

} // namespace kuru::test
