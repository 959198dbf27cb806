// Writing "問題.txt" from the editor's set list, with the word-list files of renamed sets moved
// to their new names and those of added sets made in the same step.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kuru::edit {

// Moves "<old>.csv" to "<new>.csv" for every entry of `renamedFiles` whose old file exists, makes
// "<name>.csv" (newWordSet: a heading line, no words) for every set of `addedSets` that has no file
// yet, so that no learner is offered a set without its file, then writes the list (one quoted name
// a line, Shift_JIS, CR LF, replaced in one step). When the list cannot be written, the files made
// go and the files moved go back, so the list and the files never disagree. A new name whose file
// already exists is refused (70) before anything moves. Returns the sets whose files it made.
// Throws FileFailure.
QStringList writeProblemListFile(
    const QStringList& names, const QHash<QString, QString>& renamedFiles, const QStringList& addedSets = {});

// Moves the word-list files of renamed sets back to their old names and removes the files that
// writeProblemListFile made, for a save whose list was put back afterwards (when the learners'
// files could not follow it).
void moveWordFilesBack(const QHash<QString, QString>& renamedFiles, const QStringList& madeSets = {});

// Why a name typed for a set cannot be used, empty when it can: the name rules of both programs,
// the characters "問題.txt" cannot hold, and a name already in the list.
QString setNameProblem(const QString& name, const QStringList& others);

} // namespace kuru::edit
