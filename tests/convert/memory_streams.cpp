/*
 * Feeds test input from memory in controlled pieces and collects test output, and can make a read
 * or a write fail at a chosen byte count. In the sources, a position moves forward by what each
 * Read returned, and a Read that returns 0 into a buffer with room means the input is used up.
 * Going back to the start therefore takes a new object, except through ReadAt, which leaves the
 * position alone.
 */
#include "tests/convert/memory_streams.h"

#include <algorithm>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift::testing {

MemorySource::MemorySource(std::string bytes, size_t chunk, size_t fail_at)
    : bytes_(std::move(bytes)), chunk_(std::max(chunk, size_t{1})), fail_at_(fail_at) {}

size_t MemorySource::Read(char* buffer, size_t capacity) {
  ++reads_;
  if (position_ == fail_at_) throw RunError(err::kDeviceIoError, "Input/output error");
  size_t n = std::min({capacity, chunk_, bytes_.size() - position_});
  // Stops a read just short of the failing byte, so the equality test above can't be stepped over.
  // With 10 bytes, chunk 3 and fail_at 4, the reads give 3 bytes, then 1, then throw.
  if (fail_at_ != kNoLimit) n = std::min(n, fail_at_ - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemorySink::Write(const char* data, size_t size) {
  ++writes_;
  // The stored size never passes the limit, so this subtraction can't wrap, while adding the sizes
  // could. With limit 5, writing "ab\ncd\n" stores "ab\ncd", then cuts it to "ab\n".
  if (size > limit_ - bytes_.size()) {
    bytes_.append(data, limit_ - bytes_.size());
    const size_t last_lf = bytes_.rfind('\n');
    bytes_.resize(last_lf == std::string::npos ? 0 : last_lf + 1);
    limit_ = bytes_.size();  // the disk stays full
    throw RunError(err::kDiskFull, "No space left on device");
  }
  bytes_.append(data, size);
}

GeneratedLineSource::GeneratedLineSource(std::string head, char filler, std::string tail,
                                         uint64_t size)
    : head_(std::move(head)), filler_(filler), tail_(std::move(tail)), size_(size) {}

size_t GeneratedLineSource::Read(char* buffer, size_t capacity) {
  const uint64_t tail_start = size_ - tail_.size();
  size_t n = 0;
  while (n < capacity && position_ < size_) {
    if (position_ < head_.size()) {
      buffer[n] = head_[position_];
    } else if (position_ >= tail_start) {
      buffer[n] = tail_[position_ - tail_start];
    } else {
      // Fill the rest of the filler run at once.
      const uint64_t run = std::min<uint64_t>(capacity - n, tail_start - position_);
      std::memset(buffer + n, filler_, run);
      n += run;
      position_ += run;
      continue;
    }
    ++n;
    ++position_;
  }
  return n;
}

size_t OffsetSource::Read(char* buffer, size_t capacity) {
  const size_t n = ReadAt(position_, buffer, capacity);
  position_ += n;
  return n;
}

size_t OffsetSource::ReadAt(uint64_t offset, char* buffer, size_t capacity) const {
  if (offset >= bytes_.size()) return 0;
  const size_t n = std::min({capacity, chunk_, bytes_.size() - static_cast<size_t>(offset)});
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

}  // namespace colsift::testing
