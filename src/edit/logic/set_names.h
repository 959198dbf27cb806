// The names the editor's set list may give a set.
#pragma once

#include <QString>
#include <QStringList>

namespace kuru::edit {

// Why a name typed for a set cannot be used, empty when it can: the name rules of both programs,
// the characters "問題.txt" cannot hold, and a name already in the list.
QString setNameProblem(const QString& name, const QStringList& others);

} // namespace kuru::edit
