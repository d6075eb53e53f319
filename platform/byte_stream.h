#pragma once

#include <cstddef>
#include <cstdint>

namespace colsift {

// Where bytes come from: a file, standard input, or memory in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`; returns 0 only at the end. Throws RunError.
  virtual size_t Read(char* buffer, size_t capacity) = 0;
  // The total size in bytes when known (a regular file), else -1. Used for progress.
  virtual int64_t SizeHint() const { return -1; }
  // True when ReadAt works: a regular file opened by name, whose bytes can be read at any
  // offset by several threads at once.
  virtual bool CanReadAt() const { return false; }
  // Reads up to `capacity` bytes from `offset` without moving the position Read uses; returns 0
  // only at the end. Safe to call from several threads at once. Throws RunError. Only called
  // when CanReadAt() is true.
  virtual size_t ReadAt(uint64_t /*offset*/, char* /*buffer*/, size_t /*capacity*/) const {
    return 0;
  }
};

// Where bytes go: a file, standard output, or memory in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes or throws RunError. After a failure a sink keeps exactly the bytes
  // up to and including the last line feed it had accepted, so only whole lines remain.
  virtual void Write(const char* data, size_t size) = 0;
  // Pushes buffered bytes to their destination; throws RunError like Write.
  virtual void Flush() {}
};

}  // namespace colsift
