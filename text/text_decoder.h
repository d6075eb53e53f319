#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "text/code_page.h"

namespace colsift {

struct SingleByteTable;

// The byte-order mark of a UTF-8 report, which a Unicode report may start with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The encodings a report is decoded from; in CodePage::kUnicode a byte-order mark chooses
// among the last three.
enum class TextEncoding { kCp437, kCp850, kCp1252, kLatin1, kUtf8, kUtf16Le, kUtf16Be };

// Turns a report's bytes in a code page into UTF-8, block by block as they are read: a
// sequence cut by a block's edge waits for the next block. In CodePage::kUnicode the report's
// first bytes may be a byte-order mark (UTF-8, UTF-16 LE or BE); it chooses the encoding and
// is dropped, and without one the report is UTF-8. No mark is ever written, and a U+FEFF
// later in the text is kept as the character it is. In the single-byte code pages bytes that
// look like a mark are the characters they are there.
//
// Whatever is not valid in the encoding (malformed UTF-8, a lone UTF-16 surrogate, a byte that
// the code page leaves undefined) becomes U+FFFD, one for each maximal part that no valid
// sequence starts with, as Unicode recommends: the output is always valid UTF-8 that a
// database takes whole, one character stands in for each thing that went wrong, and the text
// after a bad byte keeps its characters and columns. Bytes are never passed through raw.
// Nothing is normalised.
//
// The single-byte pages decode by tables that glibc's iconv fills once, UTF-16 by iconv
// itself. UTF-8 is checked by utf8proc instead: glibc's reader takes sequences of five bytes
// and code points past U+10FFFF, which no database takes as UTF-8.
class TextDecoder {
 public:
  // `page` is any code page but kBytes, which has nothing to decode.
  explicit TextDecoder(CodePage page);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Appends the UTF-8 of `block` to `out`. In kUnicode the first bytes given are taken for
  // the report's start, where a mark may be: a caller that leaves ASCII lines undecoded still
  // passes the report's first line through here.
  void Decode(std::string_view block, std::string& out);
  // The input so far ends here: a sequence still waiting for its end becomes U+FFFD. The mark
  // is looked for only at the start of the report, so a report whose lines end in ASCII bytes
  // (any but UTF-16) may be decoded line by line, flushing after each.
  void Flush(std::string& out);
  // Starts over for another report.
  void Restart();
  // The bytes given next lie inside the report, not at its start: they hold no mark.
  void StartInsideReport() {
    if (!settled_) Settle(TextEncoding::kUtf8);
  }

  // The encoding the bytes are decoded from: in kUnicode, UTF-8 until a mark says otherwise.
  TextEncoding Encoding() const { return encoding_; }
  // How many U+FFFD have stood in for bad bytes since the decoder was made: a line decoded
  // between two looks at it held bad bytes when the count moved.
  size_t Replaced() const { return replaced_; }

 private:
  void Settle(TextEncoding encoding);
  void Replace(std::string& out);  // one U+FFFD for one bad part
  // Decodes the longest start of [data, data + size) that does not end inside a sequence and
  // returns its length.
  size_t DecodeComplete(const char* data, size_t size, std::string& out);
  size_t DecodeUtf8(const char* data, size_t size, std::string& out);
  size_t DecodeWithIconv(const char* data, size_t size, std::string& out);

  CodePage page_;
  TextEncoding encoding_;
  bool settled_ = false;  // the start of the report has been seen
  const SingleByteTable* table_ = nullptr;  // for the single-byte pages
  iconv_t iconv_ = reinterpret_cast<iconv_t>(-1);
  TextEncoding iconv_encoding_ = TextEncoding::kUtf8;
  std::string carry_;   // the start of a sequence cut by a block's edge, or of a possible mark
  std::string joined_;  // carry_ and the next block, reused
  size_t replaced_ = 0;
};

}  // namespace colsift
