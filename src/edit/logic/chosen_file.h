// Writing a file where the teacher chose to put it (an export), anywhere, in one step.
#pragma once

#include <QByteArray>
#include <QString>

namespace kuru::edit {

// Writes the bytes through the programs' own file replacement (FileReplacement::beginChosen): a
// temporary file in the named file's folder, synced and renamed over the name, so a failure at any
// step leaves whatever stood there before and no temporary file. Gives 0 or the errno of the step
// that failed.
int writeChosenFile(const QString& path, const QByteArray& bytes);

// The teacher's message for a failed export, naming the file and the reason.
QString chosenFileFailureText(const QString& path, int error);

} // namespace kuru::edit
