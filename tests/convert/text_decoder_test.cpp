// The decoder of reports in their code pages: each page's letters and box drawing, the marks
// at a report's start, bad bytes as U+FFFD, and blocks cut at every place.
#include "text/text_decoder.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace colsift {
namespace {

using namespace std::string_literals;

std::string DecodeBlocks(CodePage page, const std::vector<std::string_view>& blocks) {
  TextDecoder decoder(page);
  std::string out;
  for (std::string_view block : blocks) decoder.Decode(block, out);
  decoder.Flush(out);
  return out;
}

std::string DecodeWhole(CodePage page, std::string_view bytes) {
  return DecodeBlocks(page, {bytes});
}

// utf8proc's strict reading of UTF-8, to check the output apart from the decoder.
bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    utf8proc_int32_t code_point;
    const utf8proc_ssize_t read =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code_point);
    if (read <= 0) return false;
    i += static_cast<size_t>(read);
  }
  return true;
}

size_t CountCharacters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

struct DecodeCase {
  CodePage page;
  std::string bytes;
  std::string text;
};

// Accented names, currency and box drawing as each page has them.
const DecodeCase kCodePageCases[] = {
    {CodePage::kCp437, "M\x81ller, Jos\x82, Zo\x89, Stra\xE1" "e", "Müller, José, Zoë, Straße"},
    {CodePage::kCp437, "\xC9\xCD\xBB\xBA\xC8\xBC \xDA\xC4\xBF\xB3\xC0\xD9\xC5", "╔═╗║╚╝ ┌─┐│└┘┼"},
    {CodePage::kCp437, "\x9C" "5 \xE0\xE1\xE3 \xF8\xF1\xFE", "£5 αßπ °±■"},
    {CodePage::kCp437, "\x01\x10\x1A\x7F", "\x01\x10\x1A\x7F"},  // controls, not the glyphs
    {CodePage::kCp437, "\xEF\xBB\xBF", "∩╗┐"},  // a UTF-8 mark is three characters here
    {CodePage::kCp850, "M\x81ller, \x90mile, \xB5ngel, \x9B\x9D", "Müller, Émile, Ángel, øØ"},
    {CodePage::kCp850, "\xC9\xCD\xBB\xBA\xB3\xC4\xDA", "╔═╗║│─┌"},
    {CodePage::kCp850, "\xD5\xC6\xC7\xE7\xE8", "ıãÃþÞ"},
    {CodePage::kCp1252, "Jos\xE9 M\xFCller \x80" "5 \x8A\x9A\x8E\x9E", "José Müller €5 ŠšŽž"},
    {CodePage::kCp1252, "\x93q\x94 \x91s\x92 \x96\x97\x85\x99", "“q” ‘s’ –—…™"},
    {CodePage::kCp1252, "a\x81" "b\x8D\x8F\x90\x9D" "c", "a\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFDc"},
    {CodePage::kLatin1, "Jos\xE9 M\xFCller \xDF\xFF\xA4", "José Müller ßÿ¤"},
    {CodePage::kLatin1, "\x80\x9F\xA0", "\u0080\u009F\u00A0"},  // C1 controls, no euro sign
    {CodePage::kUnicode, "Müller 中文 ╔═╗ €", "Müller 中文 ╔═╗ €"},
    {CodePage::kUnicode, "Ðorđević e\u0301 😀", "Ðorđević e\u0301 😀"},  // nothing normalised
    {CodePage::kUnicode, "\r\n\t\0x"s, "\r\n\t\0x"s},
};

TEST(TextDecoder, CodePagesGiveTheirCharactersInUtf8) {
  for (const DecodeCase& c : kCodePageCases) {
    EXPECT_EQ(DecodeWhole(c.page, c.bytes), c.text) << c.text;
  }
}

TEST(TextDecoder, EachByteOfASingleByteCodePageIsOneCharacter) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (CodePage page : {CodePage::kCp437, CodePage::kCp850, CodePage::kCp1252, CodePage::kLatin1}) {
    const std::string text = DecodeWhole(page, all);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(CountCharacters(text), 256u);
    EXPECT_EQ(text.substr(0, 128), all.substr(0, 128));  // ASCII as it is
  }
}

struct MarkCase {
  std::string bytes;
  std::string text;
  TextEncoding encoding;
};

