// kurumina: the vocabulary drill.
#include "command_line.h"
#include "drill_app.h"
#include "help_viewer.h"
#include "qt_toolkit.h"
#include "termination.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const kuru::ProgramIdentity identity { QStringLiteral("kurumina"),
        QStringLiteral("クルミナさん — スパルタ英単語暗記ソフト。\n"
                       "起動したフォルダー（作業フォルダー）の 問題.txt と問題集を読み、\n"
                       "ユーザーの一覧 ログイン.txt と学習の記録（<ユーザー名> <番号>.log）をそこに書きます。\n"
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
    toolkit.helpViewer = [](const QString& file, int command) { return kuru::drill::openHelpViewer(file, command); };
    kuru::drill::DrillApp drill(toolkit);
    drill.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    kuru::Termination termination(drill.program);
    drill.start();
    if (drill.program.ended())
        return 0;
    return app.exec();
}
