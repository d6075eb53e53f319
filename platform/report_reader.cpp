/*
 * Splits a report into lines on demand, holding one block of bytes and a sparse list of line
 * starts. ReadLine starts from a known line start and NextLine from the current place; both end in
 * TakeLine, which pulls bytes through ByteAt. A line cut at kKeptBytes leaves position_ inside it,
 * so PassRest has to run before the next TakeLine. ReadLine, LineCount and NextLine share
 * position_, so a call to one moves where the next goes on.
 */
#include "platform/report_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/error_numbers.h"
#include "text/line_splitter.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"

namespace colsift::platform {

ReportFile::ReportFile(const std::string& name) : fd_(posix::OpenOrThrow(name, O_RDONLY)) {}

ReportFile::~ReportFile() {
  if (fd_ >= 0) posix::CloseDescriptor(fd_);
}

size_t ReportFile::ReadAt(uint64_t offset, char* buffer, size_t capacity) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    throw RunError(err::kDeviceIoError);
  }
  return posix::ReadSome(fd_, buffer, capacity);
}

ReportReader::ReportReader(const std::string& name, size_t block_size)
    : file_(std::make_unique<ReportFile>(name)),
      bytes_(*file_),
      block_(std::max(block_size, size_t{16})) {
  index_.push_back(Position{});
}

ReportReader::ReportReader(ReportBytes& bytes, size_t block_size)
    : bytes_(bytes), block_(std::max(block_size, size_t{16})) {
  index_.push_back(Position{});
}

int ReportReader::ByteAt(uint64_t offset) {
  // A refill begins at `offset` itself, not at a multiple of the block size, so the wanted byte is
  // then block_[0].
  if (offset < block_offset_ || offset >= block_offset_ + block_size_) {
    block_offset_ = offset;
    block_size_ = 0;  // stays empty should the read throw
    block_size_ = bytes_.ReadAt(offset, block_.data(), block_.size());
    if (block_size_ == 0) return -1;
  }
  return static_cast<unsigned char>(block_[static_cast<size_t>(offset - block_offset_)]);
}

namespace {

// Appends the bytes of [data, data + size) but its zero bytes to `text` while it holds fewer
// than `most`; returns how many bytes of the range that took.
size_t AppendKept(const char* data, size_t size, std::string& text, size_t most) {
  size_t used = 0;
  while (used < size && text.size() < most) {
    const char* from = data + used;
    const size_t left = size - used;
    if (*from == '\0') {
      ++used;
      continue;
    }
    const auto* zero = static_cast<const char*>(std::memchr(from, '\0', left));
    size_t run = zero == nullptr ? left : static_cast<size_t>(zero - from);
    // With 1048570 bytes kept and a run of 100, only 6 are taken; the count returned then falls
    // short of `size`, which is how TakeLine sees a cut.
    run = std::min(run, most - text.size());
    text.append(from, run);
    used += run;
  }
  return used;
}

}  // namespace

bool ReportReader::TakeLine(std::string& text, bool* cut) {
  text.clear();
  if (cut != nullptr) *cut = false;
  Position& at = position_;
  lines::LineSplitter splitter(at.after_cr);
  while (ByteAt(at.offset) >= 0) {
    // The rest of the block up to the line end in one go.
    const lines::LineSplitter::Piece piece =
        splitter.Next(block_.data(), static_cast<size_t>(at.offset - block_offset_), block_size_);
    const size_t size = piece.end - piece.begin;
    const size_t used = AppendKept(block_.data() + piece.begin, size, text, kKeptBytes);
    if (used < size) {
      // Bytes of the line follow the kept ones: the rest is passed over only when needed.
      at.offset = block_offset_ + piece.begin + used;
      at.inside = true;
      // A cut line read again is already listed; a second entry would hide whether its end was
      // found.
      if (FindCut(at.line) == nullptr) {
        const auto later = std::find_if(cut_lines_.begin(), cut_lines_.end(),
                                        [&](const CutLine& c) { return c.line > at.line; });
        cut_lines_.insert(later, CutLine{at.line, at.offset, false, {}});
      }
      if (cut != nullptr) *cut = true;
      return true;
    }
    at.offset = block_offset_ + piece.next;
    if (piece.ended) {
      at.after_cr = splitter.AfterCr();
      ++at.line;
      NoteInIndex();
      return true;
    }
  }
  at.after_cr = false;
  // The end of the bytes: what is left is a last line only when it holds a byte.
  if (text.empty()) {
    // `line` is the number the next line would have: after "a\nb" it is 3, so the count is 2.
    if (!count_known_) {
      count_known_ = true;
      line_count_ = at.line - 1;
    }
    return false;
  }
  ++at.line;
  return true;
}

