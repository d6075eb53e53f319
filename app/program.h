#pragma once

#include "app/command_line.h"
#include "app/run_pages.h"
#include "screen/console.h"

namespace colsift {

// Runs the whole program and returns its exit status: 0 after a finished conversion or an Esc,
// 1 after a failure, 2 for a usage error, 128+n when signal n ended it.
int RunProgram(int argc, char** argv);

// Runs a parsed command line of action kRun on a console already chosen, with the given pages;
// returns the exit status. Whole runs are driven through this in tests.
int RunProgramWith(const CommandLine& line, Console& console, RunPages& pages);

}  // namespace colsift
