#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "preview/conversion_check.h"

namespace colsift::batch {

// What became of one input of a run.
struct InputResult {
  enum class Status { kSkipped, kOk, kFailed };
  Status status = Status::kSkipped;  // skipped: not started, the run stopped first
  std::string input;
  std::string output;  // as the sink names it; empty for a check
  // When it failed: the step, the error number and the message as written to standard error.
  int step = 0;
  int error_number = 0;
  std::string message;
  int signal = 0;  // the signal that stopped it, 0 for none
  uint64_t lines_read = 0;
  uint64_t written = 0;
  std::optional<CheckSummary> counts;  // what the check counts, when it was counted
  double seconds = 0;
};

}  // namespace colsift::batch
