#include "problem_list_file.h"

#include "beneath.h"
#include "name_rules.h"
#include "problem_list.h"
#include "records.h"

namespace kuru::edit {

namespace {

QString csvOf(const QString& setName)
{
    return fileSystemName(setName + QStringLiteral(".csv"));
}

} // namespace

void writeProblemListFile(const QStringList& names, const QHash<QString, QString>& renamedFiles)
{
    QList<QPair<QString, QString>> moves;
    for (auto it = renamedFiles.cbegin(); it != renamedFiles.cend(); ++it) {
        if (it.key() == it.value() || !beneath::exists(csvOf(it.key())))
            continue;
        if (!isSafeNamePart(it.key()) || !isSafeNamePart(it.value()))
            throw FileFailure { failure::BadFileName };
        if (beneath::exists(csvOf(it.value())))
            throw FileFailure { failure::PermissionDenied };
        moves.append({ csvOf(it.key()), csvOf(it.value()) });
    }
    QList<QPair<QString, QString>> done;
    const auto moveBack = [&done] {
        for (const auto& [from, to] : done)
            (void)beneath::renameFile(to, from);
    };
    for (const auto& move : moves) {
        // rename(2) itself, beneath the working folder: never a copy that a full disk leaves half done.
        if (beneath::renameFile(move.first, move.second) != 0) {
            moveBack();
            throw FileFailure { failure::PermissionDenied };
        }
        done.append(move);
    }
    try {
        RecordWriter writer;
        writer.create(QString::fromUtf8(kProblemListFile));
        for (const QString& name : names)
            writer.writeRecord({ name });
        writer.close();
    } catch (const FileFailure&) {
        moveBack();
        throw;
    }
}

void moveWordFilesBack(const QHash<QString, QString>& renamedFiles)
{
    for (auto it = renamedFiles.cbegin(); it != renamedFiles.cend(); ++it)
        if (it.key() != it.value() && !beneath::exists(csvOf(it.key())))
            (void)beneath::renameFile(csvOf(it.value()), csvOf(it.key()));
}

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
