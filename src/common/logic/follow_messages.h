// What the follow-ups tell the learner: why a set could not be followed, and the one notice of a
// run whose files stay by place.
#pragma once

#include "progress_follow.h"

#include <QString>
#include <QStringList>

namespace kuru::follow {

FollowOutcome failed(const QString& message, bool inUse = false);
// A file that must move with its set is held by another copy.
FollowOutcome setsInUse(const QString& fileName);
FollowOutcome wordsNotFollowed(const QString& setName, const QStringList& logs, int number);
FollowOutcome setsNotFollowed(const QStringList& sets, int number);
// Once a run: the files stay by place, as before any follow-up existed; later calls say nothing.
FollowOutcome byPosition();
// An opening whose follow-up could not be written (a full disk, a folder or a file that refuses this
// account) goes on by place; other faults keep their refusal.
FollowOutcome orByPlace(const FollowOutcome& outcome);

} // namespace kuru::follow
