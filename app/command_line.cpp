/*
 * Turns the program's arguments into one CommandLine and decides whether it asks for a run, help,
 * the version or a usage error. Long options are stored as they are met, while plain arguments are
 * set aside until it is known whether --params was given, because that decides if they are reports
 * or legacy text. Rules that tie options together are tested only after everything is stored, so
 * the order of the arguments doesn't matter to them. Parsing doesn't stop at a mistake: the first
 * message is kept and turned into the action at the end.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "text/text_trim.h"

namespace colsift {
namespace {

// Upper-casing changes only the letters a to z; trimming removes only spaces.
std::string UpperAscii(std::string text) {
  // Testing the range a to z directly leaves bytes above 127 in a file name unchanged, whatever
  // the locale.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The long options that take a value, in the forms --name=VALUE and --name VALUE.
enum class ValueOption { kParams, kInput, kOutput, kThreads, kEncoding, kInputsFrom, kOutputDir,
                         kSummary, kJobs };

// The largest count --threads accepts; the engine uses no more threads than it can keep busy.
constexpr size_t kMostThreadsAsked = 1024;

// Holds a reference to the CommandLine it fills, so that object must outlive the parser. The three
// flags live here because ParseCommandLine needs them only while parsing; params_given in
// particular tells --params from /P=, which line.batch_run can't do since both set it.
struct LongOptionParser {
  CommandLine& line;
  bool help = false;
  bool version = false;
  bool params_given = false;

  // Keeps the first message and drops later ones, so a mistake isn't hidden by the errors that
  // follow from it. Callers may go on after calling this.
  void Fail(std::string message) {
    if (line.usage_error.empty()) line.usage_error = std::move(message);
  }

  // Stores the value of one option. Counts and the encoding go to their own setters, which judge
  // the text themselves; what is left is a name, for which an empty value such as "--input=" is
  // refused.
  void SetValue(ValueOption option, std::string_view name, std::string value) {
    if (option == ValueOption::kThreads) {
      SetThreads(value);
      return;
    }
    if (option == ValueOption::kEncoding) {
      SetEncoding(value);
      return;
    }
    if (option == ValueOption::kJobs) {
      SetJobs(value);
      return;
    }
    if (value.empty()) {
      Fail("option --" + std::string(name) + " needs a file name");
      return;
    }
    std::optional<std::string>* target = nullptr;
    switch (option) {
      case ValueOption::kParams:
        // A repeat is recorded as an error, yet the new value is still stored. The stored value
        // then has no effect on a run, since a usage error keeps the action from staying kRun. The
        // other options given twice work the same way.
        if (params_given) Fail("option --params given twice");
        params_given = true;
        line.parameter_file_name = std::move(value);
        return;
      case ValueOption::kInput: target = &line.input_override; break;
      case ValueOption::kOutput: target = &line.output_override; break;
      case ValueOption::kInputsFrom: target = &line.many.inputs_from; break;
      case ValueOption::kOutputDir: target = &line.many.output_dir; break;
      case ValueOption::kSummary: target = &line.many.summary; break;
      // These were dealt with above. The cases keep the switch complete and return before target,
      // still null for them, could be dereferenced.
      case ValueOption::kThreads:
      case ValueOption::kEncoding:
      case ValueOption::kJobs: return;
    }
    if (target->has_value()) Fail("option --" + std::string(name) + " given twice");
    *target = std::move(value);
  }

  // Accepts the text only if from_chars reads it to its end: "8" gives 8, while "8x" stops early,
  // "-1" is no unsigned number and a number too large for size_t reports an error. The range test
  // then refuses 0 and 1025 but lets 1024 through.
  void SetThreads(std::string_view value) {
    size_t count = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, count);
    if (value.empty() || error != std::errc{} || stop != end || count < 1 ||
        count > kMostThreadsAsked) {
      Fail("option --threads needs a number from 1 to " + std::to_string(kMostThreadsAsked));
      return;
    }
    // 0 means "not given", which is unambiguous because an accepted count is at least 1.
    if (line.threads != 0) Fail("option --threads given twice");
    line.threads = count;
  }

  // Reads the count by the same rules as SetThreads. A count stored here also makes
  // ParseCommandLine treat the run as one of many inputs, even with a single report.
  void SetJobs(std::string_view value) {
    size_t count = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, count);
    if (value.empty() || error != std::errc{} || stop != end || count < 1 ||
        count > kMostThreadsAsked) {
      Fail("option --jobs needs a number from 1 to " + std::to_string(kMostThreadsAsked));
      return;
    }
    if (line.many.jobs != 0) Fail("option --jobs given twice");
    line.many.jobs = count;
  }

  // An unknown name leaves line.encoding unset. Being an optional, it keeps "not given" apart from
  // every page that can be asked for.
  void SetEncoding(std::string_view value) {
    const std::optional<CodePage> page = CodePageFromName(value);
    if (!page) {
      Fail("option --encoding needs one of bytes, cp437, cp850, cp1252, latin1, utf-8");
      return;
    }
    if (line.encoding) Fail("option --encoding given twice");
    line.encoding = page;
  }

  // Handles arguments[i], a long option; may consume the next argument as its value.
  void Take(const std::vector<std::string>& arguments, size_t& i) {
    // The database options are tried first. A true result means the argument was one of them, even
    // if its value was wrong, and i may already have moved on to that value.
    if (std::string error; TakeDatabaseOption(arguments, i, line.database, error)) {
      if (!error.empty()) Fail(error);
      return;
    }
    const std::string& argument = arguments[i];
    const size_t equals = argument.find('=');
    // Cuts at the first "=" only, so a value may hold more of them: in "--input=a=b" equals is 7,
    // the name is the 5 characters "input" and the value is "a=b".
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos
                                                                            : equals - 2);
    static constexpr struct {
      std::string_view name;
      ValueOption option;
    } kValueOptions[] = {{"params", ValueOption::kParams},
                         {"input", ValueOption::kInput},
                         {"output", ValueOption::kOutput},
                         {"threads", ValueOption::kThreads},
                         {"encoding", ValueOption::kEncoding},
                         {"inputs-from", ValueOption::kInputsFrom},
                         {"output-dir", ValueOption::kOutputDir},
                         {"summary", ValueOption::kSummary},
                         {"jobs", ValueOption::kJobs}};
    // The loop compares whole names, so abbreviations such as "--out" are not accepted.
    for (const auto& known : kValueOptions) {
      if (name != known.name) continue;
      if (equals != std::string::npos) {
        SetValue(known.option, known.name, argument.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
        // Advancing i here makes the caller's loop skip the value. The next argument is taken
        // whatever it looks like, so "--input --check" names a file called "--check".
        SetValue(known.option, known.name, arguments[++i]);
      } else {
        Fail("option --" + name + (known.option == ValueOption::kThreads ||
                                           known.option == ValueOption::kJobs
                                       ? " needs a number"
                                   : known.option == ValueOption::kEncoding ? " needs a name"
                                                                            : " needs a file name"));
      }
      return;
    }
    // Each entry carries a pointer to its member of ConversionOptions, so an option added to
    // kOptionList is accepted here with no further code. Such options can only be switched on, not
    // off.
    for (const OptionInfo& option : kOptionList) {
      if (name != option.long_option) continue;
      if (equals != std::string::npos) {
        Fail("option --" + name + " takes no value");
      } else {
        line.forced_options.*option.flag = true;
      }
      return;
    }
    // Names the switches that must not carry a value. One that has a branch below but is left out
    // of this list would be switched on by "--name=no". An unknown name with a value falls through
    // to the last branch instead.
    if (equals != std::string::npos &&
        (name == "quiet" || name == "check" || name == "propose" || name == "mono" ||
         name == "quick" || name == "help" || name == "version")) {
      Fail("option --" + name + " takes no value");
    } else if (name == "keep-going" || name == "source-columns") {
      if (equals != std::string::npos) {
        Fail("option --" + name + " takes no value");
      } else {
        (name == "keep-going" ? line.many.keep_going : line.many.source_columns) = true;
      }
    } else if (name == "quiet") {
      line.quiet = true;
    } else if (name == "check") {
      line.check = true;
    } else if (name == "propose") {
      line.propose = true;
    } else if (name == "mono") {
      line.force_mono = true;
    } else if (name == "quick") {
      line.unattended = true;
    } else if (name == "help") {
      help = true;
    } else if (name == "version") {
      version = true;
    } else {
      Fail("unknown option " + argument);
    }
  }
};

// The legacy switches of the joined, upper-cased text.
void ParseLegacyText(CommandLine& line) {
  // The switches are searched for anywhere in the text, so they count even when joined to
  // something else: "/P=RUN.PAR/M" sets both the parameter file and the monochrome palette.
  const std::string& text = line.legacy_text;
  if (text.find("$$Q") != std::string::npos) line.unattended = true;
  if (text.find("/M") != std::string::npos) line.force_mono = true;
  const size_t p = text.find("/P=");
  if (p == std::string::npos) return;
  line.unattended = true;
  line.batch_run = true;
  // The name runs from behind "/P=" to the next slash, or to the end of the text, blanks included.
  // In "/P=RUN.PAR/M" it starts at 3, the slash is at 10, and the 7 characters between are
  // "RUN.PAR".
  const size_t name_start = p + 3;
  const size_t slash = text.find('/', name_start);
  line.parameter_file_name =
      text.substr(name_start, slash == std::string::npos ? std::string::npos : slash - name_start);
}

}  // namespace

// Works in four steps whose order matters: sort the arguments, parse the legacy text, test the
// combinations, choose the action. The tests read fields set by the steps before them, batch_run
// above all, so a new option should be stored before the first test.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  LongOptionParser options{line};
  std::vector<std::string> plain;  // the arguments that are no long option
  bool options_ended = false;      // after "--" every argument is an input
  for (size_t i = 0; i < arguments.size(); ++i) {
    // Only the first "--" ends the options; a second one is taken as an input of that name.
    if (!options_ended && arguments[i] == "--") {
      options_ended = true;
    } else if (!options_ended && arguments[i].starts_with("--")) {
      options.Take(arguments, i);
    } else if (options_ended) {
      line.many.inputs.push_back(arguments[i]);
    } else {
      plain.push_back(arguments[i]);
    }
  }
  // With --params the plain arguments are the inputs, but for the legacy switches on their
  // own, so that a name holding "/M" or "$$Q" stays a name.
  std::string joined;
  // With --params an argument counts as a switch only if it is exactly "$$Q" or "/M", or starts
  // with "/P=", in either case of letters. So "/m" is a switch, while "/mnt/a.txt" is a report and
  // keeps its spelling.
  for (std::string& argument : plain) {
    const std::string upper = UpperAscii(argument);
    if (options.params_given && upper != "$$Q" && upper != "/M" && !upper.starts_with("/P=")) {
      line.many.inputs.push_back(std::move(argument));
      continue;
    }
    if (!joined.empty()) joined += ' ';
    joined += argument;
  }
  line.legacy_text = TrimSpaces(UpperAscii(joined));
  ParseLegacyText(line);

  // Up to here batch_run can have been set only by /P=, so finding it set means both forms were
  // given. Setting it before this test would refuse every --params.
  if (options.params_given) {
    if (line.batch_run) options.Fail("give the parameter file either as /P= or as --params");
    line.batch_run = true;
    line.unattended = true;
  }
  // A reference, not a copy: the input added to line.many further down is seen by the later test
  // for "-" too.
  const batch::BatchRequest& many = line.many;
  // Any one of these makes it a run of many inputs. An --output counts only when it holds a "{",
  // so "{name}.csv" does and "rows.csv" doesn't.
  line.many_inputs_run = !many.inputs.empty() || many.inputs_from || many.output_dir ||
                         many.summary || many.source_columns || many.jobs != 0 ||
                         many.keep_going ||
                         (line.output_override &&
                          line.output_override->find('{') != std::string::npos);
  if (line.many_inputs_run) {
    if (!options.params_given) {
      options.Fail("input files and the options of many inputs need --params=FILE");
    } else if (line.input_override && (!many.inputs.empty() || many.inputs_from)) {
      options.Fail("give the inputs either as --input or as FILE...");
    } else if (many.output_dir && line.output_override) {
      options.Fail("give either --output or --output-dir");
    } else if (many.summary == "-" && line.output_override == "-" && !line.check) {
      // Rows and summary would be mixed on one stream. With --check no rows are written, so the
      // pair is allowed.
      options.Fail("--summary=- needs the rows elsewhere than standard output");
    }
    // From here on --input is just another entry in the list. This has to follow the test above,
    // which tells --input from the listed reports by whether the list is empty.
    if (line.input_override) line.many.inputs.push_back(*line.input_override);
    line.many.output = line.output_override;
    line.many.threads = line.threads;
    line.many.check = line.check;
    line.many.show_progress = !line.quiet;
  }
  if ((line.input_override || line.output_override) && !line.batch_run) {
    options.Fail("--input and --output need a parameter file (--params=FILE)");
  }
  if ((line.forced_options.Any() || line.encoding) && !line.batch_run) {
    options.Fail("the conversion options need a parameter file (--params=FILE)");
  }

  // Standard input can't be read a second time, so "-" is refused both as --input and among the
  // listed reports. --inputs-from=- passes this test, since that stream holds names and not a
  // report.
  if (line.check && !line.batch_run) {
    options.Fail("--check needs a parameter file (--params=FILE)");
  } else if (line.check && (line.input_override == "-" ||
                             std::find(many.inputs.begin(), many.inputs.end(), "-") !=
                                 many.inputs.end())) {
    options.Fail("--check reads its input twice: name a file, not \"-\"");
  }

  // Asks for params_given rather than batch_run, so /P= isn't enough here: the name of the new
  // file must come from --params, which keeps its letters as typed.
  if (line.propose && (!options.params_given || !line.input_override)) {
    options.Fail("--propose needs the report (--input=FILE) and a new parameter file "
                 "(--params=FILE)");
  } else if (line.propose && line.input_override == "-") {
    options.Fail("--propose reads its report by name: name a file, not \"-\"");
  } else if (line.propose && line.check) {
    options.Fail("give either --propose or --check");
  }

  if (const std::string error = DatabaseUsageError(line.database, line.output_override,
                                                   line.batch_run, line.check);
      !error.empty()) {
    options.Fail(error);
  }

  // Help and version win over mistakes, so "--help --nonsense" still prints the help. With none of
  // the three the action stays kRun.
  if (options.help) {
    line.action = CommandLine::Action::kHelp;
  } else if (options.version) {
    line.action = CommandLine::Action::kVersion;
  } else if (!line.usage_error.empty()) {
    line.action = CommandLine::Action::kUsageError;
  }
  return line;
}

// Written by hand and not built from the option tables, so a new or changed option needs its line
// here as well.
std::string UsageText() {
  return "Usage: colsift [--params=FILE [--input=FILE] [--output=FILE] [OPTION...]] [--quiet]\n"
         "               [--mono] [--quick] [/P=FILE [OPTION...]] [/M] [$$Q]\n"
         "\n"
         "Turns a printed report saved as a text file into a comma-delimited file.\n"
         "Without a parameter file, colsift asks for one on the screen and walks through\n"
         "the exclusion list, the group id table and the field table before converting.\n"
         "On the pages F1 shows help, F2 a preview of the report (Space there marks a\n"
         "field's columns, F4 checks the conversion) and F3 the conversion options;\n"
         "Esc ends the run without saving. colsift(1) has the keys of every page.\n"
         "\n"
         "  --params=FILE   convert unattended with the settings of parameter file FILE\n"
         "  /P=FILE         the same (the name is upper-cased and ends at the next \"/\")\n"
         "  --input=FILE    read this report instead of the one named in the parameter\n"
         "                  file; \"-\" reads standard input\n"
         "  --output=FILE   write this file instead of the one named in the parameter\n"
         "                  file; \"-\" writes standard output\n"
         "\n"
         "Many reports in one run: colsift --params=FILE [OPTION...] REPORT...\n"
         "  --output-dir=DIR     each report's rows in DIR/NAME.csv (DIR made if missing)\n"
         "  --output=TEMPLATE    each report's rows in TEMPLATE, where {name} is the\n"
         "                       report's name without extension, {base} with it, {ext}\n"
         "                       the extension, {dir} its directory, {n} its number\n"
         "  --output=-           every report's rows on standard output, in input order\n"
         "  --inputs-from=LIST   the reports named in LIST, one a line (\"-\": stdin)\n"
         "  --jobs=N             convert N reports at once (default: the cores)\n"
         "  --keep-going         after a failure convert the rest (default: start no more)\n"
         "  --summary=FILE       one JSON line a report and one of totals (\"-\": stdout)\n"
         "  --source-columns     each row starts with the report's name and line number\n"
         "\n"
         "Straight into a database table (created when missing, one transaction a report):\n"
         "  --output=sqlite:FILE          the rows into a table of SQLite database FILE\n"
         "  --output=postgresql:CONNINFO  the rows into a PostgreSQL table; CONNINFO is a\n"
         "                                libpq connection string or URI (password never shown)\n"
         "  --table=NAME                  the table (letters, digits, _; default: the\n"
         "                                parameter file's name in lower case)\n"
         "  --replace-table               empty the table first\n"
         "  --single-transaction          all reports' rows in one transaction, or none\n"
         "  --schema=sqlite|postgresql    print the CREATE TABLE and convert nothing\n"
         "\n"
         "Conversion options, switched on for this run whatever the parameter file holds:\n"
         "  --rfc4180         write a double quote inside a text value twice\n"
         "  --header          start the output with a line of column names\n"
         "  --group-levels    a group id line empties the group ids of the rows below\n"
         "  --strip-formfeed  drop form feeds at the start of lines\n"
         "  --expand-tabs     expand tabs to stops every 8 columns before cutting\n"
         "  --signs           read 12-, 12CR and (12) in numeric fields as -12\n"
         "  --patterns        phrases and group id texts are regular expressions;\n"
         "                    a phrase starting with ! drops the lines that don't match\n"
         "  --group-data      a group id line is also a data line\n"
         "  --fill-down       a blank or ditto field takes the value of the line above\n"
         "  --empty-numbers   write a numeric value with no digit as nothing, not 0\n"
         "  --words           Start and Length count words instead of columns\n"
         "  --encoding=NAME   read the report in this code page and write UTF-8: cp437,\n"
         "                    cp850, cp1252, latin1 or utf-8 (UTF-16 too, by its\n"
         "                    byte-order mark); bytes converts the bytes as they are\n"
         "\n"
         "  --check         print a check of the conversion (lines read, blank, excluded,\n"
         "                  group id lines, written, suspect values); no output is written\n"
         "  --propose       with --input=REPORT and --params=NEW.PAR: write a new\n"
         "                  parameter file holding a description proposed from the\n"
         "                  report, and print it with the reasons; nothing is converted\n"
         "  --quiet         draw no screen, even in a terminal (for batch loops)\n"
         "  --threads=N     convert a report file on N threads (1: on one); by default\n"
         "                  on the cores the program may use, for files of 16 MiB or more\n"
         "  --mono, /M      use the monochrome palette\n"
         "  --quick, $$Q    play the sample screen without pauses\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n"
         "Exit status: 0 after a finished conversion or Esc (every report converted),\n"
         "1 after a failure (of any report), 2 for a usage error, 128+n when ended by\n"
         "signal n.\n";
}

std::string VersionText() { return std::string("colsift ") + COLSIFT_VERSION + "\n"; }

}  // namespace colsift
