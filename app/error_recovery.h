#pragma once

#include "app/error_decision.h"
#include "app/run_context.h"
#include "platform/run_error.h"
#include "screen/console.h"

namespace colsift {

// The one handler of every failure of a run. Decides by the step in force and the error
// number, shows the message (the red box on a screen, one line on standard error when
// headless) and returns where the run flow goes on. When the run can't go on it ends the
// program itself through QuitProgram; a failure while it runs ends the program at once with
// the failure status.
ResumePoint HandleRunError(RunContext& context, const RunError& error);

// The drawing half: the red box on rows 22 to 24 with the message and its answer. Returns
// the decision's resume point, with kAskYesNo settled by the answer.
ResumePoint ShowRunError(Console& console, const ErrorDecision& decision);

}  // namespace colsift
