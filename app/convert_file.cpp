#include "app/convert_file.h"

#include <unistd.h>

#include <cstdio>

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

int ConvertFile(RunContext& context) {
  Console& console = context.console;
  // Records that reached their line limit: the lines after each up to the next start were
  // dropped, so the description is likely wrong. The output stands, but the run says so.
  uint64_t records_cut = 0;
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
      records_cut = ConvertStream(plan, context.input, output, report, context.threads).records_cut;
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
  if (records_cut != 0) {
    if (context.Headless()) {
      std::fprintf(stderr,
                   "colsift: %llu record(s) reached the line limit of %d lines; the lines after "
                   "each up to the next record start were not written (--check lists them)\n",
                   static_cast<unsigned long long>(records_cut),
                   context.settings.records.line_limit);
    } else {
      ShowStatus(console, "   { Records Cut at the Line Limit: see the Check (F4) }");
    }
    return kExitFailure;
  }
  if (!context.Headless()) ShowStatus(console, "   {   F i n i s h e d    }");
  return kExitSuccess;
}

}  // namespace colsift
