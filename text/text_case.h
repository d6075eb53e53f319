#pragma once

#include <string>
#include <string_view>

namespace colsift {

// Appends `text` (UTF-8) upper-cased character by character by the simple case mapping of
// utf8proc ("Müller, Zoë" gives "MÜLLER, ZOË"), for group values and for comparing phrases
// ignoring case. Nothing is normalised: a letter and its combining accent stay two characters
// ("e" U+0301 gives "E" U+0301). The one place where utf8proc differs from Unicode's own
// table is kept: it maps ß to ẞ (U+1E9E), the capital of German orthography, where the table
// leaves ß lower case in an upper-case word. Bytes that are not valid UTF-8 are copied as
// they are. The result may be longer or shorter in bytes than the text.
void AppendUpperCase(std::string_view text, std::string& out);

// The text with a to z turned into A to Z and every other byte unchanged.
std::string UpperCased(std::string_view text);

inline constexpr unsigned char UpperByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The name says Unicode: editors/ has an ASCII UpperCase of the same signature, and two inline
// definitions of one name would let the linker keep either.
inline std::string UnicodeUpperCase(std::string_view text) {
  std::string out;
  AppendUpperCase(text, out);
  return out;
}

}  // namespace colsift
