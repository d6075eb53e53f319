// The built program on descriptions whose patterns fail, and a conversion that fails for want
// of memory: every failure is one line with its reason, exit 1, an existing output as it was and
// no temporary beside it; a signal during the slowest compile allowed ends the run at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/parameter_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using colsift::testing::ReadFileBytes;

const std::string kKept = "the old output\r\n";

class ConversionFailureBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    colsift::testing::CopyExampleFiles(dir_, {"DIRLIST.PAR", "DIRLIST.TXT"});
    std::ofstream(dir_ / "OUT.CSV", std::ios::binary) << kKept;
  }

  // The example's description with patterns on, `edit` applied, saved as BAD.PAR.
  template <typename Edit>
  void SaveDescription(Edit edit) {
    colsift::ConversionSettings settings;
    settings.parameter_file_name = (dir_ / "DIRLIST.PAR").string();
    colsift::LoadParameterFile(settings);
    settings.options.patterns = true;
    settings.output_file_name = "OUT.CSV";
    edit(settings);
    settings.parameter_file_name = (dir_ / "BAD.PAR").string();
    colsift::SaveParameterFile(settings);
  }

  // Starts the program in the test directory, standard streams on files; returns its pid.
  pid_t Start(const std::vector<std::string>& arguments) {
    return colsift::testing::StartProgram(dir_, arguments);
  }

  static int Wait(pid_t pid) { return colsift::testing::WaitForProgram(pid); }

  int Run(const std::vector<std::string>& arguments) { return Wait(Start(arguments)); }
  std::string Err() const { return ReadFileBytes(dir_ / ".stderr"); }

  // Entries of the directory that start with a dot, but the standard streams' files.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.' && name != ".stdout" && name != ".stderr") left.push_back(name);
    }
    return left;
  }

  colsift::testing::TempDirectory temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(ConversionFailureBinaryTest, APatternTheConversionRefusesIsRefusedBeforeAnyFileIsTouched) {
  // Read as bytes the class is a range of bytes; decoded from UTF-8, as the conversion reads
  // it, its range runs backwards. Both the run and the check refuse it first.
  SaveDescription([](colsift::ConversionSettings& s) {
    s.options.code_page = colsift::CodePage::kUnicode;
    s.exclusions.Phrase(3) = "[\xe6\x9d\xb1-\xc3\xa9]";
  });
  const std::string expected =
      "colsift: parameter file structure error: BAD.PAR (exclusion phrase 3: range U+6771-U+00E9 "
      "runs backwards)\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--params=BAD.PAR"},
        std::vector<std::string>{"--params=BAD.PAR", "--check"}}) {
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_EQ(Err(), expected);
    EXPECT_EQ(ReadFileBytes(dir_ / "OUT.CSV"), kKept);
    EXPECT_EQ(ReadFileBytes(dir_ / ".stdout"), "");
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
}

TEST_F(ConversionFailureBinaryTest, TextsTooCostlyToCompileAreRefusedByName) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;  // phrases 1 to 12, then group rows 1 to 10
    std::string reason;
  };
  const std::string costly = "(.*a.*c){999}";
  const Case cases[] = {
      {"every text takes a minute", std::vector<std::string>(22, costly),
       "exclusion phrase 1: too large: size 17982 is over 1000"},
      {"each is allowed, not all of them",
       {"", "(.*x){110}", "(.*y){110}", "", "(.*z){110}"},
       "exclusion phrase 5: with the texts before it, size 2970 is over 2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveDescription([&c](colsift::ConversionSettings& s) {
      for (size_t k = 0; k < c.texts.size(); ++k) {
        if (k < 12) {
          s.exclusions.Phrase(static_cast<int>(k) + 1) = c.texts[k];
        } else {
          s.GroupIdTable().Row(static_cast<int>(k) - 11).text = c.texts[k];
        }
      }
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Run({"--params=BAD.PAR"}), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(Err(), "colsift: parameter file structure error: BAD.PAR (" + c.reason + ")\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "OUT.CSV"), kKept);
  }
}

TEST_F(ConversionFailureBinaryTest, ASignalDuringTheSlowestCompileEndsTheRunAtOnce) {
  // Two texts at the most a text may cost, of the kind that costs the compiler the most.
  SaveDescription([](colsift::ConversionSettings& s) {
    s.exclusions.Phrase(4) = "(x.{1,2}){100}";
    s.exclusions.Phrase(5) = "(y.{1,2}){100}";
  });
  const pid_t pid = Start({"--params=BAD.PAR"});
  // Long enough for the program to be compiling, far too short for the compile to end.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(Wait(pid), 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
  EXPECT_EQ(ReadFileBytes(dir_ / "OUT.CSV"), kKept);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

}  // namespace
