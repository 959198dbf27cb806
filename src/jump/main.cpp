// kurumina-jump: the three-choice word game.
#include "command_line.h"
#include "jump_app.h"
#include "qt_toolkit.h"
#include "termination.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const kuru::ProgramIdentity identity { QStringLiteral("kurumina-jump"),
        QStringLiteral("飛べ!!クルミナさん — 問題集で遊ぶ三択の英単語ゲーム。\n"
                       "起動したフォルダー（作業フォルダー）の 問題.txt と問題集を読み、\n"
                       "問題集ごとのハイスコア（ﾗﾝｸ<番号>.txt）をそこに書きます。\n"
                       "メニューからは kurumina-launch が作業フォルダー ~/.local/share/kurumina で起動します。") };
    if (const auto status = kuru::readCommandLine(argc, argv, identity))
        return *status;
    int qtArgc = 1; // every argument has been answered or refused above; none is left for Qt
    kuru::DisplayStartGuard displayGuard(identity.command);
    QApplication app(qtArgc, argv);
    displayGuard.end();
    app.setQuitOnLastWindowClosed(false); // the window registry decides when the program ends
    kuru::prepareApplication(app);

    kuru::QtToolkit toolkit;
    kuru::jump::JumpApp game(toolkit);
    game.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    kuru::Termination termination(game.program);
    game.start();
    if (game.program.ended())
        return 0;
    return app.exec();
}
