/*
 * Builds the word files, level logs and expected dialogs that drill tests share. Word files hold
 * numbered records written as Shift JIS with CRLF line ends; level logs hold one decimal level per
 * CRLF line. The expect helpers queue on the scripted toolkit the exact message box a drill step
 * must raise.
 */
#include "drill_harness.h"

#include "main_form.h"
#include "test_files.h"

namespace kuru::test {

QString numberedWords(int records)
{
    QString text;
    // Example: numberedWords(2) gives "w0,意味0\r\nw1,意味1\r\n".
    for (int i = 0; i < records; ++i)
        text += QStringLiteral("w%1,意味%1\r\n").arg(i);
    return text;
}

QList<int> levelsOf(const drill::DrillData& data, int lastIndex)
{
    QList<int> levels;
    // lastIndex is inclusive, so lastIndex + 1 levels are read; data.Levels must hold that many.
    for (int i = 0; i <= lastIndex; ++i)
        levels << data.Levels[i];
    return levels;
}

void seedTarosSet2(drill::DrillSettings& settings, ScriptedToolkit& toolkit, const QList<int>& levels)
{
    settings.UserName = QStringLiteral("Taro");
    settings.SetName = QStringLiteral("Unit1");
    settings.SetIndex = 2;
    settings.TimeOption = 0;
    // Unscripted random draws then yield 0.0.
    toolkit.randomFallback = [] { return 0.0; };
    // One word record per level, so the word file and the log have equal line counts.
    writeShiftJis(QStringLiteral("Unit1.csv"), numberedWords(int(levels.size())));
    // The log name joins the user name and the set index set above.
    writeBytes(QStringLiteral("Taro 2.log"), levelLog(levels));
}

double drawOf(int index, int rangeEnd)
{
    // Example: drawOf(3, 10) = (3 - 0.5) / 10 = 0.25.
    return (index - 0.5) / rangeEnd;
}

drill::メインフォーム* openNumberedDrill(drill::DrillApp& app, ScriptedToolkit& toolkit, int records, qint16 timeOption)
{
    writeShiftJis(QStringLiteral("Unit1.csv"), numberedWords(records));
    // Queued before show(), since the notice comes while the drill opens.
    expectNewLogNotice(toolkit);
    app.Module1.UserName = QStringLiteral("Taro");
    app.Module1.SetName = QStringLiteral("Unit1");
    app.Module1.SetIndex = 0;
    app.Module1.TimeOption = timeOption;
    // Shown inside program.handle(), as an event handler would show it.
    app.program.handle([&app] { app.drill.show(); });
    return app.drill.get();
}

QByteArray levelLog(const QList<int>& levels)
{
    QByteArray bytes;
    for (int level : levels)
        bytes += QByteArray::number(level) + "\r\n";
    return bytes;
}

void expectNewLogNotice(ScriptedToolkit& toolkit)
{
    toolkit.expectMessage(QStringLiteral("ファイルがありません新規作成します｡"), QStringLiteral("新規作成"),
        Buttons::Ok, Icon::Information, Answer::Ok);
}

void expectTimeUp(ScriptedToolkit& toolkit, std::function<void()> during)
{
    toolkit.expectMessage(QStringLiteral("制限時間です。終了します。"), QStringLiteral("制限時間"), Buttons::Ok,
        Icon::Information, Answer::Ok, std::move(during));
}

void expectForcedEnd(ScriptedToolkit& toolkit)
{
    toolkit.expectMessage(QStringLiteral("クルミナさんを強制終了します。"), QStringLiteral("ごきげんよう"), Buttons::Ok,
        Icon::Critical, Answer::Ok);
}

} // namespace kuru::test
