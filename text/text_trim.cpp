/*
 * Trims by moving pointers over the caller's bytes, eight spaces at a time and then singly, so
 * nothing is copied.
 */
#include "text/text_trim.h"

#include <cstdint>
#include <cstring>

namespace colsift {
namespace {

// Report columns are often padded with long runs of spaces: skip them eight at a time.
constexpr uint64_t kEightSpaces = 0x2020202020202020ull;

const char* EndWithoutSpaces(const char* first, const char* last) {
  // The length check keeps each 8-byte load inside the text: "ab" and 19 spaces lose 8, 8, then 3
  // singly.
  uint64_t word;
  while (last - first >= 8 && (std::memcpy(&word, last - 8, 8), word == kEightSpaces)) last -= 8;
  while (last > first && last[-1] == ' ') --last;
  return last;
}

}  // namespace

std::string_view TrimTrailingSpaces(std::string_view text) {
  const char* first = text.data();
  return {first, static_cast<size_t>(EndWithoutSpaces(first, first + text.size()) - first)};
}

std::string_view TrimSpaces(std::string_view text) {
  const char* first = text.data();
  const char* last = EndWithoutSpaces(first, first + text.size());
  // With the end trimmed first, a text of spaces alone is already empty here and both loops stop
  // at once.
  uint64_t word;
  while (last - first >= 8 && (std::memcpy(&word, first, 8), word == kEightSpaces)) first += 8;
  while (first < last && *first == ' ') ++first;
  return {first, static_cast<size_t>(last - first)};
}

}  // namespace colsift
