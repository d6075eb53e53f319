// Conversion options in the unattended run: those of the parameter file, and those the
// command line switches on for one run without changing the file.
#include <gtest/gtest.h>

#include "app/quit_program.h"
#include "run_test_support.h"
#include "settings/parameter_record.h"

namespace colsift::testing {
namespace {

using OptionsRunTest = RunTest;

constexpr size_t kOptionBytes = 1584;

const std::string kHeader = "\"DIRECTORY OF\",\"DATE\",\"NAME\",\"EXTENSION\",\"SIZE\"\r\n";

TEST_F(OptionsRunTest, CommandLineSwitchesOptionsOnWithoutSavingThem) {
  const std::string stored = ReadFile("DIRLIST.PAR");
  EXPECT_EQ(Run({"/P=DIRLIST.PAR", "--header", "--rfc4180"}), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.CSV"), kHeader + kDirlistCsv);
  EXPECT_EQ(ReadFile("DIRLIST.PAR"), stored);
}

TEST_F(OptionsRunTest, OptionsStoredInTheFileApplyAndTheCommandLineAddsToThem) {
  std::string record = ReadFile("DIRLIST.PAR");
  record[kOptionBytes + 1] = 'Y';  // header line
  WriteFile("DIRLIST.PAR", record);
  EXPECT_EQ(Run({"/P=DIRLIST.PAR"}), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.CSV"), kHeader + kDirlistCsv);

  // A tab that stands for the blanks it replaces: expanded, the line is as it was.
  std::string report = ReadFile("DIRLIST.TXT");
  const size_t exe = report.find("FP       EXE");
  ASSERT_NE(exe, std::string::npos);
  report.replace(exe, 12, "FP\t  EXE");
  WriteFile("DIRLIST.TXT", report);
  console_ = RecordingConsole();
  EXPECT_EQ(Run({"/P=DIRLIST.PAR", "--expand-tabs"}), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.CSV"), kHeader + kDirlistCsv);
  console_ = RecordingConsole();
  EXPECT_EQ(Run({"/P=DIRLIST.PAR"}), kExitSuccess);
  EXPECT_NE(ReadFile("DIRLIST.CSV"), kHeader + kDirlistCsv);
}

// The code page of the file decodes the report; --encoding replaces it for one run, bytes as
// they are too, and the file keeps its letter.
TEST_F(OptionsRunTest, EncodingOnTheCommandLineIsUsedOverTheFilesCodePage) {
  std::string record = ReadFile("DIRLIST.PAR");
  record[1590] = 'D';
  WriteFile("DIRLIST.PAR", record);
  std::string report = ReadFile("DIRLIST.TXT");
  const size_t exe = report.find("FP       EXE");
  ASSERT_NE(exe, std::string::npos);
  report.replace(exe, 2, "F\x81");  // Fü in CP437
  WriteFile("DIRLIST.TXT", report);
  struct Case {
    std::vector<std::string> extra;
    std::string name;  // as written
  };
  const Case cases[] = {{{}, "\"F\xC3\xBC\""},
                        {{"--encoding=cp1252"}, "\"F\xEF\xBF\xBD\""},  // a byte it leaves undefined
                        {{"--encoding=bytes"}, "\"F\x81\""},
                        {{"--encoding=utf-8"}, "\"F\xEF\xBF\xBD\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.extra));
    std::vector<std::string> arguments = {"/P=DIRLIST.PAR"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    console_ = RecordingConsole();
    EXPECT_EQ(Run(arguments), kExitSuccess);
    EXPECT_NE(ReadFile("DIRLIST.CSV").find(c.name + ",\"EXE\""), std::string::npos)
        << ReadFile("DIRLIST.CSV");
    EXPECT_EQ(ReadFile("DIRLIST.PAR"), record);
  }
}

}  // namespace
}  // namespace colsift::testing
