#pragma once

#include "app/command_line.h"
#include "app/run_context.h"

namespace colsift {

// The unattended proposal: reads the report that --input names, writes the description
// proposed from it as the new parameter file that --params names, and prints the listing with
// one line for each proposed item. An existing parameter file, an empty report or one with no
// data shape end the run with a message and exit status 1, nothing written. Never returns.
[[noreturn]] void RunProposal(RunContext& context, const CommandLine& line);

// The names a proposed parameter file stores for `report`: the report as given when it fits
// the record's 40 bytes, else its base name; the output the same name with ".csv" for its
// extension.
std::string ProposedInputName(const std::string& report);
std::string ProposedOutputName(const std::string& input_name);

}  // namespace colsift
