// Where a replaced output goes and what reaches the disk before the rename: the file the kernel
// opened (its link rules applied), checked at the open for what the rename will need, flushed
// only when an existing file is replaced; a file with other names kept until written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/file_events.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/other_user.h"

namespace colsift::platform {
namespace {

namespace fs = std::filesystem;
using ::colsift::testing::kNobody;
using testing::ErrorNumberOf;
using testing::ReadFile;

class ReplacingFileTest : public testing::TempDirTest {
 protected:
  // Ends a recording that a test left running, as when a fatal assertion returned early, so that
  // it does not reach into the next test.
  void TearDown() override {
    StopRecordingFileEvents();
    testing::TempDirTest::TearDown();
  }

  static void Put(OutputFile& out, const std::string& text) { out.Write(text.data(), text.size()); }

  // The whole successful sequence of create, write and close. Tests that end an output in another
  // way drive OutputFile themselves.
  static void WriteWhole(const std::string& name, const std::string& text) {
    OutputFile out = OutputFile::Create(name);
    Put(out, text);
    out.Close();
  }

  // Names starting with a dot anywhere under the test's directory: temporaries left behind.
  std::vector<std::string> Temporaries() const {
    // The walk is recursive because a temporary may lie beside the file a link leads to, as in
    // "real", and not beside the name that was opened.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (entry.path().filename().string().front() == '.') left.push_back(entry.path());
    }
    return left;
  }

