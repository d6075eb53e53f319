// An output name that the final rename could not take, or that the kernel would not let this
// user follow, is refused where it is named (the output prompt, or the opening of an
// unattended run's output), before any page is shown or any line converted.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/quit_program.h"
#include "platform/file_events.h"
#include "run_test_support.h"
#include "tests/support/other_user.h"

namespace colsift::testing {
namespace {

namespace fs = std::filesystem;

enum class Where { kUnattended, kPrompt };

class OutputNameChecksTest : public RunTest {
 protected:
  void TearDown() override {
    platform::StopRecordingFileEvents();
    RunTest::TearDown();
  }

  // Runs with `name` as the output, unattended or typed at the output prompt (Esc when the
  // prompt comes back); true when the run ended as a refused name ends, with nothing shown
  // after the prompt.
  bool RefusedAt(Where where, const std::string& name) {
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    if (where == Where::kUnattended) {
      Type("k");
      return Run({"--params=DIRLIST.PAR", "--output=" + name}) == kExitFailure &&
             console_.messages ==
                 std::vector<std::string>{"Illegal out designator: " + name + " {Enter}"};
    }
    Type("DIRLIST.PAR\rDIRLIST.TXT\r" + name + "\r\x1b");
    return Run() == kExitSuccess &&
           console_.messages == std::vector<std::string>{"Illegal format for { OPEN! }"} &&
           pages_.shown == std::vector<std::string>{"title", "sample"};
  }

  static std::set<std::string> Entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
      names.insert(entry.path().string());
    }
    return names;
  }
};

const Where kBothPlaces[] = {Where::kUnattended, Where::kPrompt};

const char* NameOf(Where where) {
  return where == Where::kUnattended ? "unattended run" : "output prompt";
}

TEST_F(OutputNameChecksTest, ANameWhoseDirectoryIsNoDirectoryIsRefusedWhereItIsNamed) {
  for (const Where where : kBothPlaces) {
    for (const char* name : {"new.csv/", "nowhere/new.csv", "DIRLIST.TXT/new.csv"}) {
      SCOPED_TRACE(std::string(NameOf(where)) + ": " + name);
      const std::set<std::string> before = Entries(".");
      EXPECT_TRUE(RefusedAt(where, name));
      EXPECT_EQ(Entries("."), before) << "nothing is created";
    }
  }
}

TEST_F(OutputNameChecksTest, AFileTheStickyDirectoryKeepsFromThisUserIsRefusedWhereItIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to several users";
  ::chmod(".", 0755);  // the other user reads the example files and reaches the directory
  fs::create_directory("shared");
  ::chmod("shared", 01777);
  WriteFile("shared/OUT.CSV", "another user's file\r\n");
  ::chmod("shared/OUT.CSV", 0666);
  for (const Where where : kBothPlaces) {
    SCOPED_TRACE(NameOf(where));
    const int refused =
        RunAsUser(kNobody, [&] { return RefusedAt(where, "shared/OUT.CSV") ? 1 : 0; });
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ReadFile("shared/OUT.CSV"), "another user's file\r\n");
    EXPECT_EQ(Entries("shared"), std::set<std::string>{"shared/OUT.CSV"});
  }
}

TEST_F(OutputNameChecksTest, ALinkAnotherUserPlantedInAStickyDirectoryIsNotFollowed) {
  ProtectedSymlinks setting;
  if (!setting.Set()) GTEST_SKIP() << "needs root and a writable fs.protected_symlinks";
  fs::create_directory("tmp");
  ::chmod("tmp", 01777);
  WriteFile("secret", "root's own bytes\r\n");
  fs::create_symlink("../secret", "tmp/report.csv");
  ASSERT_EQ(::lchown("tmp/report.csv", kNobody, kNobody), 0);
  for (const Where where : kBothPlaces) {
    SCOPED_TRACE(NameOf(where));
    EXPECT_TRUE(RefusedAt(where, "tmp/report.csv"));
    EXPECT_EQ(ReadFile("secret"), "root's own bytes\r\n");
    EXPECT_EQ(Entries("tmp"), std::set<std::string>{"tmp/report.csv"});
  }
}

TEST_F(OutputNameChecksTest, AFileWithTwoNamesIsStillWrittenInPlaceByARunThatFinishes) {
  WriteFile("DIRLIST.CSV", "the previous output\r\n");
  fs::create_hard_link("DIRLIST.CSV", "OTHER.CSV");
  EXPECT_EQ(Run({"/P=DIRLIST.PAR"}), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.CSV"), kDirlistCsv);
  EXPECT_EQ(ReadFile("OTHER.CSV"), kDirlistCsv);
}

TEST_F(OutputNameChecksTest, AReplacedOutputReachesTheDiskBeforeItsRenameAndANewOneIsNotFlushed) {
  using platform::FileEvent;
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing output" : "new output");
    fs::remove("DIRLIST.CSV");
    if (existing) WriteFile("DIRLIST.CSV", "the previous output\r\n");
    console_ = RecordingConsole();
    platform::StartRecordingFileEvents();
    EXPECT_EQ(Run({"/P=DIRLIST.PAR"}), kExitSuccess);
    const std::vector<FileEvent> expected =
        existing ? std::vector<FileEvent>{FileEvent::kFlushData, FileEvent::kRename,
                                          FileEvent::kFlushDirectory}
                 : std::vector<FileEvent>{FileEvent::kRename};
    EXPECT_EQ(platform::StopRecordingFileEvents(), expected);
    EXPECT_EQ(ReadFile("DIRLIST.CSV"), kDirlistCsv);
  }
}

}  // namespace
}  // namespace colsift::testing
