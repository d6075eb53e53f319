// The built program run headless (no terminal on either end) on real files: exit statuses,
// the one line on standard error, pipes.
#include <gtest/gtest.h>

#include "settings/parameter_file.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) { return colsift::testing::ReadFileBytes(path); }

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before a program started next can read them. Binary mode keeps "\r\n" as written.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The three rows expected from the unchanged example. Tests that alter only how the program is
// called, or how its parameter file is named, compare with this same text.
const std::string kDirlistCsv =
    "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"1-19-90\",\"LOADFONT\",\"EXE\",36233\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"4-25-90\",\"FPHRNEW\",\"3\",22925\r\n";

using Outcome = colsift::testing::ProgramOutcome;

// Gives each test its own directory holding only the example's description and report, so files
// one test writes or damages are not there for the next. Run starts the program in that directory,
// which is why the tests can pass bare file names and then look up the results under dir_.
class ProgramBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    colsift::testing::CopyExampleFiles(dir_, {"DIRLIST.PAR", "DIRLIST.TXT"});
  }

  // Runs the program in the test directory with standard input from `input` (a file there, or
  // /dev/null) and standard output and error to files: never a terminal.
  Outcome Run(const std::vector<std::string>& arguments, const std::string& input = "/dev/null") {
    return colsift::testing::RunProgram(dir_, arguments, input);
  }

  // Must stay declared before dir_, which is initialised from it; members are initialised in the
  // order of their declaration.
  colsift::testing::TempDirectory temp_;
  const fs::path dir_ = temp_.path();
};

// The command line names neither input nor output, so both come from the parameter file.
TEST_F(ProgramBinaryTest, WorkedExampleConvertsSilently) {
  const Outcome outcome = Run({"/P=DIRLIST.PAR"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(ReadFile(dir_ / "DIRLIST.CSV"), kDirlistCsv);
}

// After the rename only the lower-case bank.par exists, so looking for BANK.PAR alone would fail
// where file names are case-sensitive. The output is still DIRLIST.CSV, because that name is
// stored inside the parameter file and does not follow the file's own name.
TEST_F(ProgramBinaryTest, UpperCasedParameterNameFindsTheFileIgnoringCase) {
  fs::rename(dir_ / "DIRLIST.PAR", dir_ / "bank.par");
  const Outcome outcome = Run({"/p=bank.par", "/M"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(dir_ / "DIRLIST.CSV"), kDirlistCsv);
}

TEST_F(ProgramBinaryTest, PipeFromStandardInputToStandardOutput) {
  const Outcome outcome =
      Run({"--params=DIRLIST.PAR", "--input=-", "--output=-"}, (dir_ / "DIRLIST.TXT").string());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, kDirlistCsv);
  // The dash replaces the output name stored in the description, so no file of that name may
  // appear.
  EXPECT_FALSE(fs::exists(dir_ / "DIRLIST.CSV"));
}

TEST_F(ProgramBinaryTest, EachUnattendedFailureWritesOneLineAndFails) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // The cases fail at different stages: finding the parameter file, opening the source, opening
  // the output, and writing. /dev/full opens without trouble and refuses only the write, so its
  // message carries an error and a step instead of a file name.
  const Case cases[] = {
      {{"/P=NOPE.PAR"}, "colsift: cannot find parameter file NOPE.PAR (No such file or directory)\n"},
      {{"/P="}, "colsift: cannot find parameter file (no name) (invalid file name)\n"},
      {{"--params=.", "--quiet"}, "colsift: cannot find parameter file . (Is a directory)\n"},
      {{"/P=DIRLIST.PAR", "--input=NOPE.TXT"},
       "colsift: cannot find source: NOPE.TXT (No such file or directory)\n"},
      {{"/P=DIRLIST.PAR", "--input=."}, "colsift: cannot find source: . (Is a directory)\n"},
      {{"/P=DIRLIST.PAR", "--output=nodir/OUT.CSV"},
       "colsift: illegal out designator: nodir/OUT.CSV (No such file or directory)\n"},
      {{"/P=DIRLIST.PAR", "--output=DIRLIST.TXT"},
       "colsift: illegal out designator: DIRLIST.TXT (the file is already open in this run)\n"},
      {{"/P=DIRLIST.PAR", "--output=/dev/full"},
       "colsift: error 61 at step 700 (No space left on device)\n"},
  };
  // Kept from before the first run and compared after each one: the case that names the report as
  // its own output would otherwise be able to empty it unnoticed.
  const std::string report = ReadFile(dir_ / "DIRLIST.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.line);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadFile(dir_ / "DIRLIST.TXT"), report);
  }
}

TEST_F(ProgramBinaryTest, ATextThatIsNoPatternFailsBeforeAnyFileIsTouched) {
  colsift::ConversionSettings settings;
  settings.parameter_file_name = (dir_ / "DIRLIST.PAR").string();
  colsift::LoadParameterFile(settings);
  // As a plain phrase this is just four characters to look for; as a pattern it opens a group that
  // is never closed.
  settings.exclusions.Phrase(2) = "(DIR";
  settings.output_file_name = "OUT.CSV";
  // The name is changed between load and save because SaveParameterFile writes to the name in the
  // settings; left alone, it would overwrite the example.
  settings.parameter_file_name = (dir_ / "BAD.PAR").string();
  colsift::SaveParameterFile(settings);
  WriteFile(dir_ / "OUT.CSV", "kept\r\n");
  // Plain phrases as they are; read as patterns, from the command line or the file, refused.
  EXPECT_EQ(Run({"--params=BAD.PAR", "--output=-"}).status, 0);
  // BAD2.PAR carries the option in the file itself, while BAD.PAR needs --patterns on the command
  // line. Both ways of switching patterns on must lead to the same refusal.
  settings.options.patterns = true;
  settings.parameter_file_name = (dir_ / "BAD2.PAR").string();
  colsift::SaveParameterFile(settings);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--params=BAD.PAR", "--patterns"},
        std::vector<std::string>{"--params=BAD2.PAR"}}) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 1);
    // substr(9) drops "--params=", which is nine characters long, and leaves the file name that
    // the message repeats.
    EXPECT_EQ(outcome.err, "colsift: parameter file structure error: " +
                               arguments[0].substr(9) + " (exclusion phrase 2: missing ))\n");
    EXPECT_EQ(ReadFile(dir_ / "OUT.CSV"), "kept\r\n");
  }
}

