// The journal that makes a follow-up's many renames and replacements all or nothing, in
// "follow/pending".
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace kuru::follow {

// One rename of a follow-up. Without a source, the temporary file was written with new content
// beforehand and only goes to its target.
struct Move {
    QString source;
    QString target;
};
// A new content for a target, written to a temporary file first.
struct NewContent {
    QString target;
    QByteArray content;
};

// Carries out renames and replacements so that a failure leaves every file as it was and a crash
// leaves each file old or new, an interrupted run being finished by recover(): every source first
// goes to a temporary name (so moves in a circle never meet), and only once all are there and the
// journal says so do they go to their targets. `beforeInstall` runs at that point of no return
// (backups of the files being replaced). Returns 0 or the errno of the first failure.
int carryOut(const QList<Move>& moves, const QList<NewContent>& contents, const std::function<void()>& beforeInstall);

// Brings a journal left by an interrupted run to its end: back to where it began when it had not
// reached its point of no return, forward otherwise. 0 when there was none or it ended; else errno.
int recover();

} // namespace kuru::follow
