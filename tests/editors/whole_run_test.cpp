// A whole interactive run through the real pages: the worked directory-listing description is
// typed in from nothing, saved and used for the conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/quit_program.h"
#include "app/run_pages.h"
#include "page_test_support.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

using testing::CopyExampleFiles;
using testing::ReadFileBytes;
using testing::TempDirectory;
using testing::WorkingDirectory;

std::string ReadBytes(const std::string& path) { return ReadFileBytes(path); }

// Joins the two bytes low byte first, so hex 13 00 gives 19. Going through uint8_t keeps a byte of
// 0x80 or more from being sign-extended into the other half. The record must reach at least to
// offset + 1, which the size assertion below ensures.
int16_t IntegerAt(const std::string& record, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(record[offset]) |
                              static_cast<uint8_t>(record[offset + 1]) << 8);
}

class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // DIRLIST.TXT is the one example copied in, so NEW.PAR is absent when a run first asks for it.
    CopyExampleFiles(dir_.path(), {"DIRLIST.TXT"});
    SetStep(0);
  }
  void TearDown() override { SetStep(0); }
  void Keys(std::string_view text) { console_.QueueText(text); }
  void Key(int scan_code) { console_.QueueKey(ExtendedKey(scan_code)); }
  // Queue the keys before calling this: the whole run happens inside the call, with console_ as
  // its keyboard.
  int Run() {
    std::unique_ptr<RunPages> pages = MakeEditorPages();
    return RunProgramWith(ParseCommandLine({}), console_, *pages);
  }
  // From a parameter file that doesn't exist yet to the exclusion page.
  void ReachTheExclusionPage() {
    Keys("NEW.PAR\r");
    Keys("y");  // create it
    Keys("DIRLIST.TXT\r");
    Keys("OUT.CSV\r");
  }

  // Order matters: working_directory_ is built from dir_.path(), and members are destroyed in
  // reverse, so it goes first.
  TempDirectory dir_;
  WorkingDirectory working_directory_{dir_.path()};
  VirtualConsole console_;
};

TEST_F(WholeRun, DescriptionTypedOnThePagesConvertsTheWorkedExample) {
  ReachTheExclusionPage();
  Keys("Volume\r<DIR>\rbytes free\r");
  Key(kPgDn);
  Keys("Directory of\r3\r19\rc");
  Key(kPgDn);
  Keys("date\r25\r8\rc");
  Keys("name\r2\r8\rc");
  Keys("\r11\r3\rc");  // no description: Enter passes the text cell
  Keys("size\r15\r8\rn");
  Key(kPgUp);  // back to the group id table and forward again
  // The first PgDn returns to the field table, the second leaves it.
  Key(kPgDn);
  Key(kPgDn);
  Keys("\r");  // no listing
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(console_.KeysLeft(), 0u);

  EXPECT_EQ(ReadBytes("OUT.CSV"),
            "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232\r\n"
            "\"DIRECTORY OF  D:\\FP\",\"1-19-90\",\"LOADFONT\",\"EXE\",36233\r\n"
            "\"DIRECTORY OF  D:\\FP\",\"4-25-90\",\"FPHRNEW\",\"3\",22925\r\n");

  const std::string record = ReadBytes("NEW.PAR");
  ASSERT_EQ(record.size(), 1600u);
  EXPECT_EQ(record.substr(240, 32), "Volume" + std::string(26, ' '));
  EXPECT_EQ(record.substr(272, 32), "<DIR>" + std::string(27, ' '));
  EXPECT_EQ(record.substr(304, 32), "bytes free" + std::string(22, ' '));
  // The text was typed as "Directory of" but is stored in capitals, padded with spaces to 22
  // bytes.
  EXPECT_EQ(record.substr(624, 22), "DIRECTORY OF" + std::string(10, ' '));
  EXPECT_EQ(IntegerAt(record, 0), 3);
  EXPECT_EQ(IntegerAt(record, 2), 19);
  EXPECT_EQ(IntegerAt(record, 4), 1);
  // Start, length and type of each field; the typed c is stored as 1 and n as 2.
  const int16_t fields[4][3] = {{25, 8, 1}, {2, 8, 1}, {11, 3, 1}, {15, 8, 2}};
  for (size_t row = 0; row < 4; ++row) {
    for (size_t j = 0; j < 3; ++j) {
      // A row takes three 2-byte integers: row 3, j 2 is at 120 + 18 + 4 = 142.
      EXPECT_EQ(IntegerAt(record, 120 + 6 * row + 2 * j), fields[row][j]) << row << "," << j;
    }
  }
  EXPECT_EQ(record.substr(1064, 12), "DATE        ");
  // Row 3 counts from one: with 22-byte cells it starts at 1064 + 2 * 22 = 1108.
  EXPECT_EQ(record.substr(1108, 12), std::string(12, ' '));  // row 3, never typed
}

TEST_F(WholeRun, EscOnATablePageEndsTheRunWithoutSaving) {
  ReachTheExclusionPage();
  Keys("Volume\r");
  Key(kPgDn);
  Keys("Directory of\r\x1b");
  EXPECT_EQ(Run(), kExitSuccess);
  // Answering y to the create question must not by itself leave a file behind.
  EXPECT_FALSE(std::filesystem::exists("NEW.PAR"));
  EXPECT_EQ(ReadBytes("OUT.CSV"), "");
}

}  // namespace
}  // namespace colsift