void ReportReader::PassRest() {
  CutLine* cut = FindCut(position_.line);
  if (cut != nullptr && cut->end_found) {
    position_ = cut->next;
    return;
  }
  Position& at = position_;
  at.inside = false;
  at.after_cr = false;
  while (ByteAt(at.offset) >= 0) {
    const size_t from = static_cast<size_t>(at.offset - block_offset_);
    const size_t hit = lines::FindLineEnd(block_.data(), from, block_size_);
    at.offset = block_offset_ + hit;
    // Only the CR of a CR LF is passed here; after_cr leaves the LF to the next TakeLine, which
    // would otherwise see an empty line.
    if (hit < block_size_) {
      at.after_cr = block_[hit] == '\r';
      ++at.offset;
      break;
    }
  }
  ++at.line;
  NoteInIndex();
  if (cut != nullptr) {
    cut->end_found = true;
    cut->next = at;
  }
}

ReportReader::CutLine* ReportReader::FindCut(uint64_t line) {
  for (CutLine& cut : cut_lines_) {
    if (cut.line == line) return &cut;
  }
  return nullptr;
}

const ReportReader::CutLine* ReportReader::FindCut(uint64_t line) const {
  for (const CutLine& cut : cut_lines_) {
    if (cut.line == line) return &cut;
  }
  return nullptr;
}

bool ReportReader::EndKnown(uint64_t n) const {
  const CutLine* cut = FindCut(n);
  return cut == nullptr || cut->end_found;
}

void ReportReader::NoteInIndex() {
  const uint64_t line = position_.line;
  if ((line - 1) % kIndexStride == 0 && (line - 1) / kIndexStride == index_.size()) {
    index_.push_back(position_);
  }
}

bool ReportReader::ReadLine(uint64_t n, std::string& text, bool* cut) {
  text.clear();
  if (cut != nullptr) *cut = false;
  if (n < 1 || (count_known_ && n > line_count_)) return false;
  const size_t slot = static_cast<size_t>(
      std::min<uint64_t>((n - 1) / kIndexStride, static_cast<uint64_t>(index_.size() - 1)));
  // Go on from where the last read ended when that is nearer than the indexed start.
  const Position& indexed = index_[slot];
  if (position_.line > n || position_.line < indexed.line ||
      (position_.inside && position_.line == n)) {
    position_ = indexed;
  }
  // Still inside means inside a line before `n`, since being inside `n` itself went back to the
  // index above.
  if (position_.inside) PassRest();
  std::string skipped;
  while (position_.line < n) {
    if (!TakeLine(skipped, nullptr)) return false;
    if (position_.inside) PassRest();
  }
  return TakeLine(text, cut);
}

uint64_t ReportReader::LineCount() {
  if (!count_known_) {
    // Lines before the last indexed start are counted already, so the pass begins there.
    position_ = index_.back();
    std::string skipped;
    while (TakeLine(skipped, nullptr)) {
      if (position_.inside) PassRest();
    }
  }
  return line_count_;
}

void ReportReader::Rewind() { position_ = index_.front(); }

bool ReportReader::NextLine(std::string& text, bool* cut) {
  if (position_.inside) PassRest();
  return TakeLine(text, cut);
}

}  // namespace colsift::platform
