#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace colsift::platform {

// The bytes a ReportReader splits into lines, readable at any offset: a report file's own, or
// its text decoded as the conversion reads it.
class ReportBytes {
 public:
  virtual ~ReportBytes() = default;
  // Reads up to `capacity` bytes from `offset`; returns 0 only at the end. Throws RunError.
  virtual size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) = 0;
};

// A report's own bytes, opened read-only a second time.
class ReportFile : public ReportBytes {
 public:
  // Opens `name` for reading; throws RunError with the platform's error number.
  explicit ReportFile(const std::string& name);
  ~ReportFile() override;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) override;

 private:
  int fd_ = -1;
};

// A report's lines in any order without loading it. Lines are split by the conversion's own
// line rule (line_splitter.h): a line ends at CR, at LF or at CR LF, the last one may end at
// the end of the file, and zero bytes are dropped. Memory stays bounded: one read block, a
// sparse index of line starts, where the lines cut so far end, and at most kKeptBytes of a line.
// A line longer than that is read only as far as its kept bytes; the rest of it is passed over
// once, when a line after it is first needed, and where it ends is kept, so that a giant line
// costs one pass however often the lines around it are read.
class ReportReader {
 public:
  // Longer lines are cut to this many bytes when read.
  static constexpr size_t kKeptBytes = size_t{1} << 20;
  static constexpr size_t kBlockSize = size_t{1} << 16;  // bytes read at a time

  // The lines of the file `name` as its bytes stand; throws RunError with the platform's error
  // number when it can't be opened.
  explicit ReportReader(const std::string& name, size_t block_size = kBlockSize);
  // The lines of `bytes`, which must outlive the reader.
  explicit ReportReader(ReportBytes& bytes, size_t block_size = kBlockSize);
  ReportReader(const ReportReader&) = delete;
  ReportReader& operator=(const ReportReader&) = delete;

  // Line `n` (1-based) into `text`, at most kKeptBytes of it; `cut` (when given) is set when
  // bytes of the line follow the kept ones. False, with `text` empty, when the report has
  // fewer lines.
  bool ReadLine(uint64_t n, std::string& text, bool* cut = nullptr);
  // False while line `n` has been read cut and the rest of it not yet passed over: reading any
  // line after it would first pass over that rest. True for every other line.
  bool EndKnown(uint64_t n) const;

  // The number of lines; the first call reads the report to its end once.
  uint64_t LineCount();
  // True once the end of the report has been reached, so LineCount() is known without a pass.
  bool LineCountKnown() const { return count_known_; }

  // Reading the lines in order from line 1, as the conversion does.
  void Rewind();
  // The next line, false at the end. `LineNumber()` is then the number of the line just read.
  bool NextLine(std::string& text, bool* cut = nullptr);
  uint64_t LineNumber() const { return position_.inside ? position_.line : position_.line - 1; }

 private:
  // Where reading stands: at the start of line `line` (its byte offset, and whether the line
  // before ended at a CR, so that a LF here still belongs to that line end), or `inside` that
  // line, past its kept bytes.
  struct Position {
    uint64_t offset = 0;
    bool after_cr = false;
    uint64_t line = 1;
    bool inside = false;
  };
  // A line read cut: where its rest begins and, once passed over, where the next line starts.
  struct CutLine {
    uint64_t line = 0;
    uint64_t rest = 0;
    bool end_found = false;
    Position next;
  };
  static constexpr uint64_t kIndexStride = 256;  // every 256th line start is kept

  // The byte at `offset`, or -1 at the end of the bytes.
  int ByteAt(uint64_t offset);
  // Reads the line that starts at `position_` and moves past it, or inside it when it is cut;
  // false at the end of the report.
  bool TakeLine(std::string& text, bool* cut);
  // From inside a cut line to the start of the next one.
  void PassRest();
  CutLine* FindCut(uint64_t line);
  const CutLine* FindCut(uint64_t line) const;
  void NoteInIndex();

  std::unique_ptr<ReportFile> file_;  // the file opened by name, when the reader opened it
  ReportBytes& bytes_;
  std::vector<char> block_;
  uint64_t block_offset_ = 0;
  size_t block_size_ = 0;  // bytes of block_ that hold file data
  std::vector<Position> index_;  // index_[i] is the start of line i * kIndexStride + 1
  std::vector<CutLine> cut_lines_;  // by line number
  Position position_;
  bool count_known_ = false;
  uint64_t line_count_ = 0;
};

}  // namespace colsift::platform
