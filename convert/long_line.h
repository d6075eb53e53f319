#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_plan.h"
#include "patterns/pattern_scanner.h"

namespace colsift {

// A line too long for the read buffer, taken in pieces as they stream past. Memory stays
// bounded whatever the line's length: it keeps only the prefix that the cuts can reach, the
// last bytes of the line that a pattern running across the next piece could start in, and the
// facts found so far.
class LongLine {
 public:
  LongLine(const ConversionPlan& plan, const PatternScanner& scanner);

  bool Active() const { return active_; }
  // Adds the next piece of the line.
  void Feed(const char* data, size_t size);

  // The kept prefix of the line and what the scans found; valid until Reset.
  std::string_view Prefix() const { return prefix_; }
  const LineFacts& Facts() const { return facts_; }
  // From now on an excluded line is scanned on for its phrases, so that Phrase() names the
  // lowest-numbered one (what a check of the conversion counts; the conversion needs none).
  void NamePhrases(const ConversionPlan& plan);
  // For an excluded line, with NamePhrases: the lowest-numbered exclusion phrase (plain text)
  // it holds, which may lie far past the prefix; 0 when none.
  int Phrase() const;
  void Reset();

 private:
  // Scans a piece or a seam for the patterns, and once the line is excluded for its phrases.
  void Scan(const char* data, size_t size);
  // Phrases are looked for until the lowest-numbered one is found.
  bool NamingPhrases() const { return phrases_ != nullptr && (phrases_found_ & 1u) == 0; }

  const PatternScanner& scanner_;
  // The plain exclusion phrases as triggers, a bit each, in the order of their numbers.
  std::unique_ptr<PatternScanner> phrases_;
  std::vector<int> phrase_numbers_;
  uint16_t phrases_found_ = 0;
  size_t prefix_needed_;
  size_t overlap_;  // longest pattern - 1: how far a match can reach back over a seam
  bool active_ = false;
  LineFacts facts_;
  std::string prefix_;
  std::string tail_;  // the last `overlap_` bytes fed
  std::string seam_;  // tail_ joined to the start of the next piece
};

}  // namespace colsift
