#pragma once

#include <cstddef>
#include <cstdint>

// The line rule of reports, in one place for every reader of report lines (the conversion,
// its parallel chunks' seams and the preview's report reader): a line ends at a CR, at a LF or
// at a CR LF pair; zero bytes belong to no line, so a CR, zero bytes and a LF are one line
// end; the last line may end at the end of the input.
namespace colsift::lines {

// The offset of the first CR or LF in [from, end) of `data`, or `end` when there is none.
size_t FindLineEnd(const char* data, size_t from, size_t end);

// PastPairedLf when [from, end) holds only zero bytes: undecided till more bytes come.
inline constexpr size_t kUndecided = ~size_t{0};

// After a line that ended at a CR: where the next line starts in [from, end) of `data`, past
// the zero bytes and the LF that belong to the CR, or `from` when a byte other than those comes
// first; kUndecided.
size_t PastPairedLf(const char* data, size_t from, size_t end);

// The bytes of the line end at `at` of `data`, where a line end was found before `end`: 2 for a
// CR LF pair whose LF lies before `end` too, else 1. (For bytes with the zero bytes dropped.)
inline size_t EndLength(const unsigned char* data, size_t at, size_t end) {
  return data[at] == '\r' && at + 1 < end && data[at + 1] == '\n' ? 2 : 1;
}

// The line ends among 64 bytes, given a bit for each CR and each LF among them: each CR, and
// each LF but the second byte of a CR LF pair. `cr_before` is 1 when the byte before them is
// a CR, and is left so for the next 64. (For bytes with the zero bytes already dropped.)
inline uint64_t LineEndBits(uint64_t cr, uint64_t lf, uint64_t& cr_before) {
  const uint64_t ends = cr | (lf & ~((cr << 1u) | cr_before));
  cr_before = cr >> 63u;
  return ends;
}

// Splits bytes that arrive in stretches into lines, a stretch at a time.
class LineSplitter {
 public:
  // What lies in a stretch for the current line: its bytes [begin, end), zero bytes among
  // them; when `ended`, the line ends there and the next one starts at `next`.
  struct Piece {
    size_t begin = 0;
    size_t end = 0;
    bool ended = false;
    size_t next = 0;
  };

  // `after_cr`: the line before ended at a CR, so that a LF that comes first belongs to it.
  explicit LineSplitter(bool after_cr = false) : after_cr_(after_cr) {}

  // The current line's piece in [from, size) of `data`. A LF that belongs to a CR at the end
  // of an earlier stretch is passed over.
  Piece Next(const char* data, size_t from, size_t size);

  // Notes how a line found by other means ended (the vector scan): `at_cr` when at a CR
  // that no LF was seen to follow.
  void Ended(bool at_cr) { after_cr_ = at_cr; }
  bool AfterCr() const { return after_cr_; }
  // Passes over the LF at `from` that belongs to the CR the last line ended at, as Next does;
  // returns where the next line starts. `data` holds no zero bytes.
  size_t SkipPairedLf(const char* data, size_t from, size_t size) {
    if (!after_cr_ || from == size) return from;
    after_cr_ = false;
    return data[from] == '\n' ? from + 1 : from;
  }

 private:
  bool after_cr_ = false;  // the last line ended at a CR whose LF may come next
};

}  // namespace colsift::lines
