// An output replaces the file its name holds only when the conversion has run. Every kind of
// output name is crossed with every way an interactive run can end, on real files; each case
// runs in a child process, as an unprivileged user when the tests run as root, so that
// read-only files and directories really refuse a write.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "app/quit_program.h"
#include "platform/error_numbers.h"
#include "platform/termination_signals.h"
#include "run_test_support.h"

namespace colsift::testing {
namespace {

namespace fs = std::filesystem;

const PageAction kPageDown{kPgDn, 0, 0, {}};
const PageAction kPageEsc{kEsc, 0, 0, {}};
constexpr uid_t kNobody = 65534;
constexpr const char* kOld = "the previous output\r\n";

enum class Kind { kNew, kExisting, kSymbolicLink, kHardLink, kReadOnlyFile, kReadOnlyDirectory };
enum class Ending { kFinished, kEscOnAPage, kFailureBeforeConverting, kFailureWhileConverting,
                    kSignalWhileConverting };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kNew: return "new name";
    case Kind::kExisting: return "existing file";
    case Kind::kSymbolicLink: return "symbolic link";
    case Kind::kHardLink: return "file with two names";
    case Kind::kReadOnlyFile: return "read-only file";
    case Kind::kReadOnlyDirectory: return "read-only directory";
  }
  return "";
}

const char* EndingName(Ending ending) {
  switch (ending) {
    case Ending::kFinished: return "finished";
    case Ending::kEscOnAPage: return "Esc on a page";
    case Ending::kFailureBeforeConverting: return "failed save";
    case Ending::kFailureWhileConverting: return "failure while converting";
    case Ending::kSignalWhileConverting: return "SIGTERM while converting";
  }
  return "";
}

// What the conversion writes when the group row below stops it at the last data line: the lines
// before, with the broken row's column still empty.
const std::string kLinesBeforeTheFailure =
    "\"DIRECTORY OF  D:\\FP\",\"\",\"2-28-90\",\"FP\",\"EXE\",165232\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"\",\"1-19-90\",\"LOADFONT\",\"EXE\",36233\r\n";

class OutputReplacementTest : public RunTest {
 protected:
  // The output is always typed as out/OUT.CSV; `kind` decides what that name is.
  void MakeOutput(Kind kind) {
    fs::create_directory("out");
    switch (kind) {
      case Kind::kNew: break;
      case Kind::kExisting:
      case Kind::kReadOnlyDirectory:
        WriteFile("out/OUT.CSV", kOld);
        fs::permissions("out/OUT.CSV", fs::perms(0640));
        break;
      case Kind::kSymbolicLink:
        fs::create_directory("real");
        WriteFile("real/REAL.CSV", kOld);
        fs::create_symlink("../real/REAL.CSV", "out/OUT.CSV");
        break;
      case Kind::kHardLink:
        WriteFile("out/OUT.CSV", kOld);
        fs::create_hard_link("out/OUT.CSV", "out/OTHER.CSV");
        break;
      case Kind::kReadOnlyFile:
        WriteFile("out/OUT.CSV", kOld);
        fs::permissions("out/OUT.CSV", fs::perms(0444));
        break;
    }
    // The unprivileged child owns everything; then the case makes its part read-only.
    if (::geteuid() == 0) {
      for (const auto& entry : fs::recursive_directory_iterator(".")) {
        ::lchown(entry.path().c_str(), kNobody, kNobody);
      }
      ::chown(".", kNobody, kNobody);
    }
    if (kind == Kind::kReadOnlyFile) ::chmod("out/OUT.CSV", 0444);
    if (kind == Kind::kReadOnlyDirectory) ::chmod("out", 0555);
  }

  void Script(Ending ending, bool open_refused) {
    Type("DIRLIST.PAR\rDIRLIST.TXT\rout/OUT.CSV\r");
    if (open_refused) {
      Type("\x1b");  // the output prompt again after the message: Esc ends the run
      return;
    }
    switch (ending) {
      case Ending::kFinished:
      case Ending::kSignalWhileConverting:
        Pages({kPageDown, kPageDown, kPageDown});
        Type("\r");
        break;
      case Ending::kEscOnAPage:
        Pages({kPageDown, kPageEsc});
        break;
      case Ending::kFailureBeforeConverting:
        Pages({kPageDown, kPageDown, kPageDown});
        Type("\rk");
        break;
      case Ending::kFailureWhileConverting: {
        // A group row that can't be cut, triggered by the last data line.
        PageAction broken_group = kPageDown;
        broken_group.edit = [](ConversionSettings& s) {
          s.GroupIdTable().Row(2) = {"FPHRNEW", 0, 5, kTypeCharacter};
        };
        Pages({kPageDown, broken_group, kPageDown});
        Type("\rk");
        break;
      }
    }
  }

