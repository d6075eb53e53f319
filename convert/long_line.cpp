/*
 * Gathers the facts of one line from its pieces. Feed scans each piece on its own and, before it,
 * a seam made of the kept tail and the piece's start, so matches across a cut are found. Reset
 * clears the line's state but keeps the phrase scanner.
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

void LongLine::NamePhrases(const ConversionPlan& plan) {
  if (phrases_) return;
  std::vector<Pattern> phrases;
  for (const Pattern& pattern : plan.patterns) {
    if (pattern.group_column < 0) phrases.push_back(pattern);
  }
  std::sort(phrases.begin(), phrases.end(),
            [](const Pattern& a, const Pattern& b) { return a.phrase < b.phrase; });
  phrase_numbers_.clear();
  for (size_t k = 0; k < phrases.size(); ++k) {
    phrase_numbers_.push_back(phrases[k].phrase);
    // The scanner reports group columns as bits, so sorted phrases 3 and 7 get bits 0 and 1, and
    // the lowest set bit names the lowest number.
    phrases[k].group_column = static_cast<int>(k);
  }
  if (!phrases.empty()) phrases_ = std::make_unique<PatternScanner>(phrases);
}

int LongLine::Phrase() const {
  if (phrases_found_ == 0) return 0;
  return phrase_numbers_[static_cast<size_t>(__builtin_ctz(phrases_found_))];
}

void LongLine::Reset() {
  active_ = false;
  facts_ = {};
  phrases_found_ = 0;
  prefix_.clear();
  tail_.clear();
}

void LongLine::Feed(const char* data, size_t size) {
  active_ = true;
  if (size == 0) return;
  if (!facts_.printable) facts_.printable = HasPrintable(data, size);

  if (!scanner_.Empty() && (!facts_.excluded || NamingPhrases())) {
    if (!tail_.empty()) {
      // A match across the seam starts in the tail and ends within `overlap_` bytes of it.
      seam_.assign(tail_);
      // With a longest pattern of 5 the overlap is 4, so the seam holds at most 4 + 4 bytes.
      seam_.append(data, std::min(size, overlap_));
      Scan(seam_.data(), seam_.size());
    }
    Scan(data, size);
    if (size >= overlap_) {
      tail_.assign(data + size - overlap_, overlap_);
    } else {
      // Short pieces add up here, so a pattern spread over three or more of them still meets its
      // start in the tail.
      tail_.append(data, size);
      if (tail_.size() > overlap_) tail_.erase(0, tail_.size() - overlap_);
    }
  }

  if (prefix_.size() < prefix_needed_) {
    prefix_.append(data, std::min(size, prefix_needed_ - prefix_.size()));
  }
}

void LongLine::Scan(const char* data, size_t size) {
  if (!facts_.excluded) scanner_.Scan(data, size, facts_);
  // Tested after the scan above, so the very bytes that exclude the line are searched for phrases
  // too.
  if (facts_.excluded && NamingPhrases()) {
    LineFacts found;
    phrases_->Scan(data, size, found);
    phrases_found_ = static_cast<uint16_t>(phrases_found_ | found.triggered);
  }
}

}  // namespace colsift
