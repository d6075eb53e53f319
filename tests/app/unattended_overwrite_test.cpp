// An unattended run must never empty a file it still needs: an output that names the parameter
// file or the input is refused as a file already open, before anything is written.
#include <gtest/gtest.h>

#include "app/quit_program.h"
#include "run_test_support.h"
#include "settings/parameter_file.h"

namespace colsift::testing {
namespace {

class UnattendedOverwriteTest : public RunTest {
 protected:
  // A copy of the shipped parameter file under `name` whose stored output name is `output`.
  void WriteParameterFile(const std::string& name, const std::string& output) {
    ConversionSettings settings;
    settings.parameter_file_name = "DIRLIST.PAR";
    LoadParameterFile(settings);
    settings.parameter_file_name = name;
    settings.output_file_name = output;
    SaveParameterFile(settings);
  }
};

TEST_F(UnattendedOverwriteTest, OutputNamingTheParameterFileOrTheInputIsRefused) {
  WriteParameterFile("SELF.PAR", "SELF.PAR");
  WriteParameterFile("PADDED.PAR", "PADDED.PAR   ");
  std::filesystem::create_directory("sub");
  WriteParameterFile("sub/DEEP.PAR", "DIRLIST.CSV");
  struct Case {
    std::vector<std::string> arguments;
    std::string shown_name;
  };
  const Case cases[] = {
      {{"/P=SELF.PAR"}, "SELF.PAR"},                                // stored output name
      {{"/P=PADDED.PAR"}, "PADDED.PAR"},                            // stored with blanks
      {{"--params=DIRLIST.PAR", "--output=DIRLIST.PAR"}, "DIRLIST.PAR"},
      {{"--params=DIRLIST.PAR", "--output=./sub/../DIRLIST.PAR"}, "./sub/../DIRLIST.PAR"},
      {{"--params=sub/DEEP.PAR", "--output=sub/DEEP.PAR"}, "sub/DEEP.PAR"},
      {{"--params=DIRLIST.PAR", "--output=DIRLIST.TXT"}, "DIRLIST.TXT"},  // the input
  };
  const std::string report = ReadFile("DIRLIST.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::filesystem::remove("DIRLIST.CSV");
    const std::string parameters = ReadFile("SELF.PAR") + ReadFile("PADDED.PAR") +
                                   ReadFile("DIRLIST.PAR") + ReadFile("sub/DEEP.PAR");
    console_ = RecordingConsole();
    Type("k");
    EXPECT_EQ(Run(c.arguments), kExitFailure);
    ASSERT_EQ(console_.messages.size(), 1u);
    EXPECT_EQ(console_.messages[0], "Illegal out designator: " + c.shown_name + " {Enter}");
    EXPECT_EQ(console_.KeysLeft(), 0u);
    EXPECT_EQ(ReadFile("SELF.PAR") + ReadFile("PADDED.PAR") + ReadFile("DIRLIST.PAR") +
                  ReadFile("sub/DEEP.PAR"),
              parameters);
    EXPECT_EQ(ReadFile("DIRLIST.TXT"), report);
    EXPECT_FALSE(std::filesystem::exists("DIRLIST.CSV"));
  }
}

TEST_F(UnattendedOverwriteTest, SameNameInAnotherDirectoryIsNotTheParameterFile) {
  std::filesystem::create_directory("sub");
  WriteParameterFile("sub/DIRLIST.PAR", "DIRLIST.PAR");
  const std::string parameters = ReadFile("sub/DIRLIST.PAR");
  EXPECT_EQ(Run({"--params=sub/DIRLIST.PAR"}), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.PAR"), kDirlistCsv);
  EXPECT_EQ(ReadFile("sub/DIRLIST.PAR"), parameters);
}

}  // namespace
}  // namespace colsift::testing
