#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/byte_stream.h"

namespace colsift::testing {

inline constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// Hands out `bytes` in reads of at most `chunk` bytes. With `fail_at` set, the read that would
// deliver the byte at that offset (or the end of the input, when it equals the size) throws
// RunError(57) instead.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, size_t chunk = kNoLimit, size_t fail_at = kNoLimit);
  size_t Read(char* buffer, size_t capacity) override;
  int64_t SizeHint() const override { return static_cast<int64_t>(bytes_.size()); }
  size_t reads() const { return reads_; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t fail_at_;
  size_t position_ = 0;
  size_t reads_ = 0;
};

// A report in memory that can be read at any offset, as a named regular file can, at most
// `chunk` bytes a read; also from start to end.
class OffsetSource : public ByteSource {
 public:
  explicit OffsetSource(std::string bytes, size_t chunk = kNoLimit)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  size_t Read(char* buffer, size_t capacity) override;
  int64_t SizeHint() const override { return static_cast<int64_t>(bytes_.size()); }
  bool CanReadAt() const override { return true; }
  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) const override;

 private:
  std::string bytes_;
  size_t chunk_;
  uint64_t position_ = 0;
};

// Keeps everything written. With `limit` set it behaves like a disk that fills up: it accepts
// bytes up to the limit, then throws RunError(61) and keeps only the bytes up to and including
// the last line feed it had accepted, as a real output file does.
class MemorySink : public ByteSink {
 public:
  explicit MemorySink(size_t limit = kNoLimit) : limit_(limit) {}
  void Write(const char* data, size_t size) override;
  void Flush() override { ++flushes_; }

  const std::string& bytes() const { return bytes_; }
  size_t writes() const { return writes_; }
  size_t flushes() const { return flushes_; }

 private:
  size_t limit_;
  std::string bytes_;
  size_t writes_ = 0;
  size_t flushes_ = 0;
};

// A line end-free report of any length, made as it is read: `head`, then `filler` repeated
// until `size` bytes have been handed out in all, the last `tail.size()` of them being `tail`.
class GeneratedLineSource : public ByteSource {
 public:
  GeneratedLineSource(std::string head, char filler, std::string tail, uint64_t size);
  size_t Read(char* buffer, size_t capacity) override;

 private:
  std::string head_;
  char filler_;
  std::string tail_;
  uint64_t size_;
  uint64_t position_ = 0;
};

}  // namespace colsift::testing
