// kurumina-edit: the editor of the problem sets.
#include "class_report_command.h"
#include "edit_app.h"
#include "edit_command_line.h"
#include "help_viewer.h"
#include "program_main.h"

int main(int argc, char* argv[])
{
    const QString command = QStringLiteral("kurumina-edit");
    kuru::ProgramIdentity identity { command,
        QStringLiteral("クルミナさん 問題集エディター — 問題集（単語の一覧）を作り、直し、取り込みます。\n"
                       "起動したフォルダー（作業フォルダー）の 問題.txt と問題集（<名前>.csv）を読み書きし、\n"
                       "保存するときは学習の記録とハイスコアを単語と問題集に合わせて移します。\n"
                       "--class-report と --hardest-words は、画面を開かずに学習者の記録を CSV に書き出します\n"
                       "（指定したファイルのほかには何も書きません）。\n"
                       "メニューからは kurumina-launch が作業フォルダー ~/.local/share/kurumina で起動します。"),
        kuru::edit::classReportOptions(), kuru::edit::classReportUsages() };
    kuru::edit::EditStart start;
    kuru::edit::addEditorOptions(identity, start);
    // The class's exports are read before the editor's own options: each refuses what is not its own.
    const auto editorOptions = identity.readOptions;
    identity.readOptions = [command, editorOptions](const QCommandLineParser& parser) -> std::optional<int> {
        if (kuru::edit::classReportRequested(parser))
            return kuru::edit::runClassReport(command, parser);
        return editorOptions(parser);
    };
    return kuru::runProgram<kuru::edit::EditApp>(
        argc, argv, identity,
        [](kuru::QtToolkit& toolkit) {
            toolkit.helpViewer = [](const QString& file, int topic) { return kuru::openHelpViewer(file, topic); };
        },
        [&start](kuru::edit::EditApp& app) { app.startSet = start.set; });
}