  // Runs the scripted run in a child, unprivileged when the tests run as root; returns its exit
  // status and whether the open at the output prompt was refused.
  std::pair<int, bool> RunInChild(Ending ending) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
        _exit(120);
      }
      if (ending == Ending::kFailureBeforeConverting) {
        platform::InjectFault(platform::FileOperation::kWrite, err::kDiskFull);
      }
      if (ending == Ending::kSignalWhileConverting) {
        // Recorded now, noticed by the first look the conversion takes: the prompts and pages
        // of the virtual console never look.
        platform::InstallTerminationHandlers();
        std::raise(SIGTERM);
      }
      int status = 121;
      try {
        status = Run();
      } catch (...) {
        // The child must never go on with the rest of the test.
      }
      if (!console_.messages.empty() && console_.messages[0] == "Illegal format for { OPEN! }") {
        WriteFile("refused", "");
      }
      _exit(status);
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    const bool refused = fs::exists("refused");
    fs::remove("refused");
    return {WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, refused};
  }

  // Files that start with a dot beside the output: temporaries left behind.
  static std::vector<std::string> Temporaries() {
    std::vector<std::string> left;
    for (const char* dir : {"out", "real"}) {
      if (!fs::exists(dir)) continue;
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().front() == '.') left.push_back(entry.path());
      }
    }
    return left;
  }
};

TEST_F(OutputReplacementTest, TheNameGetsNewContentsOnlyFromAConversionThatRan) {
  const Kind kinds[] = {Kind::kNew,      Kind::kExisting,     Kind::kSymbolicLink,
                        Kind::kHardLink, Kind::kReadOnlyFile, Kind::kReadOnlyDirectory};
  const Ending endings[] = {Ending::kFinished, Ending::kEscOnAPage,
                            Ending::kFailureBeforeConverting, Ending::kFailureWhileConverting,
                            Ending::kSignalWhileConverting};
  const std::string parameters = ReadFile("DIRLIST.PAR");
  for (const Kind kind : kinds) {
    for (const Ending ending : endings) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + EndingName(ending));
      if (fs::exists("out")) fs::permissions("out", fs::perms::all, fs::perm_options::add);
      for (const char* dir : {"out", "real"}) fs::remove_all(dir);
      WriteFile("DIRLIST.PAR", parameters);
      console_ = RecordingConsole();
      pages_ = ScriptedPages();
      MakeOutput(kind);
      const bool read_only = kind == Kind::kReadOnlyFile || kind == Kind::kReadOnlyDirectory;
      Script(ending, read_only);
      const auto [status, refused] = RunInChild(ending);
      ASSERT_NE(status, 120) << "could not become an unprivileged user";
      ASSERT_NE(status, 121) << "the run did not end as scripted";
      EXPECT_EQ(refused, read_only);

      const fs::path content = kind == Kind::kSymbolicLink ? "real/REAL.CSV" : "out/OUT.CSV";
      const std::optional<std::string> before =
          kind == Kind::kNew ? std::nullopt : std::optional<std::string>(kOld);
      std::optional<std::string> expected = before;
      int expected_status = kExitSuccess;
      if (!read_only) {
        switch (ending) {
          case Ending::kFinished: expected = kDirlistCsv; break;
          case Ending::kEscOnAPage: break;
          case Ending::kFailureBeforeConverting: expected_status = kExitFailure; break;
          case Ending::kFailureWhileConverting:
            // A failure that is no failed write of the output leaves a replaced file as it
            // was; written in place, the file keeps the whole lines written before it.
            if (kind == Kind::kHardLink) expected = kLinesBeforeTheFailure;
            expected_status = kExitFailure;
            break;
          case Ending::kSignalWhileConverting: expected_status = 128 + SIGTERM; break;
        }
        // Written in place, a file with two names keeps its bytes until the conversion writes:
        // only what was written replaces them, as for a file replaced by a rename.
      }
      EXPECT_EQ(status, expected_status);
      EXPECT_EQ(fs::exists(content), expected.has_value());
      if (expected) {
        EXPECT_EQ(ReadFile(content), *expected);
      }
      EXPECT_EQ(Temporaries(), std::vector<std::string>{});
      if (kind == Kind::kSymbolicLink) {
        EXPECT_TRUE(fs::is_symlink("out/OUT.CSV"));
      }
      if (kind == Kind::kHardLink) {
        EXPECT_EQ(ReadFile("out/OTHER.CSV"), ReadFile(content));
      }
      if (kind == Kind::kExisting && expected != before) {
        struct stat info {};
        ASSERT_EQ(::stat("out/OUT.CSV", &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replacement keeps the permission bits";
      }
    }
  }
  ::chmod("out", 0777);  // so that the directory can be removed
}

}  // namespace
}  // namespace colsift::testing
