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

InputFile InputFile::StandardInput() {
  struct stat info {};
  // Registered like a named input, so that an output naming the same file is refused (55)
  // before it can replace the report being read.
  if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
    RegisterOpenFile(STDIN_FILENO, info, OpenAccess::kRead);
  }
  return InputFile(STDIN_FILENO, false);
}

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
  UnregisterOpenFile(fd_);
  if (owned_) close_error = posix::CloseDescriptor(fd_);
  fd_ = -1;
  if (!report_failure) return;
  CheckInjectedFault(FileOperation::kClose);
  if (close_error != 0) ThrowErrno(close_error);
}

// ---- OutputFile ----

OutputFile OutputFile::Create(const std::string& name) {
  CheckInjectedFault(FileOperation::kOpen);
  OutputFile output;
  output.file_ = ReplacingFile::Open(name, ReplacingFile::Access::kWrite);
  output.fd_ = output.file_.Descriptor();
  const struct stat info = posix::StatOrThrow(output.fd_);
  output.regular_ = S_ISREG(info.st_mode);
  // Written in place, an existing file keeps its bytes until the writing starts, so a run that
  // ends before it (Esc on a page, a failed save) leaves it whole. One that is empty already is
  // never cut: cutting it to zero anyway would make some file systems (ext4) flush all of the
  // new content when the file is closed.
  output.empty_before_writing_ = !output.file_.Replaces() && output.regular_ && info.st_size > 0;
  return output;
}

OutputFile OutputFile::StandardOutput() {
  OutputFile output;
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
    // Writing onto a file this run reads (`--output=- 1<>report.txt`) is refused before a byte
    // is written.
    RegisterOpenFile(STDOUT_FILENO, info, OpenAccess::kWrite);
  }
  output.fd_ = STDOUT_FILENO;
  // Standard output redirected to a regular file can be cut back like any output file, from
  // where the writing starts; not when it appends, since another writer may share the file.
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  const off_t start = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (S_ISREG(info.st_mode) && flags >= 0 && (flags & O_APPEND) == 0 && start >= 0) {
    output.regular_ = true;
    output.written_ = output.whole_lines_end_ = static_cast<int64_t>(start);
  }
  return output;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      regular_(other.regular_),
      empty_before_writing_(std::exchange(other.empty_before_writing_, false)),
      written_(other.written_),
      whole_lines_end_(other.whole_lines_end_),
      pending_(std::move(other.pending_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    file_ = std::move(other.file_);
    fd_ = std::exchange(other.fd_, -1);
    regular_ = other.regular_;
    empty_before_writing_ = std::exchange(other.empty_before_writing_, false);
    written_ = other.written_;
    whole_lines_end_ = other.whole_lines_end_;
    pending_ = std::move(other.pending_);
  }
  return *this;
}

OutputFile::~OutputFile() { Abandon(); }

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

void OutputFile::Close() {
  if (fd_ < 0) return;
  if (const int error = pending_.empty() ? 0 : WriteOut(pending_.data(), pending_.size());
      error != 0) {
    pending_.clear();
    // A listing that could not be written whole does not replace the file it was meant for.
    Abandon();
    ThrowErrno(error);
  }
  pending_.clear();
  // Finished with nothing written, the output is still the work's: an empty file.
  if (const int error = StartWriting(); error != 0) {
    Abandon();
    ThrowErrno(error);
  }
  fd_ = -1;
  if (!file_.IsOpen()) {
    UnregisterOpenFile(STDOUT_FILENO);
    CheckInjectedFault(FileOperation::kClose);
    return;
  }
  try {
    CheckInjectedFault(FileOperation::kClose);
  } catch (const RunError&) {
    file_.Abandon();
    throw;
  }
  file_.Commit(ReplacingFile::Flush::kOverExistingFile);
}

void OutputFile::CloseKeepingWholeLines() noexcept {
  if (fd_ < 0) return;
  PushOutQuietly();
  StartWriting();
  CutBackToWholeLines();
  fd_ = -1;
  if (!file_.IsOpen()) {
    UnregisterOpenFile(STDOUT_FILENO);
    return;
  }
  try {
    file_.Commit(ReplacingFile::Flush::kOverExistingFile);
  } catch (const RunError&) {
    // The name keeps what it had; the failure being reported already is the one that counts.
  }
}

void OutputFile::Abandon() noexcept {
  if (fd_ < 0) {
    file_.Abandon();
    return;
  }
  if (file_.Replaces()) {
    pending_.clear();
    fd_ = -1;
    file_.Abandon();
    return;
  }
  // Written in place, the bytes are already the file's: keep its whole lines. A file not yet
  // written to keeps all it had.
  if (empty_before_writing_) {
    pending_.clear();
    fd_ = -1;
    file_.Abandon();
    return;
  }
  CloseKeepingWholeLines();
}

int OutputFile::StartWriting() noexcept {
  if (!empty_before_writing_) return 0;
  empty_before_writing_ = false;
  while (::ftruncate(fd_, 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void OutputFile::PushOutQuietly() noexcept {
  if (!pending_.empty()) WriteOut(pending_.data(), pending_.size());
  pending_.clear();
}

int OutputFile::WriteOut(const char* data, size_t size) {
  if (const int error = StartWriting(); error != 0) return error;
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

}  // namespace colsift::platform
