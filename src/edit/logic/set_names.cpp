#include "set_names.h"

#include "name_rules.h"
#include "problem_list.h"
#include "records.h"

namespace kuru::edit {

QString setNameProblem(const QString& name, const QStringList& others)
{
    if (name.isEmpty())
        return QStringLiteral("問題集の名前を入力してください。");
    if (!isSafeNamePart(name))
        return refusedSetNameText(name);
    if (name.contains(u'"') || !fitsShiftJis(name))
        return QStringLiteral("問題集の名前「%1」には、ダブルクォート（\"）と Shift_JIS で表せない文字"
                              "（絵文字など）は使えません。")
            .arg(name);
    if (name != name.trimmed())
        return QStringLiteral("問題集の名前「%1」の前後に空白は使えません。").arg(name);
    if (others.contains(name))
        return QStringLiteral("「%1」という問題集はすでに一覧にあります。").arg(name);
    return {};
}

} // namespace kuru::edit
