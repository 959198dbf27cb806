#include "drill_harness.h"

namespace kuru::test {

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
