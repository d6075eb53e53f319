#pragma once

#include <memory>
#include <stdexcept>

#include "platform/termination_signals.h"
#include "screen/console.h"

namespace colsift {

// No terminal: nothing drawn, no pauses, no key waits (WaitForKey answers Enter at once).
std::unique_ptr<Console> MakeHeadlessConsole();

// Thrown by OpenTerminalConsole when the terminal can't be driven (not a terminal, TERM unset
// or dumb); what() is a message for the user.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SignalExit (platform/termination_signals.h) is thrown out of a key wait or a pause when
// SIGINT, SIGTERM or SIGHUP arrived; the terminal has been restored by then.

// The full-screen terminal console (ncursesw). Restores the terminal when destroyed, and at
// exit() or std::terminate if it is still open then. Throws TerminalUnavailable.
//
// While it is open, SIGINT, SIGTERM and SIGHUP only record the signal; its key waits and
// pauses notice it within a fraction of a second, restore the terminal and throw SignalExit.
// A second such signal before that ends the process at once (terminal restored, status
// 128 + signal). Ctrl-Z restores the terminal; resuming repaints it, as does a resize.
std::unique_ptr<Console> OpenTerminalConsole();

// For long work that waits for no key (a conversion): throws SignalExit, with the terminal
// restored, when one of those signals has arrived; otherwise returns at once. Cheap enough to
// call once a line.
void CheckForSignal();

}  // namespace colsift
