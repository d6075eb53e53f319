#include "app/startup.h"

#include <new>
#include <optional>

#include <unistd.h>

#include "app/check_run.h"
#include "app/error_decision.h"
#include "batch/batch_run.h"
#include "app/convert_file.h"
#include "app/database_run.h"
#include "database/database_output.h"
#include "app/error_recovery.h"
#include "app/program.h"
#include "app/propose_run.h"
#include "app/record_patterns.h"
#include "app/quit_program.h"
#include "app/run_flow.h"
#include "app/run_pages.h"
#include "convert/conversion_failure.h"
#include "convert/conversion_plan.h"
#include "formats/row_values.h"
#include "patterns/line_patterns.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/colour_map.h"
#include "settings/format_record.h"
#include "screen/consoles.h"
#include "screen/display_detection.h"
#include "settings/parameter_file.h"

namespace colsift {
namespace {

// The display class, "C" or "M", asked of the BIOS this console stands for. An undetermined
// answer is tried as Hercules graphics; a failed trial is absorbed there and leaves colour.
std::string SettleAdapter(Console& console) {
  platform::EmulatedBios bios = BiosFor(console);
  return SettleAdapterCode(console, DetectAdapter(bios));
}

// Start-up's own stages, under step 0 (the sample screen sets its own numbers).
void ShowStartScreens(RunContext& context, const CommandLine& line,
                      const std::string& adapter_code) {
  StepScope scope(step::kStartUp);
  const DisplayChoice display = ChooseDisplay(adapter_code, line.force_mono ? "/M" : "");
  BuildColorMap(display.color_display);
  if (display.shadow_char != 0) SetShadowChar(display.shadow_char);
  if (context.Headless()) return;
  context.pages.ShowTitle(context.console);
  context.pages.ShowSample(context.console, context.unattended);
}

platform::InputFile OpenUnattendedInput(RunContext& context) {
  StepScope scope(step::kOpenInput);
  if (context.input_override == "-") return platform::InputFile::StandardInput();
  return platform::InputFile::Open(
      context.input_override.value_or(FileNameToOpen(context.settings.input_file_name)));
}

platform::OutputFile OpenUnattendedOutput(RunContext& context) {
  StepScope scope(step::kOpenOutput);
  if (context.output_override == "-") {
    // Standard output aimed at the parameter file would overwrite it; aimed at the input, the
    // open-file registry refuses it.
    if (platform::DescriptorIsFile(STDOUT_FILENO, ParameterFilePath(context.settings))) {
      throw RunError(err::kFileAlreadyOpen, "standard output is the parameter file");
    }
    context.output_is_standard_output = true;
    return platform::OutputFile::StandardOutput();
  }
  const std::string name =
      context.output_override.value_or(FileNameToOpen(context.settings.output_file_name));
  // The output replaces what the name holds: it must not be the parameter file this run was
  // loaded from (the input, standard input included, is refused by the open-file registry,
  // since it is open already).
  if (platform::NamesSameFile(name, ParameterFilePath(context.settings))) {
    throw RunError(err::kFileAlreadyOpen, "the output would overwrite the parameter file");
  }
  return platform::OutputFile::Create(name);
}

// Every input of a run of many with the loaded settings; each failure is written as the
// single run would write it.
int RunManyInputs(RunContext& context) {
  const batch::DescribeFailure describe = [&context](const batch::FailureFacts& failure) {
    ErrorFacts facts;
    facts.step = failure.step;
    facts.error_number = failure.error_number;
    facts.batch_run = true;
    facts.detail = failure.detail;
    facts.parameter_file_name = context.settings.parameter_file_name;
    facts.input_file_name = failure.input;
    facts.output_file_name = failure.output;
    return DecideRunError(facts).plain_line;
  };
  if (NamesDatabase(context.output_override) && !context.many->check) {
    // Rows into a table: the sink names the database without its password from here on.
    std::unique_ptr<batch::OutputSink> table = TableOutputSink(context);
    return batch::RunBatch(*context.many, database::SettingsForTable(context.settings),
                           ParameterFilePath(context.settings), describe, std::move(table));
  }
  return batch::RunBatch(*context.many, context.settings, ParameterFilePath(context.settings),
                         describe);
}

// Throws the structure error of a description whose first unusable format (FirstFormatError)
// names its table, row and setting: damaged in the parameter file, or not usable as typed.
void RefuseUnusableFormat(const ConversionSettings& settings) {
  const std::optional<FormatError> bad = FirstFormatError(settings);
  if (!bad) return;
  StepScope scope(step::kLoadRead);
  throw RunError(err::kIllegalFunctionCall, bad == settings.damaged_format
                                                ? DescribeDamagedFormat(*bad)
                                                : DescribeFormatError(*bad));
}

// With the patterns option a record start or continuation text that is no pattern is a
// description that can't be read, as a phrase that is none.
void RefuseRecordTextThatIsNoPattern(const ConversionSettings& settings) {
  const std::optional<PatternError> bad = RecordTextPatternError(settings);
  if (!bad) return;
  StepScope scope(step::kLoadRead);
  throw RunError(err::kIllegalFunctionCall, DescribePatternError(*bad));
}

}  // namespace

int RunUnattended(RunContext& context) {
  try {
    LoadParameterFile(context.settings);
    SwitchOnAlso(context.settings.options, context.forced_options);
    if (context.encoding) context.settings.options.code_page = *context.encoding;
    // A row format the run can't use, damaged in the file or no pattern, is a description
    // that can't be read, refused before anything is compiled or opened.
    RefuseUnusableFormat(context.settings);
    RefuseRecordTextThatIsNoPattern(context.settings);
    // The run's one plan, its patterns compiled before any file of the run is opened. A text
    // that is no pattern is a description that can't be read; a compile that fails on its own
    // is the conversion failing (step 700).
    PlanAttempt attempt = TryMakeSharedPlan(context.settings);
    if (attempt.error) {
      StepScope scope(step::kLoadRead);
      throw RunError(err::kIllegalFunctionCall, DescribePatternError(*attempt.error));
    }
    context.plan = std::move(attempt.plan);
    // A signal that came during a long compile is acted on before anything is opened.
    CheckForSignal();
    if (context.database.schema) PrintTableSchema(context);
    if (context.many) QuitProgram(context.console, RunManyInputs(context));
    if (NamesDatabase(context.output_override) && !context.check_run) ConvertIntoTable(context);
    if (context.check_run) {
      RunCheck(context);
      QuitProgram(context.console, kExitSuccess);
    }
    context.input = OpenUnattendedInput(context);
    context.output = OpenUnattendedOutput(context);
    const int status = ConvertFile(context);
    // The common end returns instead of throwing: a first exception costs a walk of the
    // unwind tables, a good part of the whole run of a small report.
    CloseScreen(context.console);
    return status;
  } catch (const RunError& error) {
    HandleRunError(context, error);
  } catch (const std::bad_alloc&) {
    HandleRunError(context, ConversionFailure(std::current_exception()));
  }
  // An unattended run never goes back to a prompt.
  QuitProgram(context.console, kExitFailure);
}

int StartProgram(RunContext& context, const CommandLine& line) {
  const std::string adapter_code = SettleAdapter(context.console);
  context.unattended = line.unattended;
  context.batch_run = line.batch_run;
  context.check_run = line.check;
  context.settings.parameter_file_name = line.parameter_file_name;
  context.input_override = line.input_override;
  context.output_override = line.output_override;
  context.forced_options = line.forced_options;
  context.encoding = line.encoding;
  context.database = line.database;
  context.threads = line.threads;
  if (line.many_inputs_run) context.many = line.many;
  try {
    ShowStartScreens(context, line, adapter_code);
  } catch (const RunError& error) {
    HandleRunError(context, error);
    QuitProgram(context.console, kExitFailure);
  }
  if (line.propose) RunProposal(context, line);
  if (context.batch_run) return RunUnattended(context);
  RunFlow(context, FlowState::kParameterPrompt);
}

int RunProgramWith(const CommandLine& line, Console& console, RunPages& pages) {
  RunContext context(console, pages);
  platform::ForgetRunOutputReplaced();
  try {
    return StartProgram(context, line);
  } catch (const ProgramExit& exit) {
    return exit.Status();
  } catch (const SignalExit& signal) {
    // 128 + n says the output was left as it was; once it is replaced the run has done its work.
    return platform::RunOutputReplaced() ? kExitSuccess : signal.ExitStatus();
  }
}

}  // namespace colsift
