#include "platform/report_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/error_numbers.h"
#include "platform/line_splitter.h"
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

// An offset outside the block, before or after it, refills the block from exactly that offset.
int ReportReader::ByteAt(uint64_t offset) {
  if (offset < block_offset_ || offset >= block_offset_ + block_size_) {
    block_offset_ = offset;
    block_size_ = 0;  // stays empty should the read throw
    block_size_ = bytes_.ReadAt(offset, block_.data(), block_.size());
    if (block_size_ == 0) return -1;
  }
  return static_cast<unsigned char>(block_[static_cast<size_t>(offset - block_offset_)]);
}

bool ReportReader::TakeLine(std::string& text, uint64_t* full_length) {
  text.clear();
  Position& at = position_;
  lines::LineSplitter splitter(at.after_cr);
  uint64_t length = 0;
  while (ByteAt(at.offset) >= 0) {
    // The rest of the block up to the line end in one go.
    const lines::LineSplitter::Piece piece =
        splitter.Next(block_.data(), static_cast<size_t>(at.offset - block_offset_), block_size_);
    for (size_t k = piece.begin; k < piece.end; ++k) {
      const char c = block_[k];
      // Dropped zero bytes don't count in length either, so a tail made only of them is no last
      // line.
      if (c == '\0') continue;
      if (text.size() < kKeptBytes) text.push_back(c);
      ++length;
    }
    at.offset = block_offset_ + piece.next;
    if (piece.ended) {
      at.after_cr = splitter.AfterCr();
      ++at.line;
      if (full_length != nullptr) *full_length = length;
      NoteInIndex();
      return true;
    }
  }
  at.after_cr = false;
  // The end of the bytes: what is left is a last line only when it holds a byte.
  if (length == 0) {
    if (!count_known_) {
      count_known_ = true;
      // at.line is the number the next line would have: after two lines it is 3, so the count is
      // 2.
      line_count_ = at.line - 1;
    }
    return false;
  }
  ++at.line;
  if (full_length != nullptr) *full_length = length;
  return true;
}

void ReportReader::NoteInIndex() {
  const uint64_t line = position_.line;
  if ((line - 1) % kIndexStride == 0 && (line - 1) / kIndexStride == index_.size()) {
    index_.push_back(position_);
  }
}

bool ReportReader::ReadLine(uint64_t n, std::string& text, uint64_t* full_length) {
  text.clear();
  if (n < 1 || (count_known_ && n > line_count_)) return false;
  const size_t slot = static_cast<size_t>(
      std::min<uint64_t>((n - 1) / kIndexStride, static_cast<uint64_t>(index_.size() - 1)));
  // Go on from where the last read ended when that is nearer than the indexed start.
  if (position_.line > n || position_.line < index_[slot].line) position_ = index_[slot];
  std::string skipped;
  while (position_.line < n) {
    if (!TakeLine(skipped, nullptr)) return false;
  }
  return TakeLine(text, full_length);
}

uint64_t ReportReader::LineCount() {
  if (!count_known_) {
    position_ = index_.back();
    std::string skipped;
    while (TakeLine(skipped, nullptr)) {
    }
  }
  return line_count_;
}

void ReportReader::Rewind() { position_ = index_.front(); }

bool ReportReader::NextLine(std::string& text, uint64_t* full_length) {
  return TakeLine(text, full_length);
}

}  // namespace colsift::platform
