// The unattended conversion on a screen: title and sample without pauses, the status boxes,
// every failure ending the program after its message.
#include <gtest/gtest.h>

#include "app/quit_program.h"
#include "convert/conversion_plan.h"
#include "platform/error_numbers.h"
#include "run_test_support.h"

namespace colsift::testing {
namespace {

using UnattendedRunTest = RunTest;

TEST_F(UnattendedRunTest, ConvertsTheStoredFilesWithoutAKey) {
  EXPECT_EQ(Run({"/p=dirlist.par"}), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.CSV"), kDirlistCsv);
  EXPECT_EQ(pages_.shown, (std::vector<std::string>{"title", "sample"}));
  EXPECT_TRUE(pages_.sample_unattended);
  EXPECT_EQ(console_.BeepCount(), 0);
  // Two status boxes of two seconds each, then the exit's second.
  EXPECT_DOUBLE_EQ(console_.ElapsedSeconds(), 5.0);
  EXPECT_EQ(console_.ScreenText(), std::string(24, '\n'));
}

TEST_F(UnattendedRunTest, NamesOnTheCommandLineReplaceTheStoredOnes) {
  std::filesystem::rename("DIRLIST.TXT", "report.txt");
  Type("k");
  EXPECT_EQ(Run({"--params=DIRLIST.PAR", "--input=report.txt", "--output=out/../Mixed.csv"}),
            kExitFailure);  // no directory "out"
  std::filesystem::create_directory("out");
  console_ = RecordingConsole();
  EXPECT_EQ(Run({"--params=DIRLIST.PAR", "--input=report.txt", "--output=out/../Mixed.csv"}),
            kExitSuccess);
  EXPECT_EQ(ReadFile("Mixed.csv"), kDirlistCsv);
  EXPECT_FALSE(std::filesystem::exists("DIRLIST.CSV"));
}

TEST_F(UnattendedRunTest, AThreadCountGivesTheSameOutput) {
  // The count reaches the engine, which then uses threads however small the file (the choice
  // itself is tested with the parallel conversion); the lines stay in their order.
  for (const char* threads : {"--threads=1", "--threads=3"}) {
    SCOPED_TRACE(threads);
    std::filesystem::remove("DIRLIST.CSV");
    console_ = RecordingConsole();
    EXPECT_EQ(Run({"/P=DIRLIST.PAR", threads}), kExitSuccess);
    EXPECT_EQ(ReadFile("DIRLIST.CSV"), kDirlistCsv);
  }
}

// The plan made where the patterns are checked, before any file is opened, is the one the
// conversion or the check runs with: no run makes a second.
TEST_F(UnattendedRunTest, ARunMakesOnePlanFromItsPatternCheckToItsLastLine) {
  const std::vector<std::vector<std::string>> runs = {
      {"/P=DIRLIST.PAR"},
      {"/P=DIRLIST.PAR", "--patterns"},
      {"/P=DIRLIST.PAR", "--patterns", "--threads=3"},
      {"--params=DIRLIST.PAR", "--check"},
      {"--params=DIRLIST.PAR", "--check", "--patterns"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.back());
    std::filesystem::remove("DIRLIST.CSV");
    console_ = RecordingConsole();
    const uint64_t before = ConversionPlansMade();
    EXPECT_EQ(Run(args), kExitSuccess);
    EXPECT_EQ(ConversionPlansMade() - before, 1u);
  }
}

TEST_F(UnattendedRunTest, MissingParameterFileAsksForEnterTwiceThenEnds) {
  Type("ab");
  EXPECT_EQ(Run({"/P=NOPE.PAR"}), kExitFailure);
  EXPECT_EQ(console_.messages,
            (std::vector<std::string>{"Cannot find parameter file { NOPE.PAR },  {Enter}",
                                      "Rerun in Manual Mode:  {Enter}"}));
  EXPECT_EQ(console_.KeysLeft(), 0u);
  EXPECT_EQ(console_.BeepCount(), 1);
}

TEST_F(UnattendedRunTest, EachFailureShowsItsMessageAndEndsWithFailure) {
  struct Case {
    std::vector<std::string> arguments;
    platform::FileOperation fault_operation;
    int fault_number;  // 0: no fault injected
    std::string keys;
    std::string message;
  };
  const Case cases[] = {
      {{"/P=DIRLIST.PAR"}, platform::FileOperation::kRead, err::kDeviceIoError, "",
       "Parameter file structure error -- { aborting! }"},
      {{"/P=DIRLIST.PAR", "--input=NOPE.TXT"}, platform::FileOperation::kOpen, 0, "k",
       "Cannot find source: NOPE.TXT {Enter}"},
      {{"/P=DIRLIST.PAR", "--output=DIRLIST.TXT"}, platform::FileOperation::kOpen, 0, "k",
       "Illegal out designator: DIRLIST.TXT {Enter}"},
      {{"/P=DIRLIST.PAR"}, platform::FileOperation::kWrite, err::kDiskFull, "k",
       " Error { 61} occurred at line { 700} \x10"},
      {{"/P=DIRLIST.PAR"}, platform::FileOperation::kRead, err::kDeviceIoError, "k",
       " Error { 57} occurred at line { 700} \x10"},
  };
  const std::string report = ReadFile("DIRLIST.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    console_ = RecordingConsole();
    Type(c.keys);
    // The conversion's read is the second read of the run, after the record's.
    if (c.fault_number != 0) {
      platform::InjectFault(c.fault_operation, c.fault_number,
                            c.message.starts_with(" Error { 57}") ? 1 : 0);
    }
    EXPECT_EQ(Run(c.arguments), kExitFailure);
    platform::ClearInjectedFaults();
    ASSERT_EQ(console_.messages.size(), 1u);
    EXPECT_EQ(console_.messages[0], c.message);
    EXPECT_EQ(console_.KeysLeft(), 0u);
    EXPECT_EQ(ReadFile("DIRLIST.TXT"), report);
  }
}

}  // namespace
}  // namespace colsift::testing
