#pragma once

#include <functional>
#include <string>

#include "batch/batch_request.h"
#include "batch/output_sink.h"
#include "settings/conversion_settings.h"

namespace colsift::batch {

// What a failure of one input is, for its one line on standard error.
struct FailureFacts {
  int step = 0;
  int error_number = 0;
  std::string detail;
  std::string input;
  std::string output;
};
// The message for a failure, as the single run would write it.
using DescribeFailure = std::function<std::string(const FailureFacts&)>;

// Exit statuses of a run of many inputs.
inline constexpr int kBatchAllConverted = 0;
inline constexpr int kBatchSomeFailed = 1;
inline constexpr int kBatchUsage = 2;

// Converts every input of `request` with the loaded `settings` into `sink` (ChooseOutputSink
// when null), writes the summary and returns the exit status: 0 when every input converted,
// 1 when any failed, 2 for a usage error found before anything ran (two inputs with one
// output, a bad template), 128+n when signal n stopped the run (the outputs converted before it
// stay). `parameter_file` is the file the settings came from, which no output may overwrite.
int RunBatch(const BatchRequest& request, const ConversionSettings& settings,
             const std::string& parameter_file, const DescribeFailure& describe,
             std::unique_ptr<OutputSink> sink = nullptr);

}  // namespace colsift::batch
