// The parameter file's record access: 1600-byte records from offset 0.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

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
  CheckInjectedFault(FileOperation::kOpen);
  RecordFile file;
  file.saving_ = ReplacingFile::Open(name, ReplacingFile::Access::kReadWrite);
  file.fd_ = file.saving_.Descriptor();
  if (S_ISDIR(posix::StatOrThrow(file.fd_).st_mode)) ThrowErrno(EISDIR);
  return file;
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      saving_(std::move(other.saving_)),
      record_written_(other.record_written_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    try {
      Release(false);
    } catch (...) {
    }
    fd_ = std::exchange(other.fd_, -1);
    saving_ = std::move(other.saving_);
    record_written_ = other.record_written_;
  }
  return *this;
}

RecordFile::~RecordFile() {
  try {
    Release(false);
  } catch (...) {
  }
}

namespace {

// Up to `size` bytes of `fd` from `offset`; fewer at its end.
std::string ReadAt(int fd, off_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, bytes.data() + got, size - got, offset + static_cast<off_t>(got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

RecordBytes RecordFile::ReadRecord() {
  const std::string bytes = ReadPrefix(kParameterRecordSize);
  RecordBytes record{};  // what a short file lacks reads as zero bytes
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

std::string RecordFile::ReadPrefix(size_t size) {
  if (fd_ < 0) ThrowNotOpen();
  CheckInjectedFault(FileOperation::kRead);
  return ReadAt(fd_, 0, size);
}

std::string RecordFile::ReadSavedBytes(size_t offset, size_t size) {
  if (fd_ < 0 || !saving_.IsOpen()) ThrowNotOpen();
  // A replaced file is read where it lies; a regular file written in place (one of several
  // hard links) is `fd_` itself; a new name and a device have nothing to read.
  if (saving_.Replaces()) {
    const int existing = saving_.ExistingDescriptor();
    return existing >= 0 ? ReadAt(existing, static_cast<off_t>(offset), size) : std::string();
  }
  if (!S_ISREG(posix::StatOrThrow(fd_).st_mode)) return std::string();
  return ReadAt(fd_, static_cast<off_t>(offset), size);
}

namespace {

// Writes all of `data` at `offset`; a write that takes nothing is a device failure.
void WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  size_t put = 0;
  while (put < size) {
    const ssize_t n = ::pwrite(fd, data + put, size - put, offset + static_cast<off_t>(put));
    if (n > 0) {
      put += static_cast<size_t>(n);
    } else if (n == 0) {
      throw RunError(err::kDeviceIoError, "short write");
    } else if (errno != EINTR) {
      ThrowErrno(errno);
    }
  }
}

}  // namespace

void RecordFile::WriteRecord(std::span<const char, kParameterRecordSize> record, size_t index) {
  if (fd_ < 0 || !saving_.IsOpen()) ThrowNotOpen();
  CheckInjectedFault(FileOperation::kWrite);
  const auto offset = static_cast<off_t>(index * kParameterRecordSize);
  // The first write brings over what the file had around the records written.
  if (!record_written_) CarryOverFrom(index == 0 ? static_cast<off_t>(kParameterRecordSize) : 0);
  WriteAllAt(fd_, record.data(), record.size(), offset);
  record_written_ = true;
}

// The bytes of the file being replaced from `offset` on: after the record they belong to the file
// and stay; closed without a record written, the file keeps all it had.
void RecordFile::CarryOverFrom(off_t offset) {
  const int existing = saving_.ExistingDescriptor();
  if (existing < 0) return;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::pread(existing, buffer.data(), buffer.size(), offset);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    WriteAllAt(fd_, buffer.data(), static_cast<size_t>(got), offset);
    offset += got;
  }
}

void RecordFile::Close() { Release(true); }

void RecordFile::Release(bool report_failure) {
  if (fd_ < 0) return;
  if (saving_.IsOpen()) {
    if (!report_failure) {
      fd_ = -1;
      saving_.Abandon();  // a save that did not finish leaves the previous file whole
      return;
    }
    try {
      CheckInjectedFault(FileOperation::kClose);
      if (!record_written_) CarryOverFrom(0);
    } catch (const RunError&) {
      fd_ = -1;
      saving_.Abandon();
      throw;
    }
    fd_ = -1;
    saving_.Commit(ReplacingFile::Flush::kAlways);
    return;
  }
  UnregisterOpenFile(fd_);
  const int close_error = posix::CloseDescriptor(fd_);
  fd_ = -1;
  if (!report_failure) return;
  CheckInjectedFault(FileOperation::kClose);
  if (close_error != 0) ThrowErrno(close_error);
}

}  // namespace colsift::platform
