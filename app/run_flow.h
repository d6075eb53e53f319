#pragma once

#include "app/run_context.h"

namespace colsift {

// The states of an interactive run, in the order a run passes through them.
enum class FlowState {
  kParameterPrompt,
  kLoad,
  kManualMode,
  kFileNamePrompt,  // for the file role in force
  kExclusionPage,
  kTablePages,      // for the table in force
  kPrintPrompt,
  kSaveAndConvert,
};

// Runs the interactive run flow from `start` until the program ends (ProgramExit). Every
// failure inside a state goes to error recovery, which names the state to resume at.
[[noreturn]] void RunFlow(RunContext& context, FlowState start);

}  // namespace colsift
