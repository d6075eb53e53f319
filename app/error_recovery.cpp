/*
 * Turns a failure of the run into a message and a place to go on from. The failure's facts are
 * gathered from the run context and the step in force, DecideRunError picks the case from them,
 * and the result goes to the red box or, when headless, to one line on standard error. A decision
 * to quit ends the program here, so a caller gets back only a point where the run continues.
 */
#include "app/error_recovery.h"

#include <cstdio>

#include "app/quit_program.h"
#include "platform/error_numbers.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/line_editor.h"

namespace colsift {

// The error box: yellow frame and text on red, the marked parts (names, numbers, keys) and the
// marker in blinking light cyan.
constexpr int kErrorBoxFill = 4;
constexpr int kErrorBoxFrame = 14;
constexpr int kErrorTextFg = 14;
constexpr int kErrorMarkedFg = 27;
namespace {

void DrawErrorBox(Console& console, const std::string& message) {
  DrawBox(console, 22, 1, 24, 80, kBoxDouble, C(kErrorBoxFill), C(kErrorBoxFrame), 0);
  console.MoveCursor(23, 3);
  PrintMarked(console, C(kErrorMarkedFg), message, C(kErrorTextFg));
}

// The step comes from CurrentStep() and not from the error, so this has to run before another step
// begins. Names given on the command line win over those of the settings.
ErrorFacts FactsOf(const RunContext& context, const RunError& error) {
  ErrorFacts facts;
  facts.step = CurrentStep();
  facts.error_number = error.ErrorNumber();
  facts.batch_run = context.batch_run;
  facts.detail = error.Detail();
  facts.parameter_file_name = context.settings.parameter_file_name;
  facts.typed_name = context.name_buffer;
  facts.input_file_name = context.input_override.value_or(context.settings.input_file_name);
  facts.output_file_name = context.output_override.value_or(context.settings.output_file_name);
  return facts;
}

// The reader of standard output went away while the conversion wrote to it.
bool IsBrokenStandardOutput(const RunContext& context, const RunError& error) {
  return context.output_is_standard_output && CurrentStep() == step::kConversion &&
         error.ErrorNumber() == err::kDeviceFault;
}

}  // namespace

ResumePoint ShowRunError(Console& console, const ErrorDecision& decision) {
  console.Beep();
  DrawErrorBox(console, decision.message);
  if (!decision.marker.empty()) {
    console.SetColors(C(kErrorMarkedFg), C(kErrorBoxFill));
    console.WriteText(decision.marker);
  }
  switch (decision.wait) {
    case ErrorWait::kPause:
      console.Pause(3);
      break;
    case ErrorWait::kYesNo:
      // The answer replaces decision.resume, so kAskYesNo doesn't reach the caller from a kYesNo
      // decision.
      return WaitKey(console, "YN") == "Y" ? ResumePoint::kManualMode
                                           : ResumePoint::kParameterPrompt;
    case ErrorWait::kAnyKey:
      WaitKey(console, "");
      if (!decision.second_message.empty()) {
        DrawErrorBox(console, decision.second_message);
        WaitKey(console, "");
      }
      break;
  }
  return decision.resume;
}

ResumePoint HandleRunError(RunContext& context, const RunError& error) {
  // Comes before any message: with the reader gone the run ends by its own status, not as a device
  // error.
  if (IsBrokenStandardOutput(context, error)) throw ProgramExit(kExitBrokenPipe);
  const ErrorDecision decision = DecideRunError(FactsOf(context, error));
  ResumePoint resume = decision.resume;
  try {
    if (context.Headless()) {
      // Nobody can answer: show the message as one line and end, whatever the case.
      std::fprintf(stderr, "%s\n", decision.plain_line.c_str());
      std::fflush(stderr);
      // Overrides the rule's own choice: kInputPrompt, for example, would lead to a prompt nobody
      // can answer.
      resume = ResumePoint::kQuit;
    } else {
      resume = ShowRunError(context.console, decision);
    }
  } catch (const RunError&) {
    // Showing the message failed too; handling that as a new failure could fail the same way
    // again.
    throw ProgramExit(kExitFailure);
  }
  if (resume == ResumePoint::kQuit) QuitProgram(context.console, kExitFailure);
  return resume;
}

}  // namespace colsift
