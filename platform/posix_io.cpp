#include "platform/posix_io.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"

namespace colsift::platform::posix {
namespace {
#ifdef O_LARGEFILE
constexpr int kAlwaysFlags = O_CLOEXEC | O_NOCTTY | O_LARGEFILE;
#else
constexpr int kAlwaysFlags = O_CLOEXEC | O_NOCTTY;
#endif
}  // namespace

int ErrorNumberForOpen(int errno_value, const std::string& name) {
  if (errno_value == ENOENT) {
    struct stat parent {};
    // With no directory "a", opening "a/b.txt" ends here; when "a" exists, ENOENT goes through the
    // ordinary mapping below.
    if (::stat(DirectoryOf(name).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
      return err::kPathNotFound;
    }
  }
  return ErrorNumberFromErrno(errno_value);
}

int OpenOrThrow(const std::string& name, int flags, mode_t mode) {
  if (name.empty() || name.find('\0') != std::string::npos) {
    throw RunError(err::kBadFileName, "invalid file name");
  }
  for (;;) {
    const int fd = ::open(name.c_str(), flags | kAlwaysFlags, mode);
    if (fd >= 0) return fd;
    if (errno == EINTR) {
      // An open of a FIFO waits for its other end: a signal ends that wait.
      ThrowIfTerminationSignalled();
      continue;
    }
    const int saved = errno;
    throw RunError(ErrorNumberForOpen(saved, name), std::strerror(saved));
  }
}

struct stat StatOrThrow(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowErrno(errno);
  return info;
}

size_t ReadSome(int fd, char* buffer, size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, capacity);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) ThrowErrno(errno);
    // A read of a pipe or a terminal may wait for ever: a signal ends the wait.
    ThrowIfTerminationSignalled();
  }
}

int WriteAll(int fd, const char* data, size_t size, size_t& written) {
  written = 0;
  // A pipe takes a write of up to PIPE_BUF bytes whole or not at all. Written in such pieces,
  // each up to a line end where it holds one, a signal that stops a write to a stalled reader
  // leaves the reader the whole lines before it, as the cut back to the last line feed does
  // for a file.
  struct stat info {};
  const bool pipe = size > PIPE_BUF && ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
  while (written < size) {
    // A write to a pipe whose reader has stalled waits for ever: a signal stops it, whether it
    // interrupted the call (EINTR) or came before it (what is left in a buffer is not written
    // once a signal has stopped the run).
    if (PendingTerminationSignal() != 0) return EINTR;
    size_t piece = size - written;
    if (pipe && piece > PIPE_BUF) {
      const void* line_end = ::memrchr(data + written, '\n', PIPE_BUF);
      piece = line_end == nullptr ? PIPE_BUF
                                  : static_cast<size_t>(static_cast<const char*>(line_end) -
                                                        (data + written)) + 1;
    }
    const ssize_t put = ::write(fd, data + written, piece);
    if (put > 0) {
      written += static_cast<size_t>(put);
    } else if (put == 0) {
      return EIO;  // a device that accepts nothing would loop forever
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int CloseDescriptor(int fd) {
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

namespace {
// Length of `name` without trailing slashes, keeping a lone root "/".
size_t TrimmedLength(const std::string& name) {
  size_t end = name.size();
  while (end > 1 && name[end - 1] == '/') --end;
  return end;
}
}  // namespace

std::string DirectoryOf(const std::string& name) {
  const size_t end = TrimmedLength(name);
  // The search starts at the last kept character, so the trailing slash of "a/b/" is not taken for
  // the separator.
  const size_t slash = name.rfind('/', end == 0 ? 0 : end - 1);
  if (slash == std::string::npos || end == 0) return ".";
  // Drops repeated separators: "a//b" gives "a", while "/b" shrinks to nothing and so gives "/".
  size_t dir_end = slash;
  while (dir_end > 0 && name[dir_end - 1] == '/') --dir_end;
  return dir_end == 0 ? "/" : name.substr(0, dir_end);
}

std::string LastComponentOf(const std::string& name) {
  const size_t end = TrimmedLength(name);
  if (end == 1 && name[0] == '/') return "";
  const size_t slash = name.rfind('/', end == 0 ? 0 : end - 1);
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(begin, end - begin);
}

}  // namespace colsift::platform::posix
