// The clean-up of temporary files that a crash in the middle of a save left behind.
#pragma once

#include <QString>

namespace kuru {

// A kill -9 or a power cut between the writing aside and the rename of a save leaves its temporary
// file (".<name>.<random>.tmp", see FileReplacement) in the working folder, or in its backup
// folder (".<name>.<n>.<random>.tmp"). Each program removes them at its start. Only names of that
// pattern go, only plain files of the program's own user, and only ones no save is writing: a
// minute old at least and not locked by the copy writing them (another copy of the program, on this
// machine or another, may be in the middle of a save). Nothing else is ever touched, and a file
// that cannot be looked at stays.
class LeftoverFiles {
public:
    static constexpr int MinimumAgeSeconds = 60;

    // True for the names FileReplacement gives its temporary files.
    static bool isTemporaryName(const QString& fileName);
    // Removes the leftovers in `folder`, its backup folder and the folder "follow" with its own
    // folders; returns how many went.
    static int removeIn(const QString& folder);
};

} // namespace kuru