TEST(TextDecoder, UnicodeReportsAreReadByTheirByteOrderMark) {
  const MarkCase cases[] = {
      {"abc", "abc", TextEncoding::kUtf8},
      {"\xEF\xBB\xBF" "abc", "abc", TextEncoding::kUtf8},
      {"\xEF\xBB\xBF", "", TextEncoding::kUtf8},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\uFEFF" "a", TextEncoding::kUtf8},  // the second is text
      {"\xFF\xFE" "M\0\xFC\0\x2D\x4E\x3D\xD8\x00\xDE\r\0\n\0"s, "Mü中😀\r\n", TextEncoding::kUtf16Le},
      {"\xFE\xFF\0M\0\xFC\x4E\x2D\xD8\x3D\xDE\x00"s, "Mü中😀", TextEncoding::kUtf16Be},
      {"\xFF\xFE", "", TextEncoding::kUtf16Le},
      {"\xFE\xFF\xFE\xFF\0a"s, "\uFEFF" "a", TextEncoding::kUtf16Be},
      {"\xEF\xBB", "\uFFFD", TextEncoding::kUtf8},  // too short for a mark: a cut sequence
      {"\xEF\xBB" "A", "\uFFFD" "A", TextEncoding::kUtf8},
      {"\xEF", "\uFFFD", TextEncoding::kUtf8},
      {"\xFF", "\uFFFD", TextEncoding::kUtf8},
      {"\xFE" "a", "\uFFFD" "a", TextEncoding::kUtf8},
      {"", "", TextEncoding::kUtf8},
  };
  for (const MarkCase& c : cases) {
    TextDecoder decoder(CodePage::kUnicode);
    std::string out;
    decoder.Decode(c.bytes, out);
    decoder.Flush(out);
    EXPECT_EQ(out, c.text) << c.text;
    EXPECT_EQ(decoder.Encoding(), c.encoding) << c.text;
  }
}

// One U+FFFD for each maximal subpart, the Unicode standard's own examples among them.
const DecodeCase kInvalidCases[] = {
    {CodePage::kUnicode, "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
     "a\uFFFD\uFFFD\uFFFD" "b\uFFFD" "c\uFFFD\uFFFD" "d"},
    {CodePage::kUnicode, "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
     "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" "A"},
    {CodePage::kUnicode, "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
     "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" "A"},
    {CodePage::kUnicode, "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
     "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" "A\uFFFD\uFFFD" "B"},
    {CodePage::kUnicode, "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", "\uFFFD\uFFFD\uFFFD\uFFFD" "A"},
    {CodePage::kUnicode, "M\xC3ller", "M\uFFFDller"},
    {CodePage::kUnicode, "end\xF0\x9F\x98", "end\uFFFD"},  // cut by the end of the input
    {CodePage::kUnicode, "\xF8\x88\x80\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {CodePage::kUnicode, "\xF4\x8F\xBF\xBF\xEF\xBF\xBE", "\U0010FFFF\uFFFE"},  // valid, kept
    // UTF-16: a lone surrogate is one unit, an odd last byte another.
    {CodePage::kUnicode, "\xFF\xFE\x00\xD8" "b\0"s, "\uFFFD" "b"},
    {CodePage::kUnicode, "\xFF\xFE" "a\0\x00\xDC" "b\0"s, "a\uFFFD" "b"},
    {CodePage::kUnicode, "\xFF\xFE" "a\0\x00\xD8"s, "a\uFFFD"},
    {CodePage::kUnicode, "\xFF\xFE" "a\0b"s, "a\uFFFD"},
    {CodePage::kUnicode, "\xFF\xFE\x00\xD8" "b"s, "\uFFFD\uFFFD"},
    {CodePage::kUnicode, "\xFE\xFF\xDC\x00\xD8\x00\xD8\x3D\xDE\x00"s, "\uFFFD\uFFFD😀"},
};

TEST(TextDecoder, BadBytesBecomeOneReplacementForEachMaximalPart) {
  for (const DecodeCase& c : kInvalidCases) {
    EXPECT_EQ(DecodeWhole(c.page, c.bytes), c.text) << c.text;
  }
}

size_t CountReplacements(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find("\uFFFD"); at != std::string_view::npos;
       at = text.find("\uFFFD", at + 1)) {
    ++n;
  }
  return n;
}

TEST(TextDecoder, CountsTheReplacementsOfBadBytes) {
  std::vector<DecodeCase> cases(std::begin(kCodePageCases), std::end(kCodePageCases));
  cases.insert(cases.end(), std::begin(kInvalidCases), std::end(kInvalidCases));
  for (const DecodeCase& c : cases) {
    TextDecoder decoder(c.page);
    std::string out;
    decoder.Decode(c.bytes, out);
    decoder.Flush(out);
    EXPECT_EQ(decoder.Replaced(), CountReplacements(c.text)) << c.text;
  }
  TextDecoder decoder(CodePage::kUnicode);
  std::string out;
  decoder.Decode("a\uFFFDb", out);  // a U+FFFD of the report's own is text
  EXPECT_EQ(decoder.Replaced(), 0u);
}

