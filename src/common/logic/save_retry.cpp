#include "save_retry.h"

#include "records.h"

namespace kuru {

bool retryCanMend(int failureNumber)
{
    return failureNumber == failure::PermissionDenied || failureNumber == failure::DiskNotReady;
}

bool runWithRetry(const std::function<void()>& step, const std::function<bool(int failureNumber)>& retry)
{
    for (;;) {
        int number = 0;
        try {
            step();
            return true;
        } catch (const FileFailure& failed) {
            if (!retryCanMend(failed.number))
                throw;
            number = failed.number;
        }
        // Asked outside the handler of the failure: the question may end the program at once.
        if (!retry(number))
            return false;
    }
}

QString saveFailureReason(int failureNumber)
{
    switch (failureNumber) {
    case failure::PermissionDenied:
        return QStringLiteral("ファイルかフォルダーが書き込み禁止になっています"
                              "（読み取り専用の共有フォルダー、書き込み禁止のUSBメモリなど）。");
    case failure::DiskNotReady:
        // The number also stands for an I/O fault, which the file layer cannot tell from a full disk.
        return QStringLiteral("ディスクがいっぱいか、ディスクに書き込めません。"
                              "空きを作るか、ディスクをつなぎ直してから [再試行] を押してください。");
    default:
        return QString();
    }
}

} // namespace kuru
