// kurumina: the vocabulary drill.
#include "drill_app.h"
#include "help_viewer.h"
#include "program_main.h"

int main(int argc, char* argv[])
{
    const kuru::ProgramIdentity identity { QStringLiteral("kurumina"),
        QStringLiteral("クルミナさん — スパルタ英単語暗記ソフト。\n"
                       "起動したフォルダー（作業フォルダー）の 問題.txt と問題集を読み、\n"
                       "ユーザーの一覧 ログイン.txt と学習の記録（<ユーザー名> <番号>.log）をそこに書きます。\n"
                       "メニューからは kurumina-launch が作業フォルダー ~/.local/share/kurumina で起動します。") };
    return kuru::runProgram<kuru::drill::DrillApp>(argc, argv, identity, [](kuru::QtToolkit& toolkit) {
        toolkit.helpViewer = [](const QString& file, int command) { return kuru::openHelpViewer(file, command); };
    });
}
