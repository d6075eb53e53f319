#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/run_pages.h"
#include "platform/destination.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "screen/keys.h"
#include "screen/virtual_console.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {

// What a scripted page does when it is shown: return a key, or fail.
struct PageAction {
  KeyResult key = kPgDn;
  int error_number = 0;   // throw RunError(error_number) instead of returning
  int own_step = 0;       // the page's own step number in force while it fails (0: none)
  std::function<void(ConversionSettings&)> edit;  // changes the page makes first
};

// Pages whose outcomes are scripted; records which page was shown, in order.
class ScriptedPages : public RunPages {
 public:
  std::deque<PageAction> script;
  std::vector<std::string> shown;
  bool sample_unattended = false;

  void ShowTitle(Console&) override { shown.push_back("title"); }
  void ShowSample(Console&, bool unattended) override {
    shown.push_back("sample");
    sample_unattended = unattended;
  }
  KeyResult ExclusionPageOfSettings(Console&, ConversionSettings&) override {
    shown.push_back("exclusions");
    return Next(nullptr);
  }
  KeyResult TablePage(Console&, ConversionSettings& settings, int table) override {
    shown.push_back("table" + std::to_string(table));
    return Next(&settings);
  }

 private:
  KeyResult Next(ConversionSettings* settings) {
    if (script.empty()) throw ScriptExhausted();
    const PageAction action = script.front();
    script.pop_front();
    if (action.edit && settings != nullptr) action.edit(*settings);
    if (action.error_number != 0) {
      if (action.own_step != 0) {
        StepScope scope(action.own_step);
        throw RunError(action.error_number);
      }
      throw RunError(action.error_number);
    }
    return action.key;
  }
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline const std::string kDirlistCsv =
    "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"1-19-90\",\"LOADFONT\",\"EXE\",36233\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"4-25-90\",\"FPHRNEW\",\"3\",22925\r\n";

// A virtual console that notes every error message on row 23 (columns 3 to 78) while the red box is up, at the
// moments the run waits (a key or a pause), so a test sees messages the exit later wipes out.
class RecordingConsole : public VirtualConsole {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> colours;  // RowColors(23) with each message

  std::string WaitForKey() override {
    Note();
    return VirtualConsole::WaitForKey();
  }
  void Pause(int seconds) override {
    Note();
    VirtualConsole::Pause(seconds);
  }

 private:
  void Note() {
    if (CharAt(22, 2) != 201 || BackgroundAt(23, 3) != 4) return;  // no error box up
    // Columns 3 to 78, inside the frame, as code page 437 bytes.
    std::string text = RowBytes(23).substr(2, 76);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!messages.empty() && messages.back() == text) return;
    messages.push_back(text);
    colours.push_back(RowColors(23));
  }
};

// Each test runs in a fresh directory holding a copy of the shipped example.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyExampleFiles(dir_, {"DIRLIST.PAR", "DIRLIST.TXT"});
    platform::ClearInjectedFaults();
    SetStep(0);
  }
  void TearDown() override {
    platform::ClearInjectedFaults();
    platform::SetSpoolerCommandsForTesting(platform::DefaultSpoolerCommands());
  }

  void Type(const std::string& text) { console_.QueueText(text); }
  void Key(int scan_code) { console_.QueueKey(ExtendedKey(scan_code)); }
  void Pages(std::initializer_list<PageAction> actions) {
    for (const PageAction& a : actions) pages_.script.push_back(a);
  }

  int Run(const std::vector<std::string>& arguments = {}) {
    return RunProgramWith(ParseCommandLine(arguments), console_, pages_);
  }
  // Runs until the scripted keys run out, to look at the screen where the run stands.
  void RunUntilKeysRunOut(const std::vector<std::string>& arguments = {}) {
    EXPECT_THROW(Run(arguments), ScriptExhausted);
  }

  std::string Row(int row) const { return console_.RowText(row); }
  std::string Bytes(int row, int column, int count) const {
    return console_.RowBytes(row).substr(static_cast<size_t>(column - 1),
                                         static_cast<size_t>(count));
  }

  TempDirectory temp_;
  const std::filesystem::path dir_ = temp_.path();
  WorkingDirectory working_directory_{dir_};
  RecordingConsole console_;
  ScriptedPages pages_;

};

}  // namespace colsift::testing
