#include "name_rules.h"

#include "records.h"

namespace kuru {

namespace {

QString tooLongText(const QString& kind, const QString& name)
{
    // Full-width characters take three bytes each in the file system's UTF-8.
    return QStringLiteral("%1「%2」は、長すぎてファイル名にできないため使えません。"
                          "名前は全角で%3文字（半角で%4文字）までにしてください。")
        .arg(kind, name)
        .arg(kLongestNamePart / 3)
        .arg(kLongestNamePart);
}

} // namespace

QString setNameUnfitText(const QString& name)
{
    return QStringLiteral("問題名「%1」は、ファイル名にできない名前（/ や \\ や制御文字を含む、「.」「..」だけ、"
                          "先頭が「:」）のため使えません。")
        .arg(name);
}

QString setNameTooLongText(const QString& name)
{
    return tooLongText(QStringLiteral("問題名"), name);
}

// A new user name must also stand in the Shift_JIS user list inside double quotes, so this text
// names those limits as well.
QString userNameUnfitText(const QString& name)
{
    return QStringLiteral("ユーザー名「%1」は、ファイル名にできない名前（/ や \\ や \" や制御文字、絵文字など "
                          "Shift_JIS にない文字を含む、「.」「..」だけ、先頭が「:」）のため使えません。")
        .arg(name);
}

QString userNameTooLongText(const QString& name)
{
    return tooLongText(QStringLiteral("ユーザー名"), name);
}

QString refusedSetNameText(const QString& name)
{
    return isNamePartTooLong(name) ? setNameTooLongText(name) : setNameUnfitText(name);
}

QString refusedUserNameText(const QString& name)
{
    return isNamePartTooLong(name) ? userNameTooLongText(name) : userNameUnfitText(name);
}

} // namespace kuru
