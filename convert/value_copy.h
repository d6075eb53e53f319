#pragma once

#include <cstddef>
#include <string_view>

namespace colsift {

// Bytes that the writers below may store past the end of what they write: callers reserve
// this much more room in the output than the values need.
inline constexpr size_t kValueOverwrite = 32;

// The cut of `length` bytes from the 0-based `offset` of `line` (empty past its end), trimmed
// of spaces. `readable_end` is the end of the memory that may be read, at or past the end of
// the line; with 16 bytes to spare past the cut, the bytes are tested 16 at a time.
std::string_view CutTrimmed(std::string_view line, size_t offset, size_t length,
                            const char* readable_end);

// The same cut, untrimmed.
inline std::string_view CutAt(std::string_view line, size_t offset, size_t length) {
  if (offset >= line.size()) return {};
  return line.substr(offset, length);
}

// Copies `value` to `out`; returns the end. May store up to kValueOverwrite bytes past it and,
// when memory up to `readable_end` may be read, read past the value.
char* CopyValue(char* out, std::string_view value, const char* readable_end);

// Writes the "-", "." and digits of `value`, or "0" when it holds none; returns the end. The
// same overwrite and reading rules as CopyValue.
char* CopyNumericBytes(char* out, std::string_view value, const char* readable_end);

}  // namespace colsift
