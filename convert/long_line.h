#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion_plan.h"
#include "convert/pattern_scanner.h"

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
  void Reset();

 private:
  const PatternScanner& scanner_;
  size_t prefix_needed_;
  size_t overlap_;  // longest pattern - 1: how far a match can reach back over a seam
  bool active_ = false;
  LineFacts facts_;
  std::string prefix_;
  std::string tail_;  // the last `overlap_` bytes fed
  std::string seam_;  // tail_ joined to the start of the next piece
};

}  // namespace colsift