// The names in a directory but the files the run's streams go to, so that a run can be seen
// to leave no temporary behind.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != ".stdout" && name != ".stderr") names.push_back(name);
  }
  // The directory is read in no fixed order; sorted, two lists can be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

// A record start or continuation text read as a pattern is refused as a phrase is, and a
// damaged setting of the records is named as "records".
TEST_F(ProgramBinaryTest, ARecordTextThatIsNoPatternFailsBeforeAnyFileIsTouched) {
  colsift::ConversionSettings settings;
  settings.parameter_file_name = (dir_ / "DIRLIST.PAR").string();
  colsift::LoadParameterFile(settings);
  settings.output_file_name = "OUT.CSV";
  // Writes the settings as they stand at the call, so each file also holds whatever was changed
  // for the one before it.
  const auto save = [&](const std::string& name) {
    settings.parameter_file_name = (dir_ / name).string();
    colsift::SaveParameterFile(settings);
  };
  settings.records.start_text = "(DIR";
  save("START.PAR");
  // The start text is made valid again, so that in MARKED.PAR the unclosed class in the
  // continuation text is the only pattern to refuse.
  settings.records.start_text = "DIR";
  settings.records.continuation = colsift::ContinuationRule::kMarked;
  settings.records.continuation_text = "[a-";
  save("MARKED.PAR");
  WriteFile(dir_ / "OUT.CSV", "kept\r\n");
  std::string limit = ReadFile(dir_ / "MARKED.PAR");
  // The second record starts at byte 1600 and its line limit fills four bytes from offset 77, so
  // bytes 1677 to 1680 are replaced. The new text is four long as well, which keeps everything
  // after it in place.
  limit.replace(1600 + 77, 4, "   1");
  WriteFile(dir_ / "LIMIT.PAR", limit);

  struct Case {
    std::vector<std::string> arguments;
    std::string detail;
  };
  // LIMIT.PAR is run without --patterns: its "[a-" is then plain text, and the line limit is what
  // gets refused. START.PAR is tried with --check too, which must report the same detail.
  const Case cases[] = {
      {{"--params=START.PAR", "--patterns"}, "record start: missing )"},
      {{"--params=START.PAR", "--patterns", "--check"}, "record start: missing )"},
      {{"--params=MARKED.PAR", "--patterns"}, "continuation: missing ]"},
      {{"--params=LIMIT.PAR"}, "records: the line limit \"   1\" in the parameter file is no setting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "colsift: parameter file structure error: " +
                               c.arguments[0].substr(9) + " (" + c.detail + ")\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadFile(dir_ / "OUT.CSV"), "kept\r\n");
  }
}

// A record that reaches its line limit is written as it stands and the lines after it up to
// the next start are dropped: the output is finished, but the run fails and says why, so a
// cron job never takes a description that swallows lines for a good one.
TEST_F(ProgramBinaryTest, ARecordCutAtItsLineLimitFailsTheRunAfterWritingTheOutput) {
  // Two records: R1 has four lines, R2 has two. Only R1 can run into a limit of 3, which makes the
  // count in the message 1.
  WriteFile(dir_ / "R.TXT", "R1\r\n  a\r\n  b\r\n  c\r\nR2\r\n  d\r\n");
  colsift::ConversionSettings settings;
  settings.input_file_name = "R.TXT";
  settings.output_file_name = "R.CSV";
  colsift::TableRow& field = settings.FieldTable().Row(1);
  // The assignment replaces the whole row, its format included, so the line choice has to be set
  // after it.
  field = colsift::TableRow("", 1, 9, colsift::kTypeNone);
  field.format.line_choice = colsift::LineChoice::kJoinedFrom;
  settings.records.start_text = "R";
  settings.parameter_file_name = (dir_ / "R.PAR").string();
  // Saves the description again under the same name with another limit, then converts. The second
  // call therefore replaces both R.PAR and R.CSV.
  const auto run = [&](int limit) {
    settings.records.line_limit = limit;
    colsift::SaveParameterFile(settings);
    return Run({"--params=R.PAR"});
  };
  Outcome outcome = run(3);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "colsift: 1 record(s) reached the line limit of 3 lines; the lines after each up to "
            "the next record start were not written (--check lists them)\n");
  // R1 keeps its first three lines, joined by single blanks, and loses "c"; R2 comes out whole, so
  // the cut ends at the next record start.
  EXPECT_EQ(ReadFile(dir_ / "R.CSV"), "R1 a b\r\nR2 d\r\n");
  // R1 has exactly four lines, and a limit of 4 lets it pass with status 0: the run fails only
  // when a line is left over beyond the limit.
  outcome = run(4);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(ReadFile(dir_ / "R.CSV"), "R1 a b c\r\nR2 d\r\n");
}

