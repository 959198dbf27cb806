// The rules of a word's level, kept in one place: 1 for a word known, up to 5 for the hardest, and 2
// for a word never asked (a new learner's, or one a follow-up added to a list).
#pragma once

#include <QtGlobal>

namespace kuru {

inline constexpr qint16 kKnownLevel = 1;
inline constexpr qint16 kHardestLevel = 5;
inline constexpr qint16 kNewWordLevel = 2;

// One step up or down, held at the ends as the drill has always held them: a step onto 6 stays at 5,
// a step onto 0 stays at 1. A level written by hand outside 1..5 steps on as it is.
inline qint16 raisedLevel(qint16 level)
{
    const qint16 raised = qint16(level + 1);
    return raised == kHardestLevel + 1 ? kHardestLevel : raised;
}

inline qint16 loweredLevel(qint16 level)
{
    const qint16 lowered = qint16(level - 1);
    return lowered == kKnownLevel - 1 ? kKnownLevel : lowered;
}

} // namespace kuru
