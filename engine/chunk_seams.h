#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/byte_stream.h"

namespace colsift {

// The first line start at or after `from` (1 or more): just past a line feed, or past a
// carriage return that no line feed follows (zero bytes between them don't count). Looks only
// at line starts below `stop` and gives UINT64_MAX when there is none; the end of the input
// (`size`) counts as a line start. Where the parallel conversion cuts the input into chunks.
uint64_t FindLineStart(const ByteSource& source, uint64_t from, uint64_t stop, uint64_t size);

// The bytes of [begin, end) of a file read at their offsets, as a source of their own: a
// chunk's or a stretch's lines. `going_on` (when given) is called before every read and may
// throw to end the conversion that reads.
class RangeSource : public ByteSource {
 public:
  RangeSource(const ByteSource& file, uint64_t begin, uint64_t end,
              std::function<void()> going_on = {})
      : file_(file), position_(begin), end_(end), going_on_(std::move(going_on)) {}

  size_t Read(char* buffer, size_t capacity) override;

 private:
  const ByteSource& file_;
  uint64_t position_;
  uint64_t end_;
  std::function<void()> going_on_;
};

// The lines of a file from the line start `begin` up to the first line start at or after
// `bound`, where the line running across `bound` goes on too far to be looked for in advance
// (a giant line). The line start is found in the bytes as they are read, so that every byte
// is read once; End() gives it once Read has returned 0.
class OpenRangeSource : public ByteSource {
 public:
  OpenRangeSource(const ByteSource& file, uint64_t begin, uint64_t bound, uint64_t size,
                  std::function<void()> going_on = {});

  size_t Read(char* buffer, size_t capacity) override;
  uint64_t End() const { return end_; }

 private:
  const ByteSource& file_;
  uint64_t position_;
  uint64_t bound_;
  uint64_t size_;
  uint64_t end_;  // the size until the line start is found
  bool found_ = false;
  std::function<void()> going_on_;
};

}  // namespace colsift