TEST_F(ProgramBinaryTest, ADamagedFormatIsRefusedBeforeAnyFileIsTouched) {
  // The example with a second record whose field row 3 has a date order that is no setting.
  std::string record(1600, ' ');
  // The rest of the 1600 bytes stays blank, and a blank setting is accepted, as the run of
  // GOOD.PAR shows.
  record.replace(0, 8, "COLSIFT2");
  // Field rows start at byte 560 of the record and take 52 bytes each. Row 3 has two rows before
  // it, so it starts at 560 + 104 = 664, and its date order is the byte at 704.
  const size_t field_row_3 = 560 + 2 * 52;
  record[field_row_3 + 40] = 'X';
  record[field_row_3 + 44] = 'N';  // a good setting beside it
  const std::string example = ReadFile(dir_ / "DIRLIST.PAR");
  WriteFile(dir_ / "BAD.PAR", example + record);
  // GOOD.PAR differs from BAD.PAR in this one byte, which ties the refusal to the date order and
  // not to the hand-made record around it.
  record[field_row_3 + 40] = ' ';
  WriteFile(dir_ / "GOOD.PAR", example + record);
  WriteFile(dir_ / "DIRLIST.CSV", "kept\r\n");
  fs::create_directory(dir_ / "out");

  const std::string refusal =
      "colsift: parameter file structure error: BAD.PAR (field row 3: the date order \"X\" in "
      "the parameter file is no setting)\n";
  // The ways to run a description: to a file, to standard output, as a check on one or more
  // threads, into a directory, and into a database. All of them must stop with the same line
  // before creating anything.
  const std::vector<std::string> cases[] = {
      {"--params=BAD.PAR"},
      {"/P=BAD.PAR", "--output=-"},
      {"--params=BAD.PAR", "--check"},
      {"--params=BAD.PAR", "--check", "--threads=4"},
      {"--params=BAD.PAR", "--output-dir=out", "DIRLIST.TXT"},
      {"--params=BAD.PAR", "--output=sqlite:MANY.db"},
  };
  // Taken once all files of the setup exist, so any output, database or temporary that a refused
  // run leaves shows up as a difference. NamesIn does not look into subdirectories, hence the
  // separate test that "out" is empty.
  const std::vector<std::string> names = NamesIn(dir_);
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.back());
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, refusal);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadFile(dir_ / "DIRLIST.CSV"), "kept\r\n");
    EXPECT_EQ(NamesIn(dir_), names);
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  }
  // The same record with that setting blank converts as the example does.
  const Outcome good = Run({"--params=GOOD.PAR"});
  EXPECT_EQ(good.status, 0) << good.err;
  // This run comes last because it replaces the DIRLIST.CSV whose old bytes the loop checks.
  EXPECT_EQ(ReadFile(dir_ / "DIRLIST.CSV"), kDirlistCsv);
}

