#pragma once

#include <functional>
#include <optional>
#include <thread>

namespace colsift {

// Starts a thread that runs `work`, or gives nothing when the system can't start one (a limit
// on the processes of the user, no memory left for its stack): a conversion then goes on with
// the workers it has, or on the calling thread alone.
std::optional<std::thread> TryStartThread(std::function<void()> work);

// For tests: every thread start after the first `successes_first` fails as it would at a
// process limit; a negative count lets every start succeed again.
void FailThreadStartsAfter(int successes_first);

}  // namespace colsift
