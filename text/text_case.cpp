/*
 * Upper-cases text either byte by byte, changing a to z alone, or as UTF-8 appended to the
 * caller's string. The UTF-8 path alternates between ASCII runs, folded without decoding, and
 * single characters mapped by utf8proc.
 */
#include "text/text_case.h"

#include <utf8proc.h>

#include "text/ascii_text.h"

namespace colsift {

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return upper;
}

void AppendUpperCase(std::string_view text, std::string& out) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const size_t size = text.size();
  out.reserve(out.size() + size);
  for (size_t i = 0; i < size;) {
    const size_t ascii = AsciiPrefixLength(text.substr(i));
    if (ascii > 0) {
      const size_t start = out.size();
      out.resize(start + ascii);
      char* const to = out.data() + start;
      for (size_t k = 0; k < ascii; ++k) {
        const char c = text[i + k];
        to[k] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
      }
      i += ascii;
      continue;
    }
    const unsigned char b = bytes[i];
    utf8proc_int32_t code_point;
    const utf8proc_ssize_t read =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(size - i), &code_point);
    // Stepping one byte past a malformed or cut-off sequence keeps the loop moving and tries
    // decoding again at the very next byte.
    if (read <= 0) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    utf8proc_uint8_t encoded[4];
    const utf8proc_ssize_t written = utf8proc_encode_char(utf8proc_toupper(code_point), encoded);
    out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(written));
    // Advances by the bytes read, not written: ß takes 2 bytes in and gives 3 out.
    i += static_cast<size_t>(read);
  }
}

}  // namespace colsift
