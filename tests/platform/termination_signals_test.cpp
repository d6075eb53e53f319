// Terminating signals end the waits of the file layer, and the rename of the run's output decides
// whether a signal still means "the output was left as it was".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/posix_io.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "tests/support/temp_directory.h"

namespace colsift::platform {
namespace {

using namespace std::chrono_literals;

// Installs the handlers for one test and leaves no recorded signal behind.
class TerminationSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTerminationSignal();
    ForgetRunOutputReplaced();
    InstallTerminationHandlers();
  }
  void TearDown() override {
    RemoveTerminationHandlers();
    ClearTerminationSignal();
    ForgetRunOutputReplaced();
  }
  ::colsift::testing::TempDirectory temp_;
};

// Lines of different lengths, so that a pipe's capacity never falls on a line end by chance.
std::string Lines(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    text += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x') + "\n";
  }
  return text;
}

// Runs `wait` on this thread while another one sends SIGTERM to it 200 ms later; should the wait
// not end for it, `release` ends it 10 s later, so that the test fails instead of hanging.
void SignalDuring(const std::function<void()>& wait, const std::function<void()>& release) {
  const pthread_t waiter = pthread_self();
  std::atomic<bool> done{false};
  std::thread signaller([&] {
    std::this_thread::sleep_for(200ms);
    pthread_kill(waiter, SIGTERM);
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(10ms);
    if (!done) release();
  });
  wait();
  done = true;
  signaller.join();
}

struct BlockingCase {
  const char* what;
  // Sets up the wait on `dir`; returns the call that blocks and what would release it.
  std::function<void(const std::string& dir, std::function<void()>& call,
                     std::function<void()>& release)>
      make;
};

TEST_F(TerminationSignalsTest, ASignalEndsEveryBlockingCallWithSignalExit) {
  int pipe_ends[2] = {-1, -1};
  const BlockingCase cases[] = {
      {"an open of a FIFO nobody reads",
       [](const std::string& dir, std::function<void()>& call, std::function<void()>& release) {
         const std::string fifo = dir + "/out.fifo";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         call = [fifo] { posix::CloseDescriptor(posix::OpenOrThrow(fifo, O_WRONLY)); };
         release = [fifo] { posix::CloseDescriptor(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)); };
       }},
      {"an open of a FIFO nobody writes",
       [](const std::string& dir, std::function<void()>& call, std::function<void()>& release) {
         const std::string fifo = dir + "/in.fifo";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         call = [fifo] { posix::CloseDescriptor(posix::OpenOrThrow(fifo, O_RDONLY)); };
         release = [fifo] {
           const int fd = ::open(fifo.c_str(), O_RDWR);
           std::this_thread::sleep_for(100ms);
           posix::CloseDescriptor(fd);
         };
       }},
      {"a read of a pipe that gets nothing",
       [&pipe_ends](const std::string&, std::function<void()>& call,
                    std::function<void()>& release) {
         ASSERT_EQ(::pipe(pipe_ends), 0);
         call = [&pipe_ends] {
           char byte;
           posix::ReadSome(pipe_ends[0], &byte, 1);
         };
         release = [&pipe_ends] { posix::CloseDescriptor(pipe_ends[1]); };
       }},
  };
  for (const BlockingCase& blocking : cases) {
    SCOPED_TRACE(blocking.what);
    ClearTerminationSignal();
    std::function<void()> call;
    std::function<void()> release;
    blocking.make(temp_.path().string(), call, release);
    int signal_number = 0;
    SignalDuring(
        [&] {
          try {
            call();
          } catch (const SignalExit& exit) {
            signal_number = exit.SignalNumber();
          }
        },
        release);
    EXPECT_EQ(signal_number, SIGTERM);
  }
  for (const int fd : pipe_ends) {
    if (fd >= 0) ::close(fd);
  }
}