// Each input in two and in three blocks cut at every place, and a byte at a time: the text
// is the same as from the whole.
TEST(TextDecoder, BlocksCutAnywhereGiveTheSameText) {
  std::vector<DecodeCase> cases(std::begin(kCodePageCases), std::end(kCodePageCases));
  cases.insert(cases.end(), std::begin(kInvalidCases), std::end(kInvalidCases));
  cases.push_back({CodePage::kUnicode, "\xEF\xBB\xBF" "中😀é\xE1\x80", "中😀é\uFFFD"});
  cases.push_back({CodePage::kUnicode, "\xFE\xFF\xD8\x3D\xDE\x00\x4E\x2D"s, "😀中"});
  for (const DecodeCase& c : cases) {
    const std::string_view bytes = c.bytes;
    const std::string whole = DecodeWhole(c.page, bytes);
    for (size_t i = 0; i <= bytes.size(); ++i) {
      for (size_t j = i; j <= bytes.size(); ++j) {
        const std::string text =
            DecodeBlocks(c.page, {bytes.substr(0, i), bytes.substr(i, j - i), bytes.substr(j)});
        ASSERT_EQ(text, whole) << c.text << " cut at " << i << " and " << j;
      }
    }
    std::vector<std::string_view> bytewise;
    for (size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
    EXPECT_EQ(DecodeBlocks(c.page, bytewise), whole) << c.text;
  }
}

TEST(TextDecoder, LinesDecodedOneByOneEachEndTheirSequences) {
  TextDecoder decoder(CodePage::kUnicode);
  std::string out;
  for (std::string_view line :
       {"\xEF\xBB\xBF" "M\xC3\xBCller\xC3", "\xBC" "x", "\xEF\xBB\xBFZo\xC3\xAB"}) {
    decoder.Decode(line, out);
    decoder.Flush(out);
    out += '|';
  }
  // A mark only at the report's start; the others are characters of no width.
  EXPECT_EQ(out, "Müller\uFFFD|\uFFFDx|\uFEFFZoë|");
}

TEST(TextDecoder, RestartReadsTheNextReportsMarkAnew) {
  TextDecoder decoder(CodePage::kUnicode);
  std::string out;
  decoder.Decode("\xFF\xFE" "a\0"s, out);
  decoder.Flush(out);
  EXPECT_EQ(decoder.Encoding(), TextEncoding::kUtf16Le);
  decoder.Restart();
  decoder.Decode("b\xC3", out);
  decoder.Restart();  // what the last report left unfinished goes with it
  EXPECT_EQ(decoder.Encoding(), TextEncoding::kUtf8);
  decoder.Decode("\xFE\xFF\0c"s, out);
  decoder.Flush(out);
  EXPECT_EQ(out, "abc");
  EXPECT_EQ(decoder.Encoding(), TextEncoding::kUtf16Be);
}

TEST(TextDecoder, AnyBytesGiveValidUtf8) {
  // Bytes at the edges of the valid ranges and the surrogates' high bytes, often.
  constexpr std::string_view kEdges = "\x80\xBF\xC2\xE0\xED\xF0\xF4\xD8\xDC\xFF";
  std::mt19937 random(15);
  std::uniform_int_distribution<int> pick(0, 255 + static_cast<int>(kEdges.size()));
  for (CodePage page : {CodePage::kUnicode, CodePage::kCp1252, CodePage::kCp437}) {
    for (int round = 0; round < 200; ++round) {
      std::string bytes = round % 4 == 0 ? "\xFF\xFE" : "";  // UTF-16 now and then
      for (int k = 0; k < 64; ++k) {
        const int p = pick(random);
        bytes.push_back(p < 256 ? static_cast<char>(p) : kEdges[static_cast<size_t>(p - 256)]);
      }
      const std::string_view all = bytes;
      const std::string text = DecodeBlocks(page, {all.substr(0, 31), all.substr(31)});
      ASSERT_TRUE(IsValidUtf8(text)) << round;
    }
  }
}

TEST(TextDecoder, BytesAsTheyAreHaveNoDecoder) {
  EXPECT_THROW(TextDecoder{CodePage::kBytes}, std::invalid_argument);
}

}  // namespace
}  // namespace colsift
