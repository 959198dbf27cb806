#include "chosen_file.h"

#include "file_replacement.h"

#include <cerrno>

namespace kuru::edit {

int writeChosenFile(const QString& path, const QByteArray& bytes)
{
    // The same checked replacement as every file of the working folder, beside the chosen one.
    FileReplacement file;
    if (const int error = file.beginChosen(path))
        return error;
    return file.commit(bytes);
}

QString chosenFileFailureText(const QString& path, int error)
{
    QString why;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        why = QStringLiteral("そのフォルダーがありません。");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        why = QStringLiteral("そのフォルダーには書き込めません。");
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        why = QStringLiteral("ディスクがいっぱいです。");
        break;
    case EISDIR:
        why = QStringLiteral("その名前のフォルダーがあります。");
        break;
    default:
        why = QStringLiteral("エラー %1").arg(error);
        break;
    }
    return QStringLiteral("「%1」に書き出せませんでした。%2").arg(path, why);
}

} // namespace kuru::edit