  // A directory anyone may create files in, where only owners may remove or replace them.
  std::string StickyDirectory(const std::string& leaf) const {
    // The mode is set by a separate chmod because the umask narrows the mode of a newly created
    // directory but does not affect chmod.
    const std::string path = PathOf(leaf);
    fs::create_directory(path);
    ::chmod(path.c_str(), 01777);
    return path;
  }
};

// The chain is out.csv to hop to real/target.csv. A rename onto out.csv itself would turn the
// first link into a plain file and leave the target old, so the test checks the target's bytes and
// both links.
TEST_F(ReplacingFileTest, AChainOfLinksReplacesTheFileItLeadsToAndEveryLinkStays) {
  fs::create_directory(PathOf("real"));
  const std::string target = WriteFile("real/target.csv", "old\n");
  fs::create_symlink("real/target.csv", PathOf("hop"));
  fs::create_symlink("hop", PathOf("out.csv"));
  WriteWhole(PathOf("out.csv"), "new\n");
  EXPECT_EQ(ReadFile(target), "new\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("out.csv")));
  EXPECT_TRUE(fs::is_symlink(PathOf("hop")));
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

TEST_F(ReplacingFileTest, ALinkToNothingGetsItsFileOnlyFromWorkThatWasDone) {
  fs::create_directory(PathOf("real"));
  const std::string made = PathOf("real/made.csv");
  fs::create_symlink("real/made.csv", PathOf("out.csv"));
  // The abandoned pass has to come first: it leaves real/made.csv absent, so the finished pass
  // still meets a link to nothing.
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "finished" : "abandoned");
    OutputFile out = OutputFile::Create(PathOf("out.csv"));
    Put(out, "new\n");
    if (finished) {
      out.Close();
    } else {
      out.Abandon();
    }
    EXPECT_EQ(fs::exists(made), finished);
    if (finished) {
      EXPECT_EQ(ReadFile(made), "new\n");
    }
    EXPECT_TRUE(fs::is_symlink(PathOf("out.csv")));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
}

// A rename would give out.csv a new file and leave other.csv on the old one, so a file with a
// second hard link is written in place. The price is that the old bytes cannot be brought back
// once writing starts, which is why they must survive the open.
TEST_F(ReplacingFileTest, AFileWithOtherNamesKeepsItsBytesUntilTheWritingStarts) {
  struct Case {
    const char* label;
    std::function<void(OutputFile&)> end;
    std::string left;
  };
  // The destroyed case does nothing in its function and relies on the destructor, which must act
  // like Abandon. Closing without a write still counts as finished work and empties the file. In
  // the failed case "whole\npart" is cut after its last line end, which leaves "whole\n".
  const Case cases[] = {
      {"abandoned", [](OutputFile& out) { out.Abandon(); }, "the old bytes\n"},
      {"destroyed", [](OutputFile&) {}, "the old bytes\n"},
      {"closed with nothing written", [](OutputFile& out) { out.Close(); }, ""},
      {"written",
       [](OutputFile& out) {
         Put(out, "new\n");
         out.Close();
       },
       "new\n"},
      {"failed part-way",
       [](OutputFile& out) {
         Put(out, "whole\npart");
         out.CloseKeepingWholeLines();
       },
       "whole\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = WriteFile("out.csv", "the old bytes\n");
    // Creating a hard link fails when the name exists, so the one from the previous case goes
    // first. Removing a missing name is no error on the first pass.
    fs::remove(PathOf("other.csv"));
    fs::create_hard_link(name, PathOf("other.csv"));
    {
      // The inner block destroys the output before the checks below, which the destroyed case
      // needs in order to end at all.
      OutputFile out = OutputFile::Create(name);
      EXPECT_EQ(ReadFile(name), "the old bytes\n") << "at the open";
      c.end(out);
    }
    EXPECT_EQ(ReadFile(name), c.left);
    EXPECT_EQ(ReadFile(PathOf("other.csv")), c.left) << "written in place, both names see it";
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
}

TEST_F(ReplacingFileTest, TheTemporaryReachesTheDiskBeforeTheRenameOnlyWhenItReplacesAFile) {
  using Events = std::vector<FileEvent>;
  // The order matters. Data flushed before the rename means a crash cannot leave the name on a
  // file whose bytes never reached the disk, and the directory flush after it makes the rename
  // itself last.
  const Events kReplacingAFile = {FileEvent::kFlushData, FileEvent::kRename,
                                  FileEvent::kFlushDirectory};
  // With no earlier file under the name there are no old bytes to lose, so the flushes are left
  // out.
  const Events kRenameOnly = {FileEvent::kRename};
  struct Case {
    const char* label;
    std::function<void()> prepare;  // the name out.csv, before the open
    std::function<void(const std::string&)> work;
    Events expected;
  };
  const auto existing = [this] { WriteFile("out.csv", "old\n"); };
  const auto write_whole = [](const std::string& name) { WriteWhole(name, "new\n"); };
  const Case cases[] = {
      {"existing file", existing, write_whole, kReplacingAFile},
      {"new name", [] {}, write_whole, kRenameOnly},
      {"link to nothing", [this] { fs::create_symlink("made.csv", PathOf("out.csv")); },
       write_whole, kRenameOnly},
      {"existing file, a write failed part-way", existing,
       [](const std::string& name) {
         OutputFile out = OutputFile::Create(name);
         Put(out, "whole\npart");
         out.CloseKeepingWholeLines();
       },
       kReplacingAFile},
      {"existing file, abandoned", existing,
       [](const std::string& name) { OutputFile::Create(name).Abandon(); }, {}},
      {"file with two names, written in place",
       [this, existing] {
         existing();
         fs::create_hard_link(PathOf("out.csv"), PathOf("other.csv"));
       },
       write_whole, {}},
      {"parameter file, new",
       [] {},
       [](const std::string& name) {
         // Unlike an output under a new name, a record save flushes on both sides of the rename
         // even when it replaces nothing.
         RecordFile record = RecordFile::OpenForSaving(name);
         record.WriteRecord(RecordBytes{});
         record.Close();
       },
       {FileEvent::kFlushAll, FileEvent::kRename, FileEvent::kFlushDirectory}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with none of the three names. For a symbolic link, remove takes away the
    // link and not the file it leads to.
    for (const char* leaf : {"out.csv", "other.csv", "made.csv"}) fs::remove(PathOf(leaf));
    c.prepare();
    // Recording starts after the preparation, so the list holds the events of the work alone.
    StartRecordingFileEvents();
    c.work(PathOf("out.csv"));
    EXPECT_EQ(StopRecordingFileEvents(), c.expected);
  }
}

TEST_F(ReplacingFileTest, AnotherUsersLinkInAStickyDirectoryIsRefusedAsTheKernelRefusesIt) {
  ::colsift::testing::ProtectedSymlinks setting;
  if (!setting.Set()) GTEST_SKIP() << "needs root and a writable fs.protected_symlinks";
  // With the setting on, the kernel refuses to follow a link in a sticky directory open to all
  // unless the link's owner is the user following it or the directory's owner. Both of those are
  // root here and the link belongs to kNobody, so even root is refused.
  const std::string shared = StickyDirectory("tmp");
  const std::string secret = WriteFile("secret", "root's own bytes\n");
  const std::string link = shared + "/report.csv";
  struct Opener {
    const char* kind;
    std::function<void(const std::string&)> open_and_finish;
  };
  const Opener openers[] = {
      {"output", [](const std::string& name) { WriteWhole(name, "planted\n"); }},
      {"parameter save",
       [](const std::string& name) {
         RecordFile record = RecordFile::OpenForSaving(name);
         record.WriteRecord(RecordBytes{});
         record.Close();
       }},
  };
  for (const Opener& opener : openers) {
    // The link is tried with an existing target and with a missing one: the first must keep its
    // bytes and the second must not come into being. Both paths start from the link's directory,
    // so "../secret" is the file written above.
    for (const char* points_at : {"../secret", "../made"}) {
      SCOPED_TRACE(std::string(opener.kind) + " through a link to " + points_at);
      fs::remove(link);
      fs::create_symlink(points_at, link);
      // lchown changes the owner of the link itself, where chown would follow it to the target.
      ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
      EXPECT_EQ(ErrorNumberOf([&] { opener.open_and_finish(link); }), err::kPermissionDenied);
      EXPECT_EQ(ReadFile(secret), "root's own bytes\n");
      EXPECT_FALSE(fs::exists(PathOf("made")));
      EXPECT_TRUE(fs::is_symlink(link));
      EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    }
  }
  // The same link of root's own is followed: the refusal comes from the link's owner.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  // The last pass of the loop left the link pointing at "../made", so it is made afresh to lead to
  // the secret file.
  fs::remove(link);
  fs::create_symlink("../secret", link);
  WriteWhole(link, "root's new bytes\n");
  EXPECT_EQ(ReadFile(secret), "root's new bytes\n");
}

TEST_F(ReplacingFileTest, AFileTheDirectoryWouldNotLetThisUserReplaceIsRefusedAtTheOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to several users";
  ::chmod(dir_.c_str(), 0755);  // the other user must reach the directories inside
  struct Case {
    const char* label;
    mode_t directory_mode;
    uid_t file_owner;
    int expected;
  };
  // Mode 0666 lets kNobody write the file in every case, so only the directory decides. In a
  // sticky directory a rename over a file needs its owner or the directory's owner: root's file
  // under 01777 is refused, kNobody's own file there passes, and root's file under plain 0777
  // passes.
  const Case cases[] = {
      {"sticky directory, another user's writable file", 01777, 0, err::kPermissionDenied},
      {"sticky directory, the user's own file", 01777, kNobody, 0},
      {"plain shared directory, another user's writable file", 0777, 0, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string directory = PathOf("shared" + std::to_string(index++));
    fs::create_directory(directory);
    ::chmod(directory.c_str(), c.directory_mode);
    for (const bool parameter_file : {false, true}) {
      const std::string name = directory + (parameter_file ? "/out.par" : "/out.csv");
      ::colsift::testing::WriteFileBytes(name, "theirs\n");
      ::chown(name.c_str(), c.file_owner, c.file_owner);
      ::chmod(name.c_str(), 0666);
      // The child's exit code: the open's error number, or kFailedLater.
      constexpr int kFailedLater = 99;
      const int result = ::colsift::testing::RunAsUser(kNobody, [&] {
        // Both objects are declared outside the lambda of the open so that they live on into the
        // second step, which lets the test tell a refusal at the open from one at the write or the
        // close.
        OutputFile out;
        RecordFile record;
        const int at_open = ErrorNumberOf([&] {
          if (parameter_file) {
            record = RecordFile::OpenForSaving(name);
          } else {
            out = OutputFile::Create(name);
          }
        });
        if (at_open != 0) return at_open;
        const int later = ErrorNumberOf([&] {
          if (parameter_file) {
            record.WriteRecord(RecordBytes{});
            record.Close();
          } else {
            Put(out, "mine\n");
            out.Close();
          }
        });
        // A later failure is reported as 99 and not by its own number, so a refusal that comes
        // only at the rename does not pass for one at the open.
        return later == 0 ? 0 : kFailedLater;
      });
      EXPECT_EQ(result, c.expected) << (parameter_file ? "parameter save" : "output");
      const std::string left = ReadFile(name);
      if (c.expected != 0) {
        EXPECT_EQ(left, "theirs\n");
      } else {
        // Only a change is checked, because the same line serves the text output and the record of
        // a parameter file, whose bytes differ.
        EXPECT_NE(left, "theirs\n");
      }
    }
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace colsift::platform
