#pragma once

#include "app/run_context.h"

namespace colsift {

// The last stage of every run: converts the open input file into the open output file,
// closes both, shows the finish status and ends the program with success. A failure on the
// way propagates to error recovery; the lines written before it stay in the output.
[[noreturn]] void ConvertFile(RunContext& context);

}  // namespace colsift
