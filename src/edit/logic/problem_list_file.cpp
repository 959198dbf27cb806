#include "problem_list_file.h"

#include "beneath.h"
#include "name_rules.h"
#include "problem_list.h"
#include "records.h"
#include "set_files.h"
#include "word_set_file.h"

namespace kuru::edit {

namespace {

QString csvOf(const QString& setName)
{
    return fileSystemName(wordListFileName(setName));
}

} // namespace

QStringList writeProblemListFile(
    const QStringList& names, const QHash<QString, QString>& renamedFiles, const QStringList& addedSets)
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
    QStringList made;
    const auto undo = [&done, &made] {
        for (const QString& set : made)
            (void)beneath::removeFile(csvOf(set));
        for (const auto& [from, to] : done)
            (void)beneath::renameFile(to, from);
    };
    for (const auto& move : moves) {
        // rename(2) itself, beneath the working folder: never a copy that a full disk leaves half done.
        if (beneath::renameFile(move.first, move.second) != 0) {
            undo();
            throw FileFailure { failure::PermissionDenied };
        }
        done.append(move);
    }
    try {
        // After the moves, so that a set added under a renamed set's old name gets a file of its own.
        for (const QString& set : addedSets) {
            if (!names.contains(set) || beneath::exists(csvOf(set)))
                continue;
            writeWordSet(set, newWordSet());
            made.append(set);
        }
        RecordWriter writer;
        writer.create(QString::fromUtf8(kProblemListFile));
        for (const QString& name : names)
            writer.writeRecord({ name });
        writer.close();
    } catch (const FileFailure&) {
        undo();
        throw;
    }
    return made;
}

void moveWordFilesBack(const QHash<QString, QString>& renamedFiles, const QStringList& madeSets)
{
    for (const QString& set : madeSets)
        (void)beneath::removeFile(csvOf(set));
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
