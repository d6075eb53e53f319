/*
 * Looks at the first two bytes for FF FE or FE FF, and from then on either decodes each block to
 * UTF-8 or forwards the reads. Start leaves the opening bytes in pending_, and Read hands those
 * out before it asks the source for more, so the order of the bytes is kept.
 */
#include "engine/utf16_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace colsift {

size_t Utf16Source::Read(char* buffer, size_t capacity) {
  if (!started_) Start(capacity);
  // A block may decode to no bytes, and returning 0 would look like the end of the input, so the
  // loop reads on.
  while (pending_.size() == taken_ && !ended_) {
    pending_.clear();
    taken_ = 0;
    if (!decoding_) {
      const size_t got = source_.Read(buffer, capacity);
      if (got == 0) ended_ = true;
      return got;
    }
    block_.resize(capacity);
    const size_t got = source_.Read(block_.data(), capacity);
    raw_read_ += got;
    if (got == 0) {
      decoder_.Flush(pending_);
      ended_ = true;
    } else {
      decoder_.Decode(std::string_view(block_.data(), got), pending_);
    }
  }
  const size_t n = std::min(capacity, pending_.size() - taken_);
  std::memcpy(buffer, pending_.data() + taken_, n);
  taken_ += n;
  return n;
}

void Utf16Source::Start(size_t capacity) {
  started_ = true;
  pending_.resize(std::max(capacity, size_t{2}));
  size_t got = 0;
  // One read may give a single byte, too few to tell the mark.
  while (got < 2) {
    const size_t more = source_.Read(pending_.data() + got, pending_.size() - got);
    if (more == 0) break;
    got += more;
  }
  raw_read_ = got;
  pending_.resize(got);
  const auto byte = [this](size_t i) { return static_cast<unsigned char>(pending_[i]); };
  decoding_ = got >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) ||
                           (byte(0) == 0xFE && byte(1) == 0xFF));
  if (!decoding_) return;  // the bytes read so far are handed out as they are
  std::string decoded;
  decoder_.Decode(pending_, decoded);
  pending_ = std::move(decoded);
}

}  // namespace colsift
