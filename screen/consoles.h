#pragma once

#include <memory>
#include <stdexcept>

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

// Thrown out of a key wait or a pause when SIGINT, SIGTERM or SIGHUP arrived; the terminal has
// been restored by then. The program ends with ExitStatus() (130, 143, 129).
class SignalExit : public std::exception {
 public:
  explicit SignalExit(int signal_number) : signal_number_(signal_number) {}
  int ExitStatus() const noexcept { return 128 + signal_number_; }
  const char* what() const noexcept override { return "ended by a signal"; }

 private:
  int signal_number_;
};

// The full-screen terminal console (ncursesw). Restores the terminal when destroyed.
std::unique_ptr<Console> OpenTerminalConsole();

}  // namespace colsift
