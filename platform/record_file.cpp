// The parameter file's record access: one 1600-byte record at offset 0.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/fault_injection.h"
#include "platform/file_registry.h"
#include "platform/files.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"

namespace colsift::platform {
namespace {

// Opens `name` for record access and registers it; a directory is refused at once.
int OpenRecordDescriptor(const std::string& name, int flags, OpenAccess access) {
  CheckInjectedFault(FileOperation::kOpen);
  const int fd = posix::OpenOrThrow(name, flags, 0666);
  try {
    const struct stat info = posix::StatOrThrow(fd);
    if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR);
    RegisterOpenFile(fd, info, access);
  } catch (...) {
    UnregisterOpenFile(fd);
    posix::CloseDescriptor(fd);
    throw;
  }
  return fd;
}

[[noreturn]] void ThrowNotOpen() { throw RunError(err::kBadFileNameOrNumber, "file not open"); }

}  // namespace

RecordFile::RecordFile(int fd) : fd_(fd) {}

RecordFile RecordFile::OpenForLoading(const std::string& name) {
  return RecordFile(OpenRecordDescriptor(name, O_RDONLY, OpenAccess::kRead));
}

RecordFile RecordFile::OpenForSaving(const std::string& name) {
  // Never O_TRUNC: bytes after the record belong to the file and stay.
  return RecordFile(OpenRecordDescriptor(name, O_RDWR | O_CREAT, OpenAccess::kWrite));
}

RecordFile::RecordFile(RecordFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    try {
      Release(false);
    } catch (...) {
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

RecordFile::~RecordFile() {
  try {
    Release(false);
  } catch (...) {
  }
}

RecordBytes RecordFile::ReadRecord() {
  if (fd_ < 0) ThrowNotOpen();
  CheckInjectedFault(FileOperation::kRead);
  RecordBytes record{};  // what a short file lacks reads as zero bytes
  size_t got = 0;
  while (got < record.size()) {
    const ssize_t n = ::pread(fd_, record.data() + got, record.size() - got,
                              static_cast<off_t>(got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    got += static_cast<size_t>(n);
  }
  return record;
}

void RecordFile::WriteRecord(std::span<const char, kParameterRecordSize> record) {
  if (fd_ < 0) ThrowNotOpen();
  CheckInjectedFault(FileOperation::kWrite);
  size_t put = 0;
  while (put < record.size()) {
    const ssize_t n = ::pwrite(fd_, record.data() + put, record.size() - put,
                               static_cast<off_t>(put));
    if (n > 0) {
      put += static_cast<size_t>(n);
    } else if (n == 0) {
      throw RunError(err::kDeviceIoError, "short write");
    } else if (errno != EINTR) {
      ThrowErrno(errno);
    }
  }
}

void RecordFile::Close() { Release(true); }

void RecordFile::Release(bool report_failure) {
  if (fd_ < 0) return;
  UnregisterOpenFile(fd_);
  const int close_error = posix::CloseDescriptor(fd_);
  fd_ = -1;
  if (!report_failure) return;
  CheckInjectedFault(FileOperation::kClose);
  if (close_error != 0) ThrowErrno(close_error);
}

}  // namespace colsift::platform
