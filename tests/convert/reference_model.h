#pragma once

#include <cstddef>
#include <string>

#include "settings/conversion_settings.h"
#include "tests/convert/memory_streams.h"

namespace colsift::testing {

// Faults to play into a model run, as MemorySource and MemorySink produce them.
struct ModelFaults {
  size_t source_fails_at = kNoLimit;  // the input is cut here and its reading fails
  size_t sink_limit = kNoLimit;       // the output fills up after this many bytes
};

struct ModelOutcome {
  std::string output;    // what the output holds at the end
  int error_number = 0;  // 0 when the conversion finished
};

// A second, deliberately plain conversion of a whole report, written for clarity and used to
// check the real engine: the input is split into lines with string searches, and each line is
// treated by the rules one after the other.
ModelOutcome ModelConvert(const ConversionSettings& settings, const std::string& input,
                          const ModelFaults& faults = {});

}  // namespace colsift::testing
