#include "app/convert_file.h"

#include <unistd.h>

#include "app/conversion_progress.h"
#include "app/quit_program.h"
#include "convert/conversion_failure.h"
#include "engine/report_conversion.h"
#include "platform/run_error.h"
#include "platform/write_watched_sink.h"
#include "core/step_number.h"
#include "core/step_table.h"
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
    WriteWatchedSink output(context.output);
    try {
      // The plan the run made when it checked its patterns; a run that made none gets one here.
      const SharedPlan plan = context.plan ? context.plan : MakeSharedPlan(context.settings);
      ConvertStream(plan, context.input, output, report, context.threads);
    } catch (const SignalExit&) {
      // Stopped from outside: the output is left as it was before the run.
      context.output.Abandon();
      throw;
    } catch (...) {
      // Every failure of the conversion is decided here, whatever threw it and on whichever
      // thread: one RunError with the system's reason, never an abort.
      const RunError failure = ConversionFailure(std::current_exception());
      if (output.Failed()) {
        // The output took no more (a full disk, a file-size limit): the whole lines written
        // before it are kept.
        context.output.CloseKeepingWholeLines();
      } else {
        // Anything else (a read error, a group row that can't be cut, out of memory) leaves an
        // existing output as it was, and no temporary.
        context.output.Abandon();
      }
      throw failure;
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
