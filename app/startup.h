#pragma once

#include "app/command_line.h"
#include "app/run_context.h"

namespace colsift {

// Start-up: settles the display, builds the colour map, draws the title and the sample screen,
// then hands over to the unattended conversion or to the run flow. Never returns: the program
// ends in ProgramExit.
[[noreturn]] void StartProgram(RunContext& context, const CommandLine& line);

// The unattended conversion: load the parameter file, open its input (step 35) and output
// (step 37), convert. Every failure ends the program.
[[noreturn]] void RunUnattended(RunContext& context);

}  // namespace colsift
