/*
 * Gathers facts about one line fed in pieces: Feed scans the new piece and its seam with the bytes
 * before it, then keeps just enough tail and prefix for the next call, until Reset.
 */
#include "convert/long_line.h"

#include <algorithm>

namespace colsift {

LongLine::LongLine(const ConversionPlan& plan, const PatternScanner& scanner)
    : scanner_(scanner),
      prefix_needed_(plan.prefix_needed),
      overlap_(plan.longest_pattern > 0 ? plan.longest_pattern - 1 : 0) {
  prefix_.reserve(prefix_needed_);
  tail_.reserve(overlap_);
  seam_.reserve(2 * overlap_);
}

void LongLine::Reset() {
  active_ = false;
  facts_ = {};
  prefix_.clear();
  tail_.clear();
}

void LongLine::Feed(const char* data, size_t size) {
  active_ = true;
  if (size == 0) return;
  if (!facts_.printable) facts_.printable = HasPrintable(data, size);

  if (!facts_.excluded && !scanner_.Empty()) {
    if (!tail_.empty()) {
      // A match across the seam starts in the tail and ends within `overlap_` bytes of it.
      seam_.assign(tail_);
      // With a longest pattern of 5, `overlap_` is 4 and the seam at most 8 bytes; a match lying
      // wholly in the piece is found by the scan below.
      seam_.append(data, std::min(size, overlap_));
      scanner_.Scan(seam_.data(), seam_.size(), facts_);
    }
    if (!facts_.excluded) scanner_.Scan(data, size, facts_);
    if (size >= overlap_) {
      tail_.assign(data + size - overlap_, overlap_);
    } else {
      tail_.append(data, size);
      if (tail_.size() > overlap_) tail_.erase(0, tail_.size() - overlap_);
    }
  }

  if (prefix_.size() < prefix_needed_) {
    prefix_.append(data, std::min(size, prefix_needed_ - prefix_.size()));
  }
}

}  // namespace colsift
