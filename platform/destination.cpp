// Listing destinations: a file, or the system's print spooler fed through a pipe.
#include "platform/destination.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"

extern char** environ;

namespace colsift::platform {
namespace {

std::mutex spooler_mutex;
std::vector<std::string> spooler_commands = DefaultSpoolerCommands();

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The first spooler command that exists, as a path; empty when there is none.
std::string FindSpooler() {
  // Works on a copy, so the lock isn't held during the file system lookups.
  std::vector<std::string> commands;
  {
    std::lock_guard lock(spooler_mutex);
    commands = spooler_commands;
  }
  const char* path_variable = std::getenv("PATH");
  const std::string search = path_variable ? path_variable : "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& command : commands) {
    if (command.empty()) continue;
    if (command.find('/') != std::string::npos) {
      if (IsExecutableFile(command)) return command;
      // A name with a slash that can't be run is passed over for the next command, without a PATH
      // search.
      continue;
    }
    size_t begin = 0;
    for (;;) {
      const size_t end = search.find(':', begin);
      // An empty PATH entry means the current directory: "/usr/bin::/bin" is tried as "/usr/bin",
      // "." and "/bin".
      std::string directory = search.substr(begin, end == std::string::npos ? end : end - begin);
      const std::string candidate = (directory.empty() ? "." : directory) + "/" + command;
      if (IsExecutableFile(candidate)) return candidate;
      if (end == std::string::npos) break;
      begin = end + 1;
    }
  }
  return {};
}

// Writes to a pipe with SIGPIPE held back in this thread, so a spooler that has gone away
// gives EPIPE instead of ending the program; a SIGPIPE raised by the write is taken back.
int WriteToPipe(int fd, const char* data, size_t size) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE pending before the write isn't this function's own, so it is noted here and left in
  // place afterwards.
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

  size_t written = 0;
  const int error = posix::WriteAll(fd, data, size, written);
  if (error == EPIPE && !was_pending) {
    const timespec no_wait{0, 0};
    // Takes the signal back before the old mask returns, since unblocking it while pending would
    // deliver it. The zero timeout makes this return at once when nothing is pending; only an
    // interrupted call is repeated.
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

// Moves `fd` above the standard descriptors, so that it can't be confused with them in the
// child when the program runs with one of them closed.
int AboveStandardDescriptors(int fd) {
  if (fd > STDERR_FILENO) return fd;
  // Picks the lowest free descriptor from 3 up and keeps it close-on-exec. With standard input
  // closed, for example, pipe2 can hand out 0, which moves to 3 or higher. The errno value is
  // saved because close may change it.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int saved = errno;
  ::close(fd);
  if (moved < 0) ThrowErrno(saved);
  return moved;
}

// Owns the write end of the pipe and the spooler process reading from it. A value of -1 in either
// field means that part is already closed or reaped, which makes a second Close do nothing.
class SpoolerDestination : public ListingDestination {
 public:
  SpoolerDestination(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~SpoolerDestination() override {
    // The pipe is closed before the wait: a spooler that reads to the end of its input would
    // otherwise never exit, and waitpid would block.
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) Reap();
  }

  void Write(const char* data, size_t size) override {
    if (fd_ < 0) throw RunError(err::kBadFileNameOrNumber, "destination not open");
    CheckInjectedFault(FileOperation::kWrite);
    if (const int error = WriteToPipe(fd_, data, size); error != 0) ThrowErrno(error);
  }

  void Close() override {
    if (fd_ < 0 && pid_ <= 0) return;
    if (fd_ >= 0) ::close(fd_);  // end of input for the spooler
    fd_ = -1;
    const int status = pid_ > 0 ? Reap() : 0;
    // Checked only after the pipe is closed and the process reaped, so an injected failure leaves
    // neither behind.
    CheckInjectedFault(FileOperation::kClose);
    // Being ended by a signal counts as failure, just like a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw RunError(err::kDeviceFault, "print spooler failed");
    }
  }

 private:
  // Waits for the spooler to exit and returns its wait status. An interrupted wait is repeated;
  // when the status can't be had for another reason, 0 is returned, which Close reads as success.
  // Clearing pid_ prevents a second wait on a number the system may have reused.
  int Reap() noexcept {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        status = 0;
        break;
      }
    }
    pid_ = -1;
    return status;
  }

  int fd_;
  pid_t pid_;
};

std::unique_ptr<ListingDestination> OpenSpooler() {
  CheckInjectedFault(FileOperation::kOpen);
  const std::string spooler = FindSpooler();
  if (spooler.empty()) throw RunError(err::kDeviceUnavailable, "no print spooler found");

  int ends[2];
  // Close-on-exec keeps the write end out of the spooler. If it inherited a copy, it would never
  // see the end of its own input.
  if (::pipe2(ends, O_CLOEXEC) != 0) ThrowErrno(errno);
  int read_end = -1;
  int write_end = -1;
  try {
    read_end = AboveStandardDescriptors(ends[0]);
    ends[0] = -1;
    write_end = AboveStandardDescriptors(ends[1]);
    ends[1] = -1;
  } catch (...) {
    for (int fd : {ends[0], ends[1], read_end, write_end}) {
      if (fd >= 0) ::close(fd);
    }
    throw;
  }

  // The child reads the listing on standard input; its own output would land on the screen.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 isn't close-on-exec, so standard input stays open when the spooler
  // starts.
  posix_spawn_file_actions_adddup2(&actions, read_end, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // Signal masks and ignored signals survive exec. The child therefore starts with nothing blocked
  // and, through the set extended below, with SIGPIPE back at its default action. Neither
  // attribute takes effect without its flag.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = posix::LastComponentOf(spooler);
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno. The parent drops its read end
  // afterwards in either case; while it held one, writing to a spooler that had gone would fill
  // the pipe and block instead of giving EPIPE.
  const int spawn_error =
      ::posix_spawn(&pid, spooler.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(read_end);
  if (spawn_error != 0) {
    ::close(write_end);
    throw RunError(err::kDeviceUnavailable, "print spooler could not be started");
  }
  return std::make_unique<SpoolerDestination>(write_end, pid);
}

class FileDestination : public ListingDestination {
 public:
  explicit FileDestination(OutputFile file) : file_(std::move(file)) {}
  void Write(const char* data, size_t size) override { file_.Write(data, size); }
  void Flush() override { file_.Flush(); }
  void Close() override { file_.Close(); }

 private:
  OutputFile file_;
};

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Only the whole name counts: "prn" matches, but "./prn" and "LPT1:" are treated as file names.
bool IsPrinterName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = AsciiUpper(c);
  return upper == "LPT1" || upper == "LPT2" || upper == "LPT3" || upper == "PRN";
}

std::vector<std::string> DefaultSpoolerCommands() { return {"lp", "lpr"}; }

void SetSpoolerCommandsForTesting(std::vector<std::string> commands) {
  std::lock_guard lock(spooler_mutex);
  spooler_commands = std::move(commands);
}

std::unique_ptr<ListingDestination> OpenListingDestination(const std::string& name) {
  // Tested first, so a printer name never creates a file, even when no spooler is found.
  if (IsPrinterName(name)) return OpenSpooler();
  return std::make_unique<FileDestination>(OutputFile::Create(name));
}

}  // namespace colsift::platform
