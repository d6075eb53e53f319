/*
 * Runs ParseCommandLine on argument lists and compares the returned CommandLine with what each
 * list should give. Legacy switches are looked for in one joined, upper-cased text, while long
 * options are read argument by argument and keep their values as typed. The tests cover both
 * styles alone and mixed, the options that need a parameter file, and the usage errors. No state
 * passes from one parse to the next.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace colsift {
namespace {

using Action = CommandLine::Action;

// One argument list and what it should give. The action has no field, because in these cases even
// unknown words such as "foo" must still give kRun.
struct LegacyCase {
  std::vector<std::string> arguments;
  bool unattended;
  bool batch_run;
  bool force_mono;
  std::string parameter_file_name;
};

TEST(CommandLineTest, LegacySwitchesFollowTheirRules) {
  // A parameter file implies batch_run and unattended, even with an empty name, while $$Q sets
  // unattended alone. The arguments "/P=X.PAR" and "/M" join to "/P=X.PAR /M"; taking out "/M"
  // leaves "X.PAR " with its blank. In "foo /P=a b" the text before the switch is dropped and the
  // name runs on over the blank to give "A B".
  const LegacyCase cases[] = {
      {{}, false, false, false, ""},
      {{"/p=payroll.par"}, true, true, false, "PAYROLL.PAR"},
      {{"/M/P=X.PAR"}, true, true, true, "X.PAR"},
      {{"/P=X.PAR/M"}, true, true, true, "X.PAR"},
      {{"/P=X.PAR", "/M"}, true, true, true, "X.PAR "},  // the blank before /M stays
      {{"/P="}, true, true, false, ""},
      {{"/P=/M"}, true, true, true, ""},
      {{"/P=A.PAR/P=B.PAR"}, true, true, false, "A.PAR"},  // only the first /P= counts
      {{"$$Q"}, true, false, false, ""},
      {{"$$q"}, true, false, false, ""},
      {{"/C"}, false, false, false, ""},
      {{"/MONO"}, false, false, true, ""},  // a word containing /M counts as /M
      {{"   /P=x.par   "}, true, true, false, "X.PAR"},  // trimmed before the rules apply
      {{"foo", "/P=a", "b"}, true, true, false, "A B"},  // joined by single blanks
      {{"x/p=a"}, true, true, false, "A"},  // switches need no blank in front
  };
  for (const LegacyCase& c : cases) {
    std::string shown;
    // The brackets keep argument borders visible in a failure message: [/P=X.PAR][/M] and
    // [/P=X.PAR/M] give different names.
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::kRun);
    EXPECT_EQ(line.unattended, c.unattended);
    EXPECT_EQ(line.batch_run, c.batch_run);
    EXPECT_EQ(line.force_mono, c.force_mono);
    EXPECT_EQ(line.parameter_file_name, c.parameter_file_name);
  }
}

TEST(CommandLineTest, LegacyTextIsJoinedUpperCasedAndTrimmed) {
  // The literal is split after \xe4 because "d" is a hex digit and would otherwise be read as part
  // of the escape. The byte 0xE4 must come through unchanged: upper-casing touches the ASCII
  // letters around it.
  EXPECT_EQ(ParseCommandLine({" ab", "c\xe4" "d "}).legacy_text, "AB C\xe4" "D");
  EXPECT_EQ(ParseCommandLine({"\tx"}).legacy_text, "\tX");  // only spaces are trimmed
}

// Unlike LegacyCase this holds an action. The two overrides are optional, so an option that wasn't
// given differs from one with an empty value.
struct LongCase {
  std::vector<std::string> arguments;
  Action action;
  std::string parameter_file_name;
  std::optional<std::string> input;
  std::optional<std::string> output;
};

TEST(CommandLineTest, LongOptionsKeepTheirCaseAndSlashes) {
  // Help wins over an unknown option before it. Naming the parameter file twice is an error,
  // whether by two --params or by --params with /P=, and so are --input, or --output with $$Q,
  // without a parameter file. "-" is an ordinary value here, not an option.
  const LongCase cases[] = {
      {{"--params=dir/Bank.par"}, Action::kRun, "dir/Bank.par", {}, {}},
      {{"--params", "dir/Bank.par"}, Action::kRun, "dir/Bank.par", {}, {}},
      {{"--params=p", "--input=In.txt", "--output", "o/Out.csv"}, Action::kRun, "p", "In.txt",
       "o/Out.csv"},
      {{"--params=p", "--input=-", "--output=-"}, Action::kRun, "p", "-", "-"},
      {{"/P=X", "--input=a"}, Action::kRun, "X", "a", {}},
      {{"--help"}, Action::kHelp, "", {}, {}},
      {{"--bogus", "--help"}, Action::kHelp, "", {}, {}},
      {{"--version"}, Action::kVersion, "", {}, {}},
      {{"--bogus"}, Action::kUsageError, "", {}, {}},
      {{"--", "a.txt"}, Action::kUsageError, "", {}, {}},
      {{"--params=A", "/P=B"}, Action::kUsageError, "B", {}, {}},
      {{"--params=A", "--params=B"}, Action::kUsageError, "B", {}, {}},
      {{"--input=a"}, Action::kUsageError, "", "a", {}},
      {{"--output=a", "$$Q"}, Action::kUsageError, "", {}, "a"},
      {{"--params"}, Action::kUsageError, "", {}, {}},
      {{"--params="}, Action::kUsageError, "", {}, {}},
      {{"--quiet=yes"}, Action::kUsageError, "", {}, {}},
  };
  for (const LongCase& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // A usage error must bring a text and a run must not; for help and version the text is left
    // unchecked.
    if (line.action == Action::kUsageError) {
      EXPECT_FALSE(line.usage_error.empty());
    }
    if (line.action == Action::kRun) {
      EXPECT_TRUE(line.usage_error.empty());
    }
    // Compared for usage errors too, so what the parser had stored by then is fixed as well:
    // "--params=A" with "--params=B" leaves "B", and a lone "--input=a" still leaves "a".
    EXPECT_EQ(line.parameter_file_name, c.parameter_file_name);
    EXPECT_EQ(line.input_override, c.input);
    EXPECT_EQ(line.output_override, c.output);
  }
}

TEST(CommandLineTest, LongOptionsStayOutOfTheLegacyText) {
  const CommandLine line = ParseCommandLine({"--params=/m/x.par", "$$q", "--quiet"});
  // Of the three arguments just "$$q" reaches the legacy text. So batch_run, expected below, has
  // to come from --params, as $$Q doesn't set it.
  EXPECT_EQ(line.legacy_text, "$$Q");
  EXPECT_FALSE(line.force_mono);  // the "/m" inside the value is no switch
  EXPECT_TRUE(line.batch_run);
  EXPECT_TRUE(line.unattended);
  EXPECT_TRUE(line.quiet);
}

TEST(CommandLineTest, FlagOptionsActLikeTheirLegacySwitches) {
  const CommandLine mono = ParseCommandLine({"--mono"});
  EXPECT_TRUE(mono.force_mono);
  EXPECT_FALSE(mono.unattended);
  const CommandLine quick = ParseCommandLine({"--quick"});
  // --quick matches $$Q: unattended, but no batch run, and therefore valid without a parameter
  // file.
  EXPECT_TRUE(quick.unattended);
  EXPECT_FALSE(quick.batch_run);
  // An output of "-" is enough for UsesStandardStreams; no --input is given here.
  EXPECT_TRUE(ParseCommandLine({"--params=p", "--output=-"}).UsesStandardStreams());
  EXPECT_FALSE(ParseCommandLine({"--params=p", "--output=o"}).UsesStandardStreams());
}

TEST(CommandLineTest, ConversionOptionsAreSwitchedOnForTheUnattendedRun) {
  struct Case {
    std::string argument;
    // A pointer to member lets one loop set and check a different flag for each option.
    bool ConversionOptions::*flag;
  };
  const Case cases[] = {{"--rfc4180", &ConversionOptions::quote_doubling},
                        {"--header", &ConversionOptions::header_line},
                        {"--group-levels", &ConversionOptions::group_levels},
                        {"--strip-formfeed", &ConversionOptions::strip_form_feeds},
                        {"--expand-tabs", &ConversionOptions::expand_tabs},
                        {"--signs", &ConversionOptions::signs}};
  // Collects the flags of the whole table, while every_option collects the matching arguments, for
  // the combined parse after the loop.
  ConversionOptions all;
  std::vector<std::string> every_option = {"/P=X.PAR"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // Starts from the defaults with one flag set, so the comparison fails both when the flag is
    // missing and when an option switches on another one as well.
    ConversionOptions expected;
    expected.*c.flag = true;
    all.*c.flag = true;
    every_option.push_back(c.argument);
    const CommandLine line = ParseCommandLine({"--params=x.par", c.argument});
    EXPECT_EQ(line.action, Action::kRun);
    EXPECT_EQ(line.forced_options, expected);
    EXPECT_EQ(line.legacy_text, "");

    EXPECT_EQ(ParseCommandLine({c.argument}).action, Action::kUsageError);  // no parameter file
    // These options are plain flags: even "=1" is refused rather than read as "on".
    EXPECT_EQ(ParseCommandLine({"--params=x.par", c.argument + "=1"}).action,
              Action::kUsageError);
  }
  // The parameter file comes from the legacy /P= here, which satisfies the conversion options as
  // well as --params does.
  const CommandLine line = ParseCommandLine(every_option);
  EXPECT_EQ(line.action, Action::kRun);
  EXPECT_EQ(line.forced_options, all);
  EXPECT_EQ(ParseCommandLine({"--params=x.par"}).forced_options, ConversionOptions{});
  EXPECT_EQ(ParseCommandLine({"--params=x.par", "--tabs"}).action, Action::kUsageError);
}

TEST(CommandLineTest, EncodingNamesTheCodePageOfTheUnattendedRun) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<CodePage> page;
  };
  // nullopt means that no encoding was asked for, which is not the same as asking for kBytes.
  // Names are matched without regard to case, as "CP850" shows, and the value may follow as a
  // separate argument.
  const Case cases[] = {
      {{"--params=x.par"}, std::nullopt},
      {{"--params=x.par", "--encoding=cp437"}, CodePage::kCp437},
      {{"--params=x.par", "--encoding", "CP850"}, CodePage::kCp850},
      {{"/P=X.PAR", "--encoding=cp1252"}, CodePage::kCp1252},
      {{"--params=x.par", "--encoding=latin1"}, CodePage::kLatin1},
      {{"--params=x.par", "--encoding=utf-8"}, CodePage::kUnicode},
      {{"--params=x.par", "--encoding=bytes"}, CodePage::kBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::kRun) << line.usage_error;
    EXPECT_EQ(line.encoding, c.page);
    // The encoding is stored apart from the conversion flags, so it must leave them at their
    // defaults.
    EXPECT_EQ(line.forced_options, ConversionOptions{});
    EXPECT_EQ(line.legacy_text.find("ENCODING"), std::string::npos);
  }
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--params=x.par", "--encoding=utf8"},
                                             {"--params=x.par", "--encoding="},
                                             {"--params=x.par", "--encoding"},
                                             {"--params=x.par", "--encoding=ebcdic"},
                                             {"--params=x.par", "--encoding=cp437",
                                              "--encoding=cp437"},
                                             {"--encoding=cp437"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, Action::kUsageError);
    EXPECT_FALSE(line.usage_error.empty());
  }
}

TEST(CommandLineTest, ThreadsTakeACountFromOneUp) {
  // 0 stands for "not given". It can't be confused with a request, since --threads=0 is refused
  // below.
  EXPECT_EQ(ParseCommandLine({"--params=x.par"}).threads, 0u);
  EXPECT_EQ(ParseCommandLine({"--params=x.par", "--threads=4"}).threads, 4u);
  EXPECT_EQ(ParseCommandLine({"--threads", "1", "/P=X.PAR"}).threads, 1u);
  // Unlike --encoding, a thread count is accepted without a parameter file and leaves the run
  // interactive.
  const CommandLine interactive = ParseCommandLine({"--threads=2"});
  EXPECT_EQ(interactive.action, Action::kRun);
  EXPECT_EQ(interactive.threads, 2u);
  EXPECT_EQ(interactive.legacy_text, "");
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--threads=0"},
                                             {"--threads="},
                                             {"--threads"},
                                             {"--threads=two"},
                                             {"--threads=-1"},
                                             {"--threads=+3"},
                                             {"--threads=3x"},
                                             {"--threads=1025"},
                                             {"--threads=99999999999999999999999"},
                                             {"--threads=2", "--threads=2"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, Action::kUsageError);
    // These lists name no parameter file, so the message has to mention --threads to show that the
    // count or the repetition was refused and not something else.
    EXPECT_NE(line.usage_error.find("--threads"), std::string::npos) << line.usage_error;
  }
}

}  // namespace
}  // namespace colsift
