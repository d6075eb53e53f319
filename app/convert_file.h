#pragma once

#include "app/run_context.h"

namespace colsift {

// The last stage of every run: converts the open input file into the open output file,
// closes both and shows the finish status; returns the exit status the program ends with:
// kExitSuccess, or kExitFailure when records were cut at their line limit (the output is
// written). A failure on the way propagates to error recovery; the lines written before it
// stay in the output.
int ConvertFile(RunContext& context);

}  // namespace colsift