TEST_F(ProgramBinaryTest, UsageErrorsExitWithTwo) {
  // An unknown option, a parameter file given twice in both spellings, an input without a
  // parameter file, and an option without its value. A command line that can't be used ends with
  // 2, while a run that fails on its files ends with 1.
  const std::vector<std::string> cases[] = {{"--bogus"},
                                            {"--params=A", "/P=B"},
                                            {"--input=DIRLIST.TXT"},
                                            {"--params"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.err.starts_with("colsift: ")) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(ProgramBinaryTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: colsift")) << help.out;
  EXPECT_NE(help.out.find("--params=FILE"), std::string::npos);
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("colsift ")) << version.out;
}

TEST_F(ProgramBinaryTest, InteractiveRunWithoutTerminalStopsAtOnce) {
  // None of these names a parameter file, so there is nothing to convert unattended. Run gives the
  // program no terminal, and it has to say so and stop; if it waited for a key instead, the test
  // would hang.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"$$Q"}, {"--quiet"}}) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("needs a terminal"), std::string::npos) << outcome.err;
  }
}

// The reader of the output goes away early: the program ends quietly with the SIGPIPE status.
TEST_F(ProgramBinaryTest, BrokenPipeOnStandardOutputEndsQuietly) {
  std::string big;
  const std::string report = ReadFile(dir_ / "DIRLIST.TXT");
  // The slice runs from the name in one row to the name in the next, so it takes in a line end and
  // the start of the following line. Copies laid end to end after the report's head therefore
  // continue as rows. Both names must be in the report, or substr throws.
  const std::string detail = report.substr(report.find(" FP "), report.find(" LOADFONT") -
                                                                    report.find(" FP "));
  big = report.substr(0, report.find(" FP "));
  // The output has to be far larger than a pipe can hold, so that the program is still writing
  // when head has its ten bytes and exits. A short output would fit into the pipe and the run
  // would end with 0.
  for (int i = 0; i < 200000; ++i) big += detail;
  WriteFile(dir_ / "BIG.TXT", big);
  // The status of a pipeline is that of its last command, here head; PIPESTATUS[0] gives the
  // program's own.
  const std::string script = "cd '" + dir_.string() + "' && '" + COLSIFT_BINARY +
                             "' --params=DIRLIST.PAR --input=BIG.TXT --output=- 2>err | head -c 10 "
                             ">/dev/null; echo ${PIPESTATUS[0]} >status\n";
  WriteFile(dir_ / "pipe.sh", script);
  // Run through bash by name, because std::system uses sh, and PIPESTATUS is not part of the
  // standard shell.
  ASSERT_EQ(std::system(("bash '" + (dir_ / "pipe.sh").string() + "'").c_str()), 0);
  // 141 is 128 + 13, the way a shell reports a process ended by SIGPIPE.
  EXPECT_EQ(ReadFile(dir_ / "status"), "141\n");
  EXPECT_EQ(ReadFile(dir_ / "err"), "");
}

}  // namespace
