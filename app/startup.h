#pragma once

#include "app/command_line.h"
#include "app/run_context.h"

namespace colsift {

// Start-up: settles the display, builds the colour map, draws the title and the sample screen,
// then hands over to the unattended conversion or to the run flow. Returns the exit status of
// an unattended conversion that finished; every other end of the program is a ProgramExit.
int StartProgram(RunContext& context, const CommandLine& line);

// The unattended conversion: load the parameter file, open its input (step 35) and output
// (step 37), convert. Returns kExitSuccess once the output is in place and the screen closed;
// every failure ends the program.
int RunUnattended(RunContext& context);

}  // namespace colsift
