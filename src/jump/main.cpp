// kurumina-jump: the three-choice word game.
#include "help_viewer.h"
#include "jump_app.h"
#include "program_main.h"

int main(int argc, char* argv[])
{
    const kuru::ProgramIdentity identity { QStringLiteral("kurumina-jump"),
        QStringLiteral("飛べ!!クルミナさん — 問題集で遊ぶ三択の英単語ゲーム。\n"
                       "起動したフォルダー（作業フォルダー）の 問題.txt と問題集を読み、\n"
                       "問題集ごとのハイスコア（ﾗﾝｸ<番号>.txt）をそこに書きます。\n"
                       "メニューからは kurumina-launch が作業フォルダー ~/.local/share/kurumina で起動します。") };
    return kuru::runProgram<kuru::jump::JumpApp>(argc, argv, identity, [](kuru::QtToolkit& toolkit) {
        toolkit.helpViewer = [](const QString& file, int command) { return kuru::openHelpViewer(file, command); };
    });
}
