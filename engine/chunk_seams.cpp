#include "engine/chunk_seams.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>

#include "text/line_splitter.h"

namespace colsift {
namespace {

constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// Reads the source a block at a time around the offsets asked for.
class BlockReader {
 public:
  BlockReader(const ByteSource& source, uint64_t size) : source_(source), size_(size) {}

  uint64_t Size() const { return size_; }
  // The bytes from `offset` (below Size()) to the end of the block that holds it.
  const char* At(uint64_t offset, size_t& avail) {
    if (offset < base_ || offset >= base_ + length_) {
      base_ = offset;
      length_ = 0;
      while (length_ == 0) {
        length_ = source_.ReadAt(offset, block_.get(), kBlock);
        if (length_ == 0) {
          // The file got shorter while it was read: treat what is left as its end.
          size_ = offset;
          block_[0] = '\n';
          length_ = 1;
        }
      }
    }
    avail = static_cast<size_t>(base_ + length_ - offset);
    return block_.get() + (offset - base_);
  }

 private:
  // A line start is usually a line's length away: a few of them a read.
  static constexpr size_t kBlock = 16 * 1024;
  const ByteSource& source_;
  uint64_t size_;
  std::unique_ptr<char[]> block_{new char[kBlock]};
  uint64_t base_ = 0;
  size_t length_ = 0;
};

// After a CR at `cr`: the start of the next line (past the LF that belongs to the CR).
uint64_t LineStartAfterCr(BlockReader& reader, uint64_t cr) {
  for (uint64_t r = cr + 1; r < reader.Size();) {
    size_t avail = 0;
    const char* at = reader.At(r, avail);
    const size_t past = lines::PastPairedLf(at, 0, avail);
    if (past != lines::kUndecided) return r + past == r ? cr + 1 : r + past;
    r += avail;  // zero bytes to the end of the block
  }
  return cr + 1;
}

}  // namespace

uint64_t FindLineStart(const ByteSource& source, uint64_t from, uint64_t stop, uint64_t size) {
  BlockReader reader(source, size);
  uint64_t q = std::max<uint64_t>(from, 1) - 1;  // a line end here starts a line at q + 1
  while (q < reader.Size() && q + 1 < stop) {
    size_t avail = 0;
    const char* at = reader.At(q, avail);
    avail = static_cast<size_t>(std::min<uint64_t>(avail, stop - 1 - q));
    const size_t hit = lines::FindLineEnd(at, 0, avail);
    q += hit;
    if (hit == avail) continue;
    const uint64_t start = at[hit] == '\n' ? q + 1 : LineStartAfterCr(reader, q);
    return start < stop ? start : kNone;
  }
  return stop > reader.Size() ? reader.Size() : kNone;
}

size_t RangeSource::Read(char* buffer, size_t capacity) {
  if (going_on_) going_on_();
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(capacity, end_ - position_));
  if (wanted == 0) return 0;
  const size_t got = file_.ReadAt(position_, buffer, wanted);
  position_ += got;
  return got;
}

OpenRangeSource::OpenRangeSource(const ByteSource& file, uint64_t begin, uint64_t bound,
                                 uint64_t size, std::function<void()> going_on)
    : file_(file),
      position_(begin),
      bound_(std::max<uint64_t>(bound, 1)),
      size_(size),
      end_(size),
      found_(bound >= size),
      going_on_(std::move(going_on)) {}

size_t OpenRangeSource::Read(char* buffer, size_t capacity) {
  if (going_on_) going_on_();
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(capacity, end_ - position_));
  if (wanted == 0) return 0;
  size_t got = file_.ReadAt(position_, buffer, wanted);
  if (got == 0) {
    end_ = position_;  // the file got shorter while it was read: what is left is its end
    return 0;
  }
  if (!found_) {
    // The first line end at or past bound - 1 ends the range's last line.
    const uint64_t look_from = std::max(position_, bound_ - 1);
    if (look_from < position_ + got) {
      const size_t from = static_cast<size_t>(look_from - position_);
      const size_t hit = lines::FindLineEnd(buffer, from, got);
      if (hit < got) {
        found_ = true;
        // Past the LF that may pair with a CR, read on its own (it may lie past this read).
        end_ = FindLineStart(file_, position_ + hit + 1, size_ + 1, size_);
        got = static_cast<size_t>(std::min<uint64_t>(got, end_ - position_));
      }
    }
  }
  position_ += got;
  return got;
}

}  // namespace colsift
