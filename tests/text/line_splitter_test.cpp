// The line rule as every reader of report lines applies it, with the bytes arriving in
// stretches of every size, so that a CR LF pair, and the zero bytes between its halves, may be
// split anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/line_splitter.h"

namespace colsift::lines {
namespace {

struct Case {
  std::string bytes;
  std::vector<std::string> lines;  // zero bytes dropped; the last may end with the input
};

std::string Z(const char* text, size_t size) { return std::string(text, size); }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\nc\n", {"a", "b", "c"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},
      {"\r\r\n\n", {"", "", ""}},
      {Z("a\r\0\nb", 5), {"a", "b"}},
      {Z("a\r\0\0\0\nb", 7), {"a", "b"}},
      {Z("a\r\0\0b\n", 6), {"a", "b"}},
      {Z("a\0b\0\r\0", 6), {"ab"}},
      {Z("\0\0\n", 3), {""}},
      {"one\r", {"one"}},
  };
  return cases;
}

// The lines of `bytes` fed `stretch` bytes at a time.
std::vector<std::string> Split(const std::string& bytes, size_t stretch) {
  std::vector<std::string> lines;
  LineSplitter splitter;
  std::string current;
  bool open = false;  // bytes of a last line without its end have been seen
  for (size_t base = 0; base < bytes.size(); base += stretch) {
    const std::string piece = bytes.substr(base, stretch);
    size_t from = 0;
    while (from < piece.size()) {
      const LineSplitter::Piece p = splitter.Next(piece.data(), from, piece.size());
      for (size_t k = p.begin; k < p.end; ++k) {
        if (piece[k] != '\0') current.push_back(piece[k]);
        open = true;
      }
      if (!p.ended) break;
      lines.push_back(current);
      current.clear();
      open = false;
      from = p.next;
    }
  }
  if (open && !current.empty()) lines.push_back(current);
  return lines;
}

TEST(LineSplitter, GivesTheSameLinesWhereverTheStretchesEnd) {
  for (const Case& c : Cases()) {
    for (size_t stretch = 1; stretch <= c.bytes.size() + 1; ++stretch) {
      EXPECT_EQ(Split(c.bytes, stretch), c.lines)
          << ::testing::PrintToString(c.bytes) << " in stretches of " << stretch;
    }
  }
}

TEST(LineSplitter, PairedLfIsUndecidedWhileOnlyZeroBytesFollowTheCr) {
  const std::string bytes = Z("\0\0\nx\0y", 7);
  EXPECT_EQ(PastPairedLf(bytes.data(), 0, 2), kUndecided);
  EXPECT_EQ(PastPairedLf(bytes.data(), 0, 3), 3u);  // the LF ends the last byte of the range
  EXPECT_EQ(PastPairedLf(bytes.data(), 3, 7), 3u);  // another byte: no LF belongs to the CR
  EXPECT_EQ(PastPairedLf(bytes.data(), 4, 7), 4u);
}

// The bit form the vector scans use gives the same line ends as the splitter, a CR LF pair
// split between two words among them.
TEST(LineSplitter, LineEndBitsMarkEachLineEndOnce) {
  std::string bytes(128, 'x');
  bytes[3] = '\r';
  bytes[4] = '\n';   // the second byte of a pair
  bytes[10] = '\n';
  bytes[11] = '\r';  // a LF then a CR: two ends
  bytes[63] = '\r';
  bytes[64] = '\n';  // a pair across the words
  bytes[70] = '\r';
  bytes[71] = '\r';
  uint64_t cr_before = 0;
  std::vector<size_t> ends;
  for (size_t w = 0; w < 2; ++w) {
    uint64_t cr = 0;
    uint64_t lf = 0;
    for (size_t k = 0; k < 64; ++k) {
      cr |= uint64_t{bytes[64 * w + k] == '\r'} << k;
      lf |= uint64_t{bytes[64 * w + k] == '\n'} << k;
    }
    for (uint64_t e = LineEndBits(cr, lf, cr_before); e != 0; e &= e - 1) {
      ends.push_back(64 * w + static_cast<size_t>(__builtin_ctzll(e)));
    }
  }
  EXPECT_EQ(ends, (std::vector<size_t>{3, 10, 11, 63, 70, 71}));
}

}  // namespace
}  // namespace colsift::lines
