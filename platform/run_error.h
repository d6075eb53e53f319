#pragma once

#include <stdexcept>
#include <string>

namespace colsift {

// A failed operation of the run. It carries the error number (error_numbers.h) and, where the
// system gave one, a plain description for messages written outside the screen.
// A failing operation throws this; nothing between the failure and the run flow catches it.
class RunError : public std::runtime_error {
 public:
  explicit RunError(int error_number, std::string detail = {});

  int ErrorNumber() const noexcept { return error_number_; }
  // The system's description ("No space left on device"), or empty.
  const std::string& Detail() const noexcept { return detail_; }

 private:
  int error_number_;
  std::string detail_;
};

// The error number for an errno value: one table for the whole program.
int ErrorNumberFromErrno(int errno_value) noexcept;

// Throws the RunError for an errno value, with strerror as its detail; SignalExit instead for
// EINTR while a terminating signal is recorded.
[[noreturn]] void ThrowErrno(int errno_value);

}  // namespace colsift
