// The retry of a save that failed, shared by the saves that ask the learner whether to try again.
#pragma once

#include <QString>

#include <functional>

namespace kuru {

// Whether trying the same save again can succeed once the learner has acted: a write protection
// lifted (70) or space freed, a disk plugged back in (71).
bool retryCanMend(int failureNumber);

// Runs `step`; while it fails with a number that a retry can mend, asks `retry` with that number
// and runs it again on true. True once the step succeeded, false when `retry` declined. Any other
// FileFailure goes on to the caller.
bool runWithRetry(const std::function<void()>& step, const std::function<bool(int failureNumber)>& retry);

// The reason for a failure that a retry can mend, in the learner's words; empty for any other number.
QString saveFailureReason(int failureNumber);

} // namespace kuru
