#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/fault_injection.h"
#include "platform/file_registry.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"

namespace colsift::platform {
namespace {

[[noreturn]] void ThrowNotOpen() { throw RunError(err::kBadFileNameOrNumber, "file not open"); }

// Closes a descriptor that failed a check right after it was opened.
void Discard(int fd) noexcept {
  UnregisterOpenFile(fd);
  posix::CloseDescriptor(fd);
}

}  // namespace

// ---- InputFile ----

InputFile::InputFile(int fd, bool owned) : fd_(fd), owned_(owned) {}

InputFile InputFile::Open(const std::string& name) {
  CheckInjectedFault(FileOperation::kOpen);
  const int fd = posix::OpenOrThrow(name, O_RDONLY);
  try {
    const struct stat info = posix::StatOrThrow(fd);
    if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR);
    RegisterOpenFile(fd, info, OpenAccess::kRead);
  } catch (...) {
    Discard(fd);
    throw;
  }
  return InputFile(fd, true);
}

InputFile InputFile::StandardInput() { return InputFile(STDIN_FILENO, false); }

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(other.owned_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    try {
      Release(false);
    } catch (...) {
    }
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
  }
  return *this;
}

InputFile::~InputFile() {
  try {
    Release(false);
  } catch (...) {
  }
}

size_t InputFile::Read(char* buffer, size_t capacity) {
  if (fd_ < 0) ThrowNotOpen();
  CheckInjectedFault(FileOperation::kRead);
  return posix::ReadSome(fd_, buffer, capacity);
}

int64_t InputFile::SizeHint() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool InputFile::CanReadAt() const { return owned_ && SizeHint() >= 0; }

size_t InputFile::ReadAt(uint64_t offset, char* buffer, size_t capacity) const {
  if (fd_ < 0) ThrowNotOpen();
  CheckInjectedFault(FileOperation::kRead);
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer, capacity, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) ThrowErrno(errno);
  }
}

void InputFile::Close() { Release(true); }

void InputFile::Release(bool report_failure) {
  if (fd_ < 0) return;
  int close_error = 0;
  if (owned_) {
    UnregisterOpenFile(fd_);
    close_error = posix::CloseDescriptor(fd_);
  }
  fd_ = -1;
  if (!report_failure) return;
  CheckInjectedFault(FileOperation::kClose);
  if (close_error != 0) ThrowErrno(close_error);
}

// ---- OutputFile ----

OutputFile::OutputFile(int fd, bool owned) : fd_(fd), owned_(owned) {}

OutputFile OutputFile::Create(const std::string& name) {
  CheckInjectedFault(FileOperation::kOpen);
  // Opened without O_TRUNC so that a file the program already holds is refused before it has
  // lost its content; emptied once it is known to be free.
  const int fd = posix::OpenOrThrow(name, O_WRONLY | O_CREAT, 0666);
  OutputFile file(fd, true);
  try {
    const struct stat info = posix::StatOrThrow(fd);
    RegisterOpenFile(fd, info, OpenAccess::kWrite);
    if (S_ISREG(info.st_mode)) {
      // A file that is empty already is left alone: cutting it to zero anyway would make
      // some file systems (ext4) flush all of the new content when the file is closed.
      while (info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        if (errno != EINTR) ThrowErrno(errno);
      }
      file.regular_ = true;
    }
  } catch (...) {
    file.fd_ = -1;
    Discard(fd);
    throw;
  }
  return file;
}

OutputFile OutputFile::StandardOutput() {
  OutputFile file(STDOUT_FILENO, false);
  // Standard output redirected to a regular file can be cut back like any output file, from
  // where the writing starts; not when it appends, since another writer may share the file.
  struct stat info {};
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  const off_t start = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
      (flags & O_APPEND) == 0 && start >= 0) {
    file.regular_ = true;
    file.written_ = file.whole_lines_end_ = static_cast<int64_t>(start);
  }
  return file;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      regular_(other.regular_),
      written_(other.written_),
      whole_lines_end_(other.whole_lines_end_),
      pending_(std::move(other.pending_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    try {
      Release(false);
    } catch (...) {
    }
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
    regular_ = other.regular_;
    written_ = other.written_;
    whole_lines_end_ = other.whole_lines_end_;
    pending_ = std::move(other.pending_);
  }
  return *this;
}

OutputFile::~OutputFile() {
  try {
    Release(false);
  } catch (...) {
  }
}

void OutputFile::Write(const char* data, size_t size) {
  if (fd_ < 0) ThrowNotOpen();
  try {
    CheckInjectedFault(FileOperation::kWrite);
  } catch (const RunError&) {
    // Fails here as a full disk would: what was accepted before reaches the file, then the
    // file is cut back to its last whole line.
    WriteOut(pending_.data(), pending_.size());
    pending_.clear();
    CutBackToWholeLines();
    throw;
  }
  if (pending_.size() + size <= kBufferSize) {
    pending_.insert(pending_.end(), data, data + size);
    return;
  }
  Flush();
  if (size >= kBufferSize) {
    if (const int error = WriteOut(data, size); error != 0) FailWrite(error);
  } else {
    pending_.assign(data, data + size);
  }
}

void OutputFile::Flush() {
  if (fd_ < 0 || pending_.empty()) return;
  const int error = WriteOut(pending_.data(), pending_.size());
  pending_.clear();
  if (error != 0) FailWrite(error);
}

void OutputFile::Close() { Release(true); }

int OutputFile::WriteOut(const char* data, size_t size) {
  size_t written = 0;
  const int error = posix::WriteAll(fd_, data, size, written);
  for (size_t i = written; i > 0; --i) {
    if (data[i - 1] == '\n') {
      whole_lines_end_ = written_ + static_cast<int64_t>(i);
      break;
    }
  }
  written_ += static_cast<int64_t>(written);
  return error;
}

void OutputFile::CutBackToWholeLines() noexcept {
  if (!regular_ || written_ == whole_lines_end_) return;
  while (::ftruncate(fd_, static_cast<off_t>(whole_lines_end_)) != 0 && errno == EINTR) {
  }
  ::lseek(fd_, static_cast<off_t>(whole_lines_end_), SEEK_SET);
  written_ = whole_lines_end_;
}

void OutputFile::FailWrite(int errno_value) {
  pending_.clear();
  CutBackToWholeLines();
  ThrowErrno(errno_value);
}

void OutputFile::Release(bool report_failure) {
  if (fd_ < 0) return;
  int write_error = pending_.empty() ? 0 : WriteOut(pending_.data(), pending_.size());
  pending_.clear();
  if (write_error != 0) CutBackToWholeLines();
  int close_error = 0;
  if (owned_) {
    UnregisterOpenFile(fd_);
    close_error = posix::CloseDescriptor(fd_);
  }
  fd_ = -1;
  if (!report_failure) return;
  if (write_error != 0) ThrowErrno(write_error);
  CheckInjectedFault(FileOperation::kClose);
  if (close_error != 0) ThrowErrno(close_error);
}

}  // namespace colsift::platform
