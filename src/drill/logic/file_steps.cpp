#include "file_steps.h"

#include "records.h"
#include "save_retry.h"
#include "toolkit.h"

namespace kuru::drill {

void runFileStep(Toolkit& toolkit, const std::function<void()>& step)
{
    const QString title = QStringLiteral("エラー");
    try {
        const bool done = runWithRetry(step, [&](int number) {
            const QString text = number == failure::PermissionDenied ? QStringLiteral("ファイルが書き込み禁止です。")
                                                                     : QStringLiteral("ディスクがありません");
            return toolkit.messageBox(text, Buttons::RetryCancel, Icon::Critical, title) == Answer::Retry;
        });
        if (done)
            return;
    } catch (const FileFailure& failed) {
        toolkit.messageBox(QStringLiteral("予期せぬエラーが発生！！") + QString::number(failed.number), Buttons::Ok,
            Icon::Critical, title);
    }
    ForceQuit(toolkit);
}

void ForceQuit(Toolkit& toolkit)
{
    toolkit.messageBox(
        QStringLiteral("クルミナさんを強制終了します。"), Buttons::Ok, Icon::Critical, QStringLiteral("ごきげんよう"));
    toolkit.endNow();
    Q_UNREACHABLE(); // endNow never returns; the virtual call hides that from the compiler
}

} // namespace kuru::drill
