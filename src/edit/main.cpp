// kurumina-edit: the editor of the problem sets.
#include "edit_app.h"
#include "edit_command_line.h"
#include "help_viewer.h"
#include "program_main.h"

int main(int argc, char* argv[])
{
    kuru::ProgramIdentity identity { QStringLiteral("kurumina-edit"),
        QStringLiteral("クルミナさん 問題集エディター — 問題集（単語の一覧）を作り、直し、取り込みます。\n"
                       "起動したフォルダー（作業フォルダー）の 問題.txt と問題集（<名前>.csv）を読み書きし、\n"
                       "保存するときは学習の記録とハイスコアを単語と問題集に合わせて移します。\n"
                       "メニューからは kurumina-launch が作業フォルダー ~/.local/share/kurumina で起動します。") };
    kuru::edit::EditStart start;
    kuru::edit::addEditorOptions(identity, start);
    return kuru::runProgram<kuru::edit::EditApp>(
        argc, argv, identity,
        [](kuru::QtToolkit& toolkit) {
            toolkit.helpViewer = [](const QString& file, int command) { return kuru::openHelpViewer(file, command); };
        },
        [&start](kuru::edit::EditApp& app) { app.startSet = start.set; });
}
