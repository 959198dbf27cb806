// Writing "問題.txt" from the editor's set list, with the word-list files of renamed sets moved
// to their new names in the same step.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kuru::edit {

// Moves "<old>.csv" to "<new>.csv" for every entry of `renamedFiles` whose old file exists, then
// writes the list (one quoted name a line, Shift_JIS, CR LF, replaced in one step). When the list
// cannot be written, the files already moved go back, so the list and the files never disagree.
// A new name whose file already exists is refused (70) before anything moves.
// Throws FileFailure.
void writeProblemListFile(const QStringList& names, const QHash<QString, QString>& renamedFiles);

// Moves the word-list files of renamed sets back to their old names, for a save whose list was put
// back afterwards (when the learners' files could not follow it).
void moveWordFilesBack(const QHash<QString, QString>& renamedFiles);

// Why a name typed for a set cannot be used, empty when it can: the name rules of both programs,
// the characters "問題.txt" cannot hold, and a name already in the list.
QString setNameProblem(const QString& name, const QStringList& others);

} // namespace kuru::edit
