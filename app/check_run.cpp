/*
 * Checks a conversion without writing one: opens the report, lets CheckReport go through it with
 * the plan and prints the resulting summary lines. A plan already in the context is used again,
 * otherwise one is made from the settings.
 */
#include "app/check_run.h"

#include <cstdio>
#include <string>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "preview/check_text.h"
#include "preview/conversion_check.h"

namespace colsift {

void RunCheck(RunContext& context) {
  StepScope open_scope(step::kOpenInput);  // opening the input, as for the conversion
  platform::InputFile report = platform::InputFile::Open(
      context.input_override.value_or(FileNameToOpen(context.settings.input_file_name)));
  StepScope scope(step::kConversion);
  const SharedPlan plan = context.plan ? context.plan : MakeSharedPlan(context.settings);
  const CheckSummary summary = CheckReport(context.settings, plan, report);
  std::string text;
  for (const std::string& line : CheckReportLines(context.settings, summary)) text += line + "\n";
  // Standard output may be buffered, so a full disk can show only at the flush; without it the
  // check could lose text and still succeed.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw RunError(err::kDeviceIoError, "standard output");
  }
}

}  // namespace colsift
