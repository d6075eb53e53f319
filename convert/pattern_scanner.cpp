#include "convert/pattern_scanner.h"

#include <algorithm>

namespace colsift {
namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = UpperByte(static_cast<unsigned char>(c));
  return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

}  // namespace

bool HasPrintable(const char* data, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    // One unsigned compare tests 33 <= c <= 122.
    if (static_cast<unsigned char>(p[i] - 33) <= 122 - 33) return true;
  }
  return false;
}

PatternScanner::PatternScanner(const std::vector<Pattern>& patterns) {
  for (const Pattern& p : patterns) {
    Entry e;
    e.text = p.text;
    if (p.group_column >= 0) e.trigger_bit = static_cast<uint16_t>(1u << p.group_column);
    entries_.push_back(std::move(e));
  }
  // Exclusions first within a bucket, so that a scan stops as early as it can.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.text[0] != b.text[0]) return a.text[0] < b.text[0];
    return (a.trigger_bit == 0) && (b.trigger_bit != 0);
  });
  // At most 22 patterns, so indices fit a byte.
  std::array<uint8_t, 256> begin_of_first{};
  for (size_t i = entries_.size(); i-- > 0;) {
    const auto first = static_cast<unsigned char>(entries_[i].text[0]);
    begin_of_first[first] = static_cast<uint8_t>(i + 1);
    if (bucket_end_[first] == 0) bucket_end_[first] = static_cast<uint8_t>(i + 1);
  }
  for (int c = 0; c < 256; ++c) {
    bucket_of_byte_[static_cast<size_t>(c)] = begin_of_first[kUpper[static_cast<size_t>(c)]];
  }
}

void PatternScanner::Scan(const char* data, size_t size, LineFacts& facts) const {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    const uint8_t bucket = bucket_of_byte_[p[i]];
    if (bucket == 0) continue;
    const size_t rest = size - i;
    const size_t end = bucket_end_[kUpper[p[i]]];
    for (size_t k = bucket - 1u; k < end; ++k) {
      const Entry& e = entries_[k];
      const size_t n = e.text.size();
      if (n > rest) continue;
      const auto* pat = reinterpret_cast<const unsigned char*>(e.text.data());
      size_t j = 1;
      while (j < n && kUpper[p[i + j]] == pat[j]) ++j;
      if (j < n) continue;
      if (e.trigger_bit == 0) {
        facts.excluded = true;
        return;
      }
      facts.triggered = static_cast<uint16_t>(facts.triggered | e.trigger_bit);
    }
  }
}

}  // namespace colsift
