#include "jump_harness.h"

#include "game_form.h"

namespace kuru::test {

void writeFiveWordSet()
{
    writeShiftJis(
        QStringLiteral("Unit.csv"), QStringLiteral("zero,零\r\napple,りんご\r\nbook,本\r\ncat,猫\r\ndog,犬\r\n"));
}

jump::Form1* startFiveWordGame(jump::JumpApp& app, ScriptedToolkit& toolkit, std::mt19937& generator)
{
    toolkit.randomFallback = [&generator] { return std::generate_canonical<double, 32>(generator); };
    app.Module1.SetName = QStringLiteral("Unit");
    app.program.handle([&app] { app.game.show(); });
    return app.game.get();
}

void expectHighScoreName(ScriptedToolkit& toolkit, const QString& typed, std::function<void()> during)
{
    toolkit.expectInput(QStringLiteral("ハイスコアです！！名前を入力して下さい。"), QStringLiteral("ハイスコア"), typed,
        std::move(during));
}

} // namespace kuru::test
