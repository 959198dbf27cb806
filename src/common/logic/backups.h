// Rotating copies of a learner's file, kept before the file is replaced.
#pragma once

#include <QByteArray>
#include <QString>

namespace kuru {

// The last few versions of a file of the working folder, kept in its "backup" subfolder as
// "<name>.1" (the newest) to "<name>.<Generations>", so a bad save or a hand edit can be undone
// by copying one back. Making a copy never throws and never stands in the way of the save.
class Backups {
public:
    static constexpr int Generations = 3;

    static QString folderName();
    // "backup/<fileName>.<generation>", generation 1 the newest.
    static QString copyName(const QString& fileName, int generation);

    // Keeps the present content of fileName as generation 1, moving the older ones down one place
    // and dropping the oldest. A missing file, or one equal to generation 1, needs no copy.
    // Returns false when a copy was due but could not be made.
    static bool keep(const QString& fileName) noexcept;

    // A file of the backup folder that is outside the rotation and not there yet:
    // "backup/<fileName>.kept<n>", n from 1. For a version of a file that must not replace it (its
    // lock was taken over by another copy meanwhile) and must not be lost either.
    static QString apartName(const QString& fileName);
    // Writes content to such a file whole (a temporary file renamed over it, never in place);
    // false when it could not.
    static bool keepApart(const QString& apartName, const QByteArray& content) noexcept;
};

} // namespace kuru
