#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/database_options.h"
#include "batch/batch_request.h"
#include "settings/conversion_options.h"

namespace colsift {

// What the command line asks for. The long options ("--...") are taken out first; the other
// arguments form the legacy text, whose switches "$$Q", "/M" and "/P=" are found anywhere in it.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string usage_error;  // what was wrong, for kUsageError

  // The non-option arguments joined by single blanks, upper-cased and trimmed.
  std::string legacy_text;
  bool unattended = false;  // "$$Q", "/P=", --quick or --params: no pauses in the sample screen
  bool batch_run = false;   // "/P=" or --params: the unattended conversion
  bool force_mono = false;  // "/M" or --mono
  // The name after "/P=" exactly as it stands in the legacy text (upper case, blanks kept), or
  // the value of --params as given.
  std::string parameter_file_name;
  // --input / --output: replace the names stored in the parameter file; "-" is standard
  // input or output.
  std::optional<std::string> input_override;
  std::optional<std::string> output_override;
  // --check: print what the conversion would do, without opening or emptying the output.
  bool check = false;
  // --propose: write a new parameter file (the --params name) holding a description proposed
  // from the report that --input names, and print it; nothing is converted.
  bool propose = false;
  bool quiet = false;  // --quiet: headless even in a terminal
  // --threads=N: convert on N threads (1: on one); 0 lets the program choose.
  size_t threads = 0;
  // --rfc4180, --header, --group-levels, --strip-formfeed, --expand-tabs, --signs: options
  // switched on for the unattended run, whatever the parameter file holds.
  ConversionOptions forced_options;
  // --encoding=NAME: the report's code page for the unattended run, over the file's.
  std::optional<CodePage> encoding;
  // --schema, --table, --replace-table, --single-transaction.
  DatabaseOptions database;

  // A run of many inputs: FILE... after --params (with --params every argument that is not
  // a legacy switch is an input), --inputs-from, --output-dir, --summary, --source-columns,
  // --jobs, --keep-going, or an --output template; `many` holds them.
  bool many_inputs_run = false;
  batch::BatchRequest many;

  // A run that uses standard input or output must not draw on the terminal.
  bool UsesStandardStreams() const {
    return input_override == "-" || output_override == "-" || many.summary == "-" ||
           many.inputs_from == "-";
  }
};

// Parses the arguments that follow the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help, and of --version.
std::string UsageText();
std::string VersionText();

}  // namespace colsift
