#include "edit_command_line.h"

#include <QCommandLineParser>

namespace kuru::edit {

namespace {

QCommandLineOption setOption()
{
    return QCommandLineOption(
        QStringLiteral("set"), QStringLiteral("問題集 <名前> を開いて起動します"), QStringLiteral("名前"));
}

} // namespace

void addEditorOptions(ProgramIdentity& identity, EditStart& start)
{
    identity.options << setOption();
    const QString command = identity.command;
    identity.readOptions = [command, &start](const QCommandLineParser& parser) -> std::optional<int> {
        if (!parser.positionalArguments().isEmpty()) {
            const QString argument = parser.positionalArguments().constFirst();
            tellOnCommandLine(command,
                QStringLiteral("引数は受け付けません: %1（使い方は %2 --help）").arg(argument, command),
                QStringLiteral("takes no arguments: %1 (see %2 --help)").arg(argument, command));
            return 2;
        }
        start.set = parser.value(setOption());
        return std::nullopt;
    };
}

} // namespace kuru::edit
