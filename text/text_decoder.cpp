#include "text/text_decoder.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <utf8proc.h>

#include "text/ascii_text.h"

namespace colsift {

// The UTF-8 of each byte of a single-byte code page, taken from iconv once for all decoders.
struct SingleByteTable {
  std::array<std::array<char, 4>, 256> utf8{};
  std::array<uint8_t, 256> size{};
  std::array<uint8_t, 256> undefined{};  // 1 where the page leaves the byte undefined
};

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

const char* IconvName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kCp437: return "IBM437";
    case TextEncoding::kCp850: return "IBM850";
    case TextEncoding::kCp1252: return "WINDOWS-1252";
    case TextEncoding::kLatin1: return "ISO-8859-1";
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kUtf16Le: return "UTF-16LE";
    case TextEncoding::kUtf16Be: return "UTF-16BE";
  }
  return "UTF-8";
}

iconv_t OpenToUtf8(TextEncoding encoding) {
  const iconv_t cd = iconv_open("UTF-8", IconvName(encoding));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot decode ") + IconvName(encoding) + ": " +
                             std::strerror(errno));
  }
  return cd;
}

// Runs iconv over as much of the input as it takes; returns its errno, or 0 when all went.
int RunIconv(iconv_t cd, const char*& in, size_t& in_left, char*& out, size_t& out_left) {
  char* in_bytes = const_cast<char*>(in);  // iconv's signature is older than const
  const size_t result = iconv(cd, &in_bytes, &in_left, &out, &out_left);
  const int error = result == static_cast<size_t>(-1) ? errno : 0;
  in = in_bytes;
  return error;
}

SingleByteTable BuildTable(TextEncoding encoding) {
  SingleByteTable table;
  const iconv_t cd = OpenToUtf8(encoding);
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const char* in = &byte;
    size_t in_left = 1;
    char* out = table.utf8[b].data();
    size_t out_left = table.utf8[b].size();
    if (RunIconv(cd, in, in_left, out, out_left) == 0) {
      table.size[b] = static_cast<uint8_t>(table.utf8[b].size() - out_left);
    } else {  // a byte the code page leaves undefined
      std::memcpy(table.utf8[b].data(), kReplacement.data(), kReplacement.size());
      table.size[b] = static_cast<uint8_t>(kReplacement.size());
      table.undefined[b] = 1;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return table;
}

template <TextEncoding kEncoding>
const SingleByteTable* Table() {
  static const SingleByteTable table = BuildTable(kEncoding);
  return &table;
}

// The table of a single-byte encoding, built when first asked for; none for the others.
const SingleByteTable* TableFor(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kCp437: return Table<TextEncoding::kCp437>();
    case TextEncoding::kCp850: return Table<TextEncoding::kCp850>();
    case TextEncoding::kCp1252: return Table<TextEncoding::kCp1252>();
    case TextEncoding::kLatin1: return Table<TextEncoding::kLatin1>();
    default: return nullptr;
  }
}

TextEncoding FirstEncoding(CodePage page) {
  switch (page) {
    case CodePage::kCp437: return TextEncoding::kCp437;
    case CodePage::kCp850: return TextEncoding::kCp850;
    case CodePage::kCp1252: return TextEncoding::kCp1252;
    case CodePage::kLatin1: return TextEncoding::kLatin1;
    case CodePage::kUnicode: return TextEncoding::kUtf8;
    case CodePage::kBytes: break;
  }
  throw std::invalid_argument("bytes as they are have no decoder");
}

enum class Mark { kUndecided, kNone, kUtf8, kUtf16Le, kUtf16Be };

// What the first bytes of a Unicode report say of its encoding.
Mark ReadMark(std::string_view start) {
  constexpr std::array<std::pair<std::string_view, Mark>, 3> kMarks = {{
      {kUtf8ByteOrderMark, Mark::kUtf8},
      {"\xFF\xFE", Mark::kUtf16Le},
      {"\xFE\xFF", Mark::kUtf16Be},
  }};
  for (const auto& [bytes, mark] : kMarks) {
    if (start.substr(0, bytes.size()) != bytes.substr(0, start.size())) continue;
    return start.size() >= bytes.size() ? mark : Mark::kUndecided;
  }
  return Mark::kNone;
}

// The length of the well-formed sequence that `lead` starts; 1 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The length of the maximal subpart at the start of [p, p + size): the longest start of a
// well-formed UTF-8 sequence there, at least one byte (the well-formed sequences as the
// Unicode standard tabulates them in its chapter 3).
size_t MaximalSubpart(const unsigned char* p, size_t size) {
  const unsigned char lead = p[0];
  const size_t length = SequenceLength(lead);
  if (length == 1) return 1;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead == 0xE0) low = 0xA0;           // no overlong forms
  if (lead == 0xED) high = 0x9F;          // no surrogates
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;          // nothing past U+10FFFF
  if (size < 2 || p[1] < low || p[1] > high) return 1;
  size_t k = 2;
  while (k < length && k < size && (p[k] & 0xC0) == 0x80) ++k;
  return k;
}

}  // namespace

TextDecoder::TextDecoder(CodePage page) : page_(page), encoding_(FirstEncoding(page)) {
  table_ = TableFor(encoding_);
  settled_ = page_ != CodePage::kUnicode;
}

