#pragma once

#include "app/run_context.h"

namespace colsift {

// The unattended check (--check): runs the conversion engine over the input named by the
// parameter file (or --input) without writing, and prints the check's summary to standard
// output. Opens no output file. Throws RunError like the conversion's stages.
void RunCheck(RunContext& context);

}  // namespace colsift
