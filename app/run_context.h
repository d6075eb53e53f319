#pragma once

#include <optional>
#include <string>

#include "app/database_options.h"
#include "batch/batch_request.h"
#include "convert/conversion_plan.h"
#include "platform/files.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "settings/conversion_settings.h"

namespace colsift {

class RunPages;

// Everything one run holds, from start-up to the end of the program. The open files close by
// themselves when the run unwinds, whichever way it ends.
struct RunContext {
  RunContext(Console& console_in, RunPages& pages_in) : console(console_in), pages(pages_in) {}

  Console& console;
  RunPages& pages;
  ConversionSettings settings;
  // The run's conversion plan, made of `settings` when the run goes on to convert (the patterns
  // checked before any file of the run is opened) and handed to the conversion or the check.
  SharedPlan plan;

  bool unattended = false;  // no pauses in the sample screen
  bool batch_run = false;   // the unattended conversion
  bool check_run = false;   // --check: the unattended run only reports what it would do
  // Names given by --input / --output for the unattended run ("-": standard input / output).
  std::optional<std::string> input_override;
  std::optional<std::string> output_override;
  // Options switched on for the unattended run over what the parameter file holds.
  ConversionOptions forced_options;
  std::optional<CodePage> encoding;  // --encoding: the code page over the file's
  DatabaseOptions database;  // --schema, --table, ...: a table as the output
  size_t threads = 0;  // --threads: the conversion's thread count, 0 to let it choose
  // A run of many inputs (FILE..., --output-dir, --summary, ...): what it is asked to do.
  std::optional<batch::BatchRequest> many;

  int file_role = 1;      // 1 while the input name is asked, 2 for the output name
  int table = 0;          // the table page shown: kGroupIdTable or kFieldTable
  std::string name_buffer;  // the name last typed at a prompt
  KeyResult last_key = kNoKey;

  platform::InputFile input;
  platform::OutputFile output;
  bool output_is_standard_output = false;

  bool Headless() const { return console.IsHeadless(); }
};

// A file name without its trailing blanks, as it is opened.
std::string FileNameToOpen(const std::string& name);

}  // namespace colsift
