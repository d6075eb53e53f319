// Real short writes: the run is made in a child process whose file size limit stops a write
// part of the way, as a disk that fills up does. The failure must be reported with its error
// number and step, never as success, and the output must keep only whole lines.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "app/quit_program.h"
#include "platform/error_numbers.h"
#include "run_test_support.h"

namespace colsift::testing {
namespace {

const PageAction kPageDown{kPgDn, 0, 0, {}};

struct ChildRun {
  int status = -1;
  std::string messages;  // the error messages shown, one a line
};

class WriteLimitTest : public RunTest {
 protected:
  // Runs the program in a child whose files can't grow past `limit` bytes.
  ChildRun RunWithFileSizeLimit(rlim_t limit, const std::vector<std::string>& arguments = {}) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipe_fds[0]);
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
      const rlimit size_limit{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) _exit(120);
      const int status = Run(arguments);
      std::string report;
      for (const std::string& m : console_.messages) report += m + "\n";
      const ssize_t put = write(pipe_fds[1], report.data(), report.size());
      _exit(put == static_cast<ssize_t>(report.size()) ? status : 121);
    }
    close(pipe_fds[1]);
    ChildRun run;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
      run.messages.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_fds[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return run;
  }

  // The shipped report with its detail lines repeated: `copies` output lines of the worked
  // example's shape.
  std::string WriteBigReport(int copies) {
    const std::string report = ReadFile("DIRLIST.TXT");
    const size_t from = report.find(" FP ");
    const size_t to = report.find(" LOADFONT");
    std::string big = report.substr(0, from);
    for (int i = 0; i < copies; ++i) big += report.substr(from, to - from);
    WriteFile("BIG.TXT", big);
    return big;
  }
};

TEST_F(WriteLimitTest, ShortWriteOfANewParameterFileIsErrorSixtyOneAtStep630) {
  Type("NEW.PAR\ry");             // a new parameter file: its record is written from nothing
  Type("DIRLIST.TXT\rOUT.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  Type("\rk");  // no listing; the key after the message
  const ChildRun run = RunWithFileSizeLimit(1000);
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.messages, "Cannot find parameter file { NEW.PAR }, Create: {Y,N}: \x10\n"
                          " Error { 61} occurred at line { 630} \x10\n");
  EXPECT_EQ(ReadFile("OUT.CSV"), "");  // no conversion after a failed save
}

TEST_F(WriteLimitTest, OutputCutShortKeepsEveryWholeLineConvertedBeforeIt) {
  WriteBigReport(5000);
  const std::string report = ReadFile("BIG.TXT");
  // The expected output in full, from a run without a limit.
  ASSERT_EQ(Run({"--params=DIRLIST.PAR", "--input=BIG.TXT", "--output=FULL.CSV"}),
            kExitSuccess);
  const std::string full = ReadFile("FULL.CSV");
  ASSERT_GT(full.size(), size_t{200000});

  struct Case {
    std::vector<std::string> arguments;
    std::string keys;  // interactive runs type their way to the conversion
  };
  const Case cases[] = {
      {{"--params=DIRLIST.PAR", "--input=BIG.TXT", "--output=OUT.CSV"}, "k"},
      {{}, "DIRLIST.PAR\rBIG.TXT\rOUT.CSV\r\rk"},
  };
  for (const rlim_t limit : {rlim_t{65536}, rlim_t{100001}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(limit) + (c.arguments.empty() ? " interactive" : " unattended"));
      console_ = RecordingConsole();
      pages_ = ScriptedPages();
      Pages({kPageDown, kPageDown, kPageDown});
      Type(c.keys);
      const ChildRun run = RunWithFileSizeLimit(limit, c.arguments);
      EXPECT_EQ(run.status, kExitFailure);
      EXPECT_EQ(run.messages, " Error { 61} occurred at line { 700} \x10\n");
      const std::string out = ReadFile("OUT.CSV");
      EXPECT_LE(out.size(), limit);
      EXPECT_GT(out.size(), limit - 200);  // every line that fitted is there
      EXPECT_TRUE(out.ends_with("\r\n"));
      EXPECT_EQ(full.substr(0, out.size()), out);
      EXPECT_EQ(ReadFile("BIG.TXT"), report);
    }
  }
}

}  // namespace
}  // namespace colsift::testing