TEST_F(TerminationSignalsTest, AWriteToAStalledPipeStopsAtALineEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string text = Lines(1 << 20);  // far more than the pipe holds
  size_t written = 0;
  int error = -1;
  std::string taken;
  SignalDuring([&] { error = posix::WriteAll(ends[1], text.data(), text.size(), written); },
               [&] {
                 // The write ends at the next full pipe.
                 ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
                 char buffer[65536];
                 ssize_t ignored = ::read(ends[0], buffer, sizeof buffer);
                 (void)ignored;
               });
  EXPECT_EQ(error, EINTR);
  ASSERT_GT(written, 0u);
  ASSERT_LT(written, text.size());
  // What the reader gets is exactly what the write says it wrote, and it ends at a line end.
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  char buffer[65536];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    taken.append(buffer, static_cast<size_t>(got));
  }
  EXPECT_EQ(taken, text.substr(0, written));
  EXPECT_EQ(taken.back(), '\n');
  EXPECT_THROW(ThrowErrno(error), SignalExit);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(TerminationSignalsTest, NothingIsWrittenOnceASignalIsRecorded) {
  const int fd = ::open((temp_.path() / "out").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  std::raise(SIGHUP);
  size_t written = 99;
  EXPECT_EQ(posix::WriteAll(fd, "a\n", 2, written), EINTR);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(::lseek(fd, 0, SEEK_END), 0);
  ::close(fd);
  // EINTR without a recorded signal is an ordinary failure.
  ClearTerminationSignal();
  EXPECT_THROW(ThrowErrno(EINTR), RunError);
}

TEST_F(TerminationSignalsTest, TheRunOutputsRenameLooksAtTheSignalAndMarksTheOutputReplaced) {
  int renames = 0;
  const auto rename = [&renames] {
    ++renames;
    return 0;
  };
  {
    // A signal recorded before: nothing is renamed, the output is as it was.
    const RunOutputCommit commit;
    std::raise(SIGTERM);
    EXPECT_THROW(RenameIntoPlace(rename), SignalExit);
    EXPECT_EQ(renames, 0);
    EXPECT_FALSE(RunOutputReplaced());
  }
  // Any other rename (a parameter file, a listing) goes ahead and marks nothing.
  EXPECT_EQ(RenameIntoPlace(rename), 0);
  EXPECT_EQ(renames, 1);
  EXPECT_FALSE(RunOutputReplaced());
  EXPECT_EQ(SignalAfterOutputReplaced(), 0);
  ClearTerminationSignal();
  {
    const RunOutputCommit commit;
    // A failed rename leaves the output as it was.
    EXPECT_EQ(RenameIntoPlace([] { return EXDEV; }), EXDEV);
    EXPECT_FALSE(RunOutputReplaced());
    EXPECT_EQ(RenameIntoPlace(rename), 0);
  }
  EXPECT_TRUE(RunOutputReplaced());
  EXPECT_EQ(SignalAfterOutputReplaced(), 0);
  std::raise(SIGINT);
  EXPECT_EQ(SignalAfterOutputReplaced(), SIGINT);
}

// The exit status and standard error of a child that runs `body` and then _exit(77).
struct ChildEnd {
  int status = -1;
  std::string err;
};
ChildEnd RunInChild(const std::string& err_path, const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) _exit(120);
    body();
    _exit(77);
  }
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  ChildEnd end;
  end.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  std::ifstream in(err_path);
  end.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return end;
}

TEST_F(TerminationSignalsTest, ASecondSignalEndsAtOnceWithAStatusThatSaysWhatHappenedToTheOutput) {
  const std::string err = (temp_.path() / "err").string();
  const struct {
    bool replaced;
    int status;
    std::string note;
  } cases[] = {
      {false, 128 + SIGTERM, ""},
      {true, 0, "colsift: signal 15 came after the output was replaced; it is kept\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replaced ? "replaced" : "not replaced");
    const ChildEnd end = RunInChild(err, [&c] {
      if (c.replaced) {
        const RunOutputCommit commit;
        RenameIntoPlace([] { return 0; });
      }
      std::raise(SIGTERM);
      std::raise(SIGTERM);
    });
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.err, c.note);
  }
}

TEST_F(TerminationSignalsTest, OnceReplacedNoSignalEndsTheProcessAfterTheHandlersAreGone) {
  const ChildEnd end = RunInChild((temp_.path() / "err").string(), [] {
    {
      const RunOutputCommit commit;
      RenameIntoPlace([] { return 0; });
    }
    HoldSignalsOnceOutputReplaced();
    RemoveTerminationHandlers();  // the default action again: it would end the process
    std::raise(SIGHUP);
    _exit(SignalAfterOutputReplaced() == SIGHUP ? 0 : 1);
  });
  EXPECT_EQ(end.status, 0);
}

}  // namespace
}  // namespace colsift::platform