TextDecoder::~TextDecoder() {
  if (iconv_ != reinterpret_cast<iconv_t>(-1)) iconv_close(iconv_);
}

void TextDecoder::Restart() {
  carry_.clear();
  encoding_ = FirstEncoding(page_);
  settled_ = page_ != CodePage::kUnicode;
}

void TextDecoder::Replace(std::string& out) {
  out.append(kReplacement);
  ++replaced_;
}

void TextDecoder::Settle(TextEncoding encoding) {
  encoding_ = encoding;
  settled_ = true;
  if (iconv_ != reinterpret_cast<iconv_t>(-1) && iconv_encoding_ != encoding) {
    iconv_close(iconv_);
    iconv_ = reinterpret_cast<iconv_t>(-1);
  }
  if (iconv_ == reinterpret_cast<iconv_t>(-1) && encoding != TextEncoding::kUtf8) {
    iconv_ = OpenToUtf8(encoding);
    iconv_encoding_ = encoding;
  }
}

void TextDecoder::Decode(std::string_view block, std::string& out) {
  // A mark is at most three bytes; they are held until they say whether they are one.
  while (!settled_ && !block.empty()) {
    carry_.push_back(block.front());
    block.remove_prefix(1);
    const Mark mark = ReadMark(carry_);
    if (mark == Mark::kUndecided) continue;
    if (mark != Mark::kNone) carry_.clear();  // otherwise the bytes held are text
    Settle(mark == Mark::kUtf16Le   ? TextEncoding::kUtf16Le
           : mark == Mark::kUtf16Be ? TextEncoding::kUtf16Be
                                    : TextEncoding::kUtf8);
  }
  if (!settled_) return;
  if (!carry_.empty()) {
    joined_.assign(carry_).append(block);
    carry_.clear();
    block = joined_;
  }
  const size_t done = DecodeComplete(block.data(), block.size(), out);
  carry_.assign(block.substr(done));
}

void TextDecoder::Flush(std::string& out) {
  if (!settled_) Settle(TextEncoding::kUtf8);  // too short for a mark: the bytes are text
  if (!carry_.empty()) {
    const std::string held = std::move(carry_);
    carry_.clear();
    const size_t done = DecodeComplete(held.data(), held.size(), out);
    if (encoding_ == TextEncoding::kUtf8) {
      if (done < held.size()) Replace(out);  // one start of a sequence
    } else {
      for (size_t k = done; k < held.size(); k += 2) Replace(out);  // each unit
    }
  }
  if (iconv_ != reinterpret_cast<iconv_t>(-1)) iconv(iconv_, nullptr, nullptr, nullptr, nullptr);
}

size_t TextDecoder::DecodeComplete(const char* data, size_t size, std::string& out) {
  if (encoding_ == TextEncoding::kUtf8) return DecodeUtf8(data, size, out);
  if (table_ == nullptr) return DecodeWithIconv(data, size, out);
  const size_t start = out.size();
  out.resize(start + 4 * size);  // every entry is copied whole, at most 4 bytes
  char* p = out.data() + start;
  for (size_t i = 0; i < size;) {
    const size_t ascii = AsciiPrefixLength({data + i, size - i});  // the same in every page
    std::memcpy(p, data + i, ascii);
    p += ascii, i += ascii;
    for (; i < size && static_cast<unsigned char>(data[i]) >= 0x80; ++i) {
      const unsigned char b = static_cast<unsigned char>(data[i]);
      std::memcpy(p, table_->utf8[b].data(), 4);
      p += table_->size[b];
      replaced_ += table_->undefined[b];
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
  return size;
}

size_t TextDecoder::DecodeUtf8(const char* data, size_t size, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  out.reserve(out.size() + size);
  size_t i = 0;
  while (i < size) {
    const size_t ascii = AsciiPrefixLength({data + i, size - i});
    out.append(data + i, ascii);
    i += ascii;
    if (i == size) break;
    utf8proc_int32_t code_point;
    const utf8proc_ssize_t read =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(size - i), &code_point);
    if (read > 0) {
      out.append(data + i, static_cast<size_t>(read));
      i += static_cast<size_t>(read);
      continue;
    }
    const size_t part = MaximalSubpart(bytes + i, size - i);
    if (part == size - i && part < SequenceLength(bytes[i])) break;  // the rest may come
    Replace(out);
    i += part;
  }
  return i;
}

size_t TextDecoder::DecodeWithIconv(const char* data, size_t size, std::string& out) {
  const char* in = data;
  size_t in_left = size;
  while (in_left > 0) {
    // UTF-16 comes out at most half as long again as UTF-8.
    const size_t start = out.size();
    out.resize(start + in_left + in_left / 2 + 4);
    char* write = out.data() + start;
    size_t out_left = out.size() - start;
    const int error = RunIconv(iconv_, in, in_left, write, out_left);
    out.resize(static_cast<size_t>(write - out.data()));
    if (error == 0 || error == E2BIG) continue;
    if (error == EINVAL) break;  // a unit or a surrogate pair cut short
    Replace(out);  // a lone surrogate: one unit
    const size_t unit = in_left < 2 ? in_left : 2;
    in += unit, in_left -= unit;
  }
  return size - in_left;
}

}  // namespace colsift
