#pragma once

#include <string>

// The temporaries of outputs being replaced, known to the signal handlers: a process ended by a
// second signal (stuck where it could not stop cleanly) removes them on its way out, so it leaves
// no half-written file beside the user's.
namespace colsift::platform {

// Remembers `path` until Forget; returns a slot for Forget, or -1 when every slot is taken (the
// file is then only removed by the normal ways). Not for signal handlers.
int RememberPendingTemporary(const std::string& path) noexcept;
void ForgetPendingTemporary(int slot) noexcept;

// Async-signal-safe: unlinks every temporary still remembered.
void RemovePendingTemporariesFromHandler() noexcept;

}  // namespace colsift::platform
