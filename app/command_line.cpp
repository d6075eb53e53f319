#include "app/command_line.h"

#include <charconv>
#include <string_view>

#include "text/text_trim.h"

namespace colsift {
namespace {

// Upper-casing changes only the letters a to z; trimming removes only spaces.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The long options that take a value, in the forms --name=VALUE and --name VALUE.
enum class ValueOption { kParams, kInput, kOutput, kThreads, kEncoding };

// The largest count --threads accepts; the engine uses no more threads than it can keep busy.
constexpr size_t kMostThreadsAsked = 1024;

struct LongOptionParser {
  CommandLine& line;
  bool help = false;
  bool version = false;
  bool params_given = false;

  void Fail(std::string message) {
    if (line.usage_error.empty()) line.usage_error = std::move(message);
  }

  void SetValue(ValueOption option, std::string_view name, std::string value) {
    if (option == ValueOption::kThreads) {
      SetThreads(value);
      return;
    }
    if (option == ValueOption::kEncoding) {
      SetEncoding(value);
      return;
    }
    if (value.empty()) {
      Fail("option --" + std::string(name) + " needs a file name");
      return;
    }
    std::optional<std::string>* target = nullptr;
    switch (option) {
      case ValueOption::kParams:
        if (params_given) Fail("option --params given twice");
        params_given = true;
        line.parameter_file_name = std::move(value);
        return;
      case ValueOption::kInput: target = &line.input_override; break;
      case ValueOption::kOutput: target = &line.output_override; break;
      case ValueOption::kThreads:
      case ValueOption::kEncoding: return;
    }
    if (target->has_value()) Fail("option --" + std::string(name) + " given twice");
    *target = std::move(value);
  }

  void SetThreads(std::string_view value) {
    size_t count = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, count);
    if (value.empty() || error != std::errc{} || stop != end || count < 1 ||
        count > kMostThreadsAsked) {
      Fail("option --threads needs a number from 1 to " + std::to_string(kMostThreadsAsked));
      return;
    }
    if (line.threads != 0) Fail("option --threads given twice");
    line.threads = count;
  }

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
    const std::string& argument = arguments[i];
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos
                                                                            : equals - 2);
    static constexpr struct {
      std::string_view name;
      ValueOption option;
    } kValueOptions[] = {{"params", ValueOption::kParams},
                         {"input", ValueOption::kInput},
                         {"output", ValueOption::kOutput},
                         {"threads", ValueOption::kThreads},
                         {"encoding", ValueOption::kEncoding}};
    for (const auto& known : kValueOptions) {
      if (name != known.name) continue;
      if (equals != std::string::npos) {
        SetValue(known.option, known.name, argument.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
        SetValue(known.option, known.name, arguments[++i]);
      } else {
        Fail("option --" + name + (known.option == ValueOption::kThreads    ? " needs a number"
                                   : known.option == ValueOption::kEncoding ? " needs a name"
                                                                            : " needs a file name"));
      }
      return;
    }
    for (const OptionInfo& option : kOptionList) {
      if (name != option.long_option) continue;
      if (equals != std::string::npos) {
        Fail("option --" + name + " takes no value");
      } else {
        line.forced_options.*option.flag = true;
      }
      return;
    }
    if (equals != std::string::npos &&
        (name == "quiet" || name == "check" || name == "propose" || name == "mono" ||
         name == "quick" || name == "help" || name == "version")) {
      Fail("option --" + name + " takes no value");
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
  const std::string& text = line.legacy_text;
  if (text.find("$$Q") != std::string::npos) line.unattended = true;
  if (text.find("/M") != std::string::npos) line.force_mono = true;
  const size_t p = text.find("/P=");
  if (p == std::string::npos) return;
  line.unattended = true;
  line.batch_run = true;
  const size_t name_start = p + 3;
  const size_t slash = text.find('/', name_start);
  line.parameter_file_name =
      text.substr(name_start, slash == std::string::npos ? std::string::npos : slash - name_start);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  LongOptionParser options{line};
  std::string joined;
  bool first = true;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].starts_with("--")) {
      options.Take(arguments, i);
      continue;
    }
    if (!first) joined += ' ';
    joined += arguments[i];
    first = false;
  }
  line.legacy_text = TrimSpaces(UpperAscii(joined));
  ParseLegacyText(line);

  if (options.params_given) {
    if (line.batch_run) options.Fail("give the parameter file either as /P= or as --params");
    line.batch_run = true;
    line.unattended = true;
  }
  if ((line.input_override || line.output_override) && !line.batch_run) {
    options.Fail("--input and --output need a parameter file (--params=FILE)");
  }
  if ((line.forced_options.Any() || line.encoding) && !line.batch_run) {
    options.Fail("the conversion options need a parameter file (--params=FILE)");
  }

  if (line.check && !line.batch_run) {
    options.Fail("--check needs a parameter file (--params=FILE)");
  } else if (line.check && line.input_override == "-") {
    options.Fail("--check reads its input twice: name a file, not \"-\"");
  }

  if (line.propose && (!options.params_given || !line.input_override)) {
    options.Fail("--propose needs the report (--input=FILE) and a new parameter file "
                 "(--params=FILE)");
  } else if (line.propose && line.input_override == "-") {
    options.Fail("--propose reads its report by name: name a file, not \"-\"");
  } else if (line.propose && line.check) {
    options.Fail("give either --propose or --check");
  }

  if (options.help) {
    line.action = CommandLine::Action::kHelp;
  } else if (options.version) {
    line.action = CommandLine::Action::kVersion;
  } else if (!line.usage_error.empty()) {
    line.action = CommandLine::Action::kUsageError;
  }
  return line;
}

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
         "Exit status: 0 after a finished conversion or Esc, 1 after a failure, 2 for a\n"
         "usage error, 128+n when ended by signal n.\n";
}

std::string VersionText() { return std::string("colsift ") + COLSIFT_VERSION + "\n"; }

}  // namespace colsift
