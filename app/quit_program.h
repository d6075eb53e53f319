#pragma once

#include "screen/console.h"

namespace colsift {

// Ends the program: thrown by QuitProgram and caught where the program started, so every file
// the run holds is closed as the stack unwinds and a whole run can be driven inside a test.
class ProgramExit {
 public:
  explicit ProgramExit(int status) : status_(status) {}
  int Status() const noexcept { return status_; }

 private:
  int status_;
};

// Exit statuses of the program.
inline constexpr int kExitSuccess = 0;  // a finished conversion, or Esc
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// Standard output went away under the conversion (`... --output=- | head`): ended quietly with
// the status of a process ended by SIGPIPE, as other filters do.
inline constexpr int kExitBrokenPipe = 128 + 13;

// The exit sequence: the text window turns black under the title for a second (or until a key,
// which stays queued), then the whole screen is cleared. Nothing on a headless console, and a
// screen that fails on the way out is passed over.
void CloseScreen(Console& console);

// CloseScreen, then the end of the program with `status`. Never returns.
[[noreturn]] void QuitProgram(Console& console, int status);

}  // namespace colsift
