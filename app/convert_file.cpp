#include "app/convert_file.h"

#include <unistd.h>

#include "app/conversion_progress.h"
#include "app/quit_program.h"
#include "convert/line_converter.h"
#include "platform/step_number.h"
#include "platform/step_table.h"
#include "platform/termination_signals.h"
#include "screen/boxes.h"
#include "screen/consoles.h"

namespace colsift {

void ConvertFile(RunContext& context) {
  Console& console = context.console;
  {
    StepScope scope(step::kConversion);
    if (!context.Headless()) ShowStatus(console, "   { Processing Input File: }");
    ConversionProgress progress(
        console, ChooseProgressDisplay(context.Headless(), ::isatty(STDERR_FILENO) != 0),
        context.input.SizeHint());
    // A long conversion waits for no key, so it looks for Ctrl-C and the like itself.
    const ProgressFn report = [&progress](uint64_t bytes_read) {
      CheckForSignal();
      progress.Update(bytes_read);
    };
    // The engine flushes the output before it returns, so a write failure belongs here.
    try {
      ConvertStream(context.settings, context.input, context.output, report, context.threads);
    } catch (const SignalExit&) {
      // Stopped from outside: the output is left as it was before the run.
      context.output.Abandon();
      throw;
    } catch (...) {
      // The conversion itself failed: the whole lines written before the failure are kept.
      context.output.CloseKeepingWholeLines();
      throw;
    }
    progress.Finish();
  }
  StepScope scope(step::kAfterConversion);
  context.input.Close();
  {
    // From the rename on, the output is the new one whatever comes: a signal before it leaves
    // the old contents (128 + n), one after it no longer changes the exit status.
    const platform::RunOutputCommit commit;
    context.output.Close();
  }
  if (!context.Headless()) ShowStatus(console, "   {   F i n i s h e d    }");
  QuitProgram(console, kExitSuccess);
}

}  // namespace colsift
