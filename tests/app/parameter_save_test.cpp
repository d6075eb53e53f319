// A parameter file save that fails on a full disk keeps the previous file whole, or leaves no
// file when it was new, and no temporary beside it. The disk is a small tmpfs the test mounts,
// so it runs only where mounting is allowed (as root).
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/quit_program.h"
#include "run_test_support.h"

namespace colsift::testing {
namespace {

namespace fs = std::filesystem;

const PageAction kPageDown{kPgDn, 0, 0, {}};

class ParameterSaveTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    fs::create_directory("disk");
    if (::mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "a full disk needs a tmpfs mounted, which this user may not do ("
                   << std::strerror(errno) << ")";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2("disk", MNT_DETACH);
    RunTest::TearDown();
  }

  // Takes every free block of the small disk.
  static void FillTheDisk() {
    std::ofstream filler("disk/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
    }
  }

  static std::vector<std::string> FilesOnTheDisk() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("disk")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  bool mounted_ = false;
};

TEST_F(ParameterSaveTest, ANewParameterFileThatCantBeSavedLeavesNoFile) {
  FillTheDisk();
  Type("disk/NEW.PAR\ry");
  Type("DIRLIST.TXT\rOUT.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  Type("\rk");
  EXPECT_EQ(Run(), kExitFailure);
  EXPECT_EQ(console_.messages.back(), " Error { 61} occurred at line { 630} \x10");
  EXPECT_EQ(FilesOnTheDisk(), std::vector<std::string>{"filler"});
  EXPECT_FALSE(fs::exists("OUT.CSV"));
}

TEST_F(ParameterSaveTest, AnExistingParameterFileThatCantBeSavedStaysWhole) {
  // Bytes after the record would be carried over by a save that worked.
  const std::string stored = ReadFile("DIRLIST.PAR") + "notes kept after the record";
  WriteFile("disk/OLD.PAR", stored);
  FillTheDisk();
  Type("disk/OLD.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  PageAction edit = kPageDown;
  edit.edit = [](ConversionSettings& s) { s.FieldTable().Row(4).type = kTypeCharacter; };
  Pages({kPageDown, kPageDown, edit});
  Type("\rk");
  EXPECT_EQ(Run(), kExitFailure);
  EXPECT_EQ(console_.messages.back(), " Error { 61} occurred at line { 630} \x10");
  EXPECT_EQ(ReadFile("disk/OLD.PAR"), stored);
  EXPECT_EQ(FilesOnTheDisk(), (std::vector<std::string>{"OLD.PAR", "filler"}));
}

TEST_F(ParameterSaveTest, ASaveWithRoomReplacesTheFileAndKeepsWhatFollowsTheRecord) {
  const std::string stored = ReadFile("DIRLIST.PAR") + "notes kept after the record";
  WriteFile("disk/OLD.PAR", stored);
  fs::permissions("disk/OLD.PAR", fs::perms(0600));
  Type("disk/OLD.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  PageAction edit = kPageDown;
  edit.edit = [](ConversionSettings& s) { s.FieldTable().Row(4).type = kTypeCharacter; };
  Pages({kPageDown, kPageDown, edit});
  Type("\r");
  EXPECT_EQ(Run(), kExitSuccess);
  const std::string saved = ReadFile("disk/OLD.PAR");
  ASSERT_EQ(saved.size(), stored.size());
  EXPECT_NE(saved.substr(0, 1600), stored.substr(0, 1600));
  EXPECT_EQ(saved.substr(1600), "notes kept after the record");
  EXPECT_EQ(fs::status("disk/OLD.PAR").permissions(), fs::perms(0600));
  EXPECT_EQ(FilesOnTheDisk(), std::vector<std::string>{"OLD.PAR"});
}

}  // namespace
}  // namespace colsift::testing
