#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace colsift::platform {

// A report opened read-only a second time, to look at its lines in any order without loading
// it. Lines are split by the conversion's own line rule (line_splitter.h): a line ends at CR, at
// LF or at CR LF, the last one may end at the end of the file, and zero bytes are dropped. Memory stays
// bounded: one read block, a sparse index of line starts and at most kKeptBytes of a line.
class ReportReader {
 public:
  // Longer lines are cut to this many bytes when read (their full length is still known).
  static constexpr size_t kKeptBytes = size_t{1} << 20;

  // Opens `name` for reading; throws RunError with the platform's error number.
  explicit ReportReader(const std::string& name, size_t block_size = size_t{1} << 16);
  ~ReportReader();
  ReportReader(const ReportReader&) = delete;
  ReportReader& operator=(const ReportReader&) = delete;

  // Line `n` (1-based) into `text`, at most kKeptBytes of it; `full_length` (when given) gets
  // the line's whole length. False, with `text` empty, when the report has fewer lines.
  bool ReadLine(uint64_t n, std::string& text, uint64_t* full_length = nullptr);

  // The number of lines; the first call reads the report to its end once.
  uint64_t LineCount();
  // True once the end of the report has been reached, so LineCount() is known without a pass.
  bool LineCountKnown() const { return count_known_; }

  // Reading the lines in order from line 1, as the conversion does.
  void Rewind();
  // The next line, false at the end. `LineNumber()` is then the number of the line just read.
  bool NextLine(std::string& text, uint64_t* full_length = nullptr);
  uint64_t LineNumber() const { return position_.line - 1; }

 private:
  // Where a line begins: its byte offset, whether the line before ended at a CR (so that a LF
  // here still belongs to that line end), and its 1-based number.
  struct Position {
    uint64_t offset = 0;
    bool after_cr = false;
    uint64_t line = 1;
  };
  static constexpr uint64_t kIndexStride = 256;  // every 256th line start is kept

  // The byte at `offset`, or -1 at the end of the file.
  int ByteAt(uint64_t offset);
  // Reads the line at `position_` and moves past it; false at the end of the report.
  bool TakeLine(std::string& text, uint64_t* full_length);
  void NoteInIndex();

  int fd_ = -1;
  std::vector<char> block_;
  uint64_t block_offset_ = 0;
  size_t block_size_ = 0;  // bytes of block_ that hold file data
  std::vector<Position> index_;  // index_[i] is the start of line i * kIndexStride + 1
  Position position_;
  bool count_known_ = false;
  uint64_t line_count_ = 0;
};

}  // namespace colsift::platform
