// A signal that comes once the output has been renamed into place no longer ends the run with
// 128 + n: the new output stays, the run ends 0 and standard error says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/termination_signals.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

namespace fs = std::filesystem;

const std::string kPrevious = "the previous output\r\n";
const std::string kConverted =
    "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"1-19-90\",\"LOADFONT\",\"EXE\",36233\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"4-25-90\",\"FPHRNEW\",\"3\",22925\r\n";
const std::string kNote = "colsift: signal 15 came after the output was replaced; it is kept\n";

void RaiseOnce() { std::raise(SIGTERM); }
void RaiseTwice() {
  std::raise(SIGTERM);
  std::raise(SIGTERM);  // the second one ends the program in its handler
}

class SignalAfterReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::CopyExampleFiles(dir_, {"DIRLIST.PAR", "DIRLIST.TXT"}); }

  // The whole program in a child, headless, with `after_rename` run right after the output's
  // rename; returns its exit status.
  int RunWithSignalAfterRename(void (*after_rename)()) {
    std::ofstream(dir_ / "OUT.CSV", std::ios::binary) << kPrevious;
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int err = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(err, 2) < 0) _exit(120);
      if (::chdir(dir_.c_str()) != 0) _exit(121);
      platform::SetAfterRunOutputRenameForTesting(after_rename);
      std::vector<std::string> arguments = {"colsift", "--quiet", "--params=DIRLIST.PAR",
                                            "--input=DIRLIST.TXT", "--output=OUT.CSV"};
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      int status = 122;
      try {
        status = RunProgram(static_cast<int>(arguments.size()), argv.data());
      } catch (...) {
        // The child must never go on with the rest of the test.
      }
      _exit(status);
    }
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::TempDirectory temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(SignalAfterReplacementTest, TheRunEndsZeroWithANoteAndTheNewOutputInPlace) {
  const struct {
    const char* what;
    void (*after_rename)();
  } cases[] = {
      {"one signal, noticed at the end of the run", RaiseOnce},
      {"a second signal, which ends the program at once", RaiseTwice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunWithSignalAfterRename(c.after_rename), 0);
    EXPECT_EQ(Read("err"), kNote);
    EXPECT_EQ(Read("OUT.CSV"), kConverted);
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_NE(entry.path().filename().string().rfind(".OUT.CSV.", 0), 0u)
          << "a temporary was left: " << entry.path();
    }
  }
}

TEST_F(SignalAfterReplacementTest, WithoutASignalTheRunSaysNothing) {
  EXPECT_EQ(RunWithSignalAfterRename(nullptr), 0);
  EXPECT_EQ(Read("err"), "");
  EXPECT_EQ(Read("OUT.CSV"), kConverted);
}

}  // namespace
}  // namespace colsift
