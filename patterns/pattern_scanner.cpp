/*
 * Prepares the pattern tables that the scan kernels read, and tests whether a run of bytes holds a
 * printable one. The constructor picks the kernels for the widest usable level, then sorts the
 * patterns by first byte and derives the rest from that order. Probes and texts share an index,
 * and the ranges by line byte point into both. The head and nibble filters come last, built from
 * the same texts.
 */
#include "patterns/pattern_scanner.h"

#include <algorithm>
#include <utility>

#include "kernels/byte_classes.h"
#include "text/text_case.h"

namespace colsift {
namespace {

struct Entry {
  std::string text;  // upper-cased pattern
  uint32_t found = 0;
};

}  // namespace

bool HasPrintable(const char* data, size_t size) {
  using namespace baseline;
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  // Most lines hold a printable byte among their first few, so test those before a vector.
  for (; i < size && i < 4; ++i) {
    if (IsPrintableByte(p[i])) return true;
  }
  const ByteClasses16 classes;
  for (; i + 16 <= size; i += 16) {
    if (classes.Printable(Load16(p + i)) != 0) return true;
  }
  // The last vector overlaps bytes already tested instead of reading past the end: with size 40
  // the loop stops at 36 and this loads bytes 24 to 39.
  if (size >= 16 && i < size) return classes.Printable(Load16(p + size - 16)) != 0;
  for (; i < size; ++i) {
    if (IsPrintableByte(p[i])) return true;
  }
  return false;
}

PatternScanner::PatternScanner(const std::vector<Pattern>& patterns, VectorLevel widest)
    : kernels_(&KernelsFor(widest)) {
  std::vector<Entry> entries;
  for (const Pattern& p : patterns) {
    // A group column has to stay below 16, or its bit would run into kExcludedBit.
    const uint32_t found = p.group_column >= 0 ? 1u << p.group_column : ScanTables::kExcludedBit;
    entries.push_back({p.text, found});
  }
  // Exclusions first within a first byte's group, so that a scan stops as early as it can.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.text[0] != b.text[0]) return a.text[0] < b.text[0];
    return a.found == ScanTables::kExcludedBit && b.found != ScanTables::kExcludedBit;
  });
  ScanTables& t = tables_;
  for (const Entry& e : entries) t.texts.push_back(e.text);
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::string& text = t.texts[k];
    ScanTables::Probe probe;
    probe.length = text.size();
    const size_t head = std::min(text.size(), ScanTables::kProbeBytes);
    for (size_t j = 0; j < head; ++j) {
      // Byte j lands where a little-endian load of the line puts it: "TOTAL DUE" fills head[0]
      // with "TOTAL DU" and the low byte of head[1] with E, with mask[1] 0xFF.
      probe.head[j / 8] |= uint64_t{static_cast<unsigned char>(text[j])} << (8 * (j % 8));
      probe.mask[j / 8] |= uint64_t{0xFF} << (8 * (j % 8));
    }
    probe.found = entries[k].found;
    t.probes.push_back(probe);
  }
  for (int c = 0; c < 256; ++c) {
    const auto upper = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    const auto first = std::find_if(t.texts.begin(), t.texts.end(),
                                    [upper](const std::string& s) { return s[0] == upper; });
    // The entry stays 0, an empty range, when no pattern starts with this byte.
    if (first == t.texts.end()) continue;
    const auto last = std::find_if(first, t.texts.end(),
                                   [upper](const std::string& s) { return s[0] != upper; });
    t.probe_range[static_cast<size_t>(c)] =
        static_cast<uint32_t>(first - t.texts.begin()) |
        (static_cast<uint32_t>(last - t.texts.begin()) << 16u);
  }

  std::vector<std::pair<uint8_t, uint8_t>> heads;
  for (const std::string& text : t.texts) {
    const auto first = static_cast<uint8_t>(text[0] | 0x20);
    // Setting bit 5 rules out 0 for a real second byte, so 0 can mark a one-byte pattern.
    const auto second = static_cast<uint8_t>(text.size() > 1 ? (text[1] | 0x20) : 0);
    if (std::find(heads.begin(), heads.end(), std::pair{first, second}) == heads.end()) {
      heads.emplace_back(first, second);
    }
  }
  t.heads = heads.size();
  for (size_t h = 0; h < heads.size(); ++h) {
    std::fill(std::begin(t.firsts[h]), std::end(t.firsts[h]), heads[h].first);
    std::fill(std::begin(t.seconds[h]), std::end(t.seconds[h]), heads[h].second);
    const auto any = static_cast<uint8_t>(heads[h].second == 0 ? 0xFF : 0);
    std::fill(std::begin(t.any_second[h]), std::end(t.any_second[h]), any);
  }
  FillNibbleTables(t);
}

}  // namespace colsift
