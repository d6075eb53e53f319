#include "preview/utf16_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "engine/line_observer.h"
#include "text/text_decoder.h"
#include "platform/report_reader.h"
#include "report_files.h"

namespace colsift::testing {
namespace {

using namespace std::string_literals;
using platform::ReportFile;
using platform::ReportReader;

// The text of a whole report decoded in one go, as the conversion decodes a UTF-16 report.
std::string DecodedWhole(const std::string& report) {
  TextDecoder decoder(CodePage::kUnicode);
  std::string text;
  decoder.Decode(report, text);
  decoder.Flush(text);
  return text;
}

// Reports whose units fall on both sides of small blocks' edges: surrogate pairs, lone halves
// (a first half before a line end, before another first half, at the very end), an odd last
// byte, zero units and a second mark that is a character.
const struct {
  const char* name;
  std::string report;
} kReports[] = {
    {"pairs and lone halves, LE",
     Utf16Report(u"a😀b\r\n\xD83D\r\n😀😀\xDE00x\xD83D\xD83D\xDE00 東京\n\0Müller\r"s)},
    {"pairs and lone halves, BE",
     Utf16Report(u"a😀b\r\n\xD83D\r\n😀😀\xDE00x\xD83D\xD83D\xDE00 東京\n\0Müller\r"s, true)},
    {"an odd byte at the end", Utf16Report(u"Zoë 𝄞\r\nlast") + "\x41"},
    {"a first half at the very end", Utf16Report(u"Zoë\r\n\xD834", true)},
    {"a second mark", Utf16Report(u"\xFEFF" u"a\r\n")},
    {"the mark alone", Utf16Report(u"")},
    {"one odd byte after the mark", "\xFF\xFE\x41"},
};

TEST(Utf16Text, IsTheTextOfOneDecodeOfTheWholeReport) {
  TempDirectory dir;
  for (const auto& c : kReports) {
    SCOPED_TRACE(c.name);
    const std::string expected = DecodedWhole(c.report);
    WriteFileBytes(dir.Path("r.txt"), c.report);
    ReportFile file(dir.Path("r.txt"));
    for (size_t block : {4, 5, 6, 8, 64 << 10}) {
      SCOPED_TRACE("block " + std::to_string(block));
      std::unique_ptr<Utf16Text> text = Utf16Text::Of(file, block);
      ASSERT_NE(text, nullptr);
      // From the start in reads of 3 bytes, as a reader walks down.
      std::string read;
      char buffer[3];
      while (const size_t got = text->ReadAt(read.size(), buffer, sizeof buffer)) {
        read.append(buffer, got);
      }
      EXPECT_EQ(read, expected);
      // Then from every offset, the last first, as jumps back land.
      for (size_t at = expected.size(); at-- > 0;) {
        const size_t got = text->ReadAt(at, buffer, sizeof buffer);
        ASSERT_GT(got, 0u) << at;
        EXPECT_EQ(std::string(buffer, got), expected.substr(at, got)) << at;
      }
      EXPECT_EQ(text->ReadAt(expected.size(), buffer, sizeof buffer), 0u);
    }
  }
}

TEST(Utf16Text, IsMadeOnlyOfAReportThatStartsWithAUtf16Mark) {
  TempDirectory dir;
  const struct {
    std::string report;
    bool utf16;
  } cases[] = {
      {"", false},
      {"\xFF", false},
      {"\xFE", false},
      {"\xFF\xFF\x41\0"s, false},
      {"\xEF\xBB\xBF" "a\r\n", false},  // the UTF-8 mark: its lines are split as they are
      {"a\0\r\0"s, false},             // UTF-16 without a mark is read as UTF-8
      {"\xFF\xFE", true},
      {"\xFE\xFF\0a"s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.report));
    WriteFileBytes(dir.Path("r.txt"), c.report);
    ReportFile file(dir.Path("r.txt"));
    EXPECT_EQ(Utf16Text::Of(file) != nullptr, c.utf16);
  }
}

class LineRecorder : public LineObserver {
 public:
  void Observe(const LineDecision& line) override { lines.emplace_back(line.seen); }
  std::vector<std::string> lines;
};

// A reader over the text finds the lines the conversion finds, with the same numbers, in any
// order, where the decoded blocks and the reader's blocks end anywhere in a line.
TEST(Utf16Text, AReaderFindsTheConversionsLinesAnywhereInIt) {
  std::u16string text;
  std::mt19937 random(5);
  const std::u16string ends[] = {u"\r\n", u"\r", u"\n", u"\r\0\n"s, u"\n\r"};
  for (int i = 1; i <= 3000; ++i) {
    const std::u16string number(u"0123456789", 1 + i % 10);
    text += u"𝄞 Zeile " + number + (i % 7 == 0 ? u" 東京 \xD800" : u" Müller") +
            ends[random() % std::size(ends)];
  }
  const std::string report = Utf16Report(text, true);
  ConversionSettings settings = Settings().Field(1, 1, kTypeNone);
  settings.options.code_page = CodePage::kUnicode;
  MemorySource source(report);
  LineRecorder conversion;
  ObserveConversion(settings, source, conversion);
  ASSERT_GT(conversion.lines.size(), 3000u);  // "\n\r" ends two lines
  TempDirectory dir;
  WriteFileBytes(dir.Path("r.txt"), report);
  ReportFile file(dir.Path("r.txt"));
  for (const auto& [decoded_block, reader_block] : {std::pair{4096, 1000}, {1000, 4096}}) {
    std::unique_ptr<Utf16Text> utf16 = Utf16Text::Of(file, static_cast<size_t>(decoded_block));
    ASSERT_NE(utf16, nullptr);
    ReportReader reader(*utf16, static_cast<size_t>(reader_block));
    std::string line;
    for (uint64_t n : {2999u, 7u, 1500u, 256u, 257u, 1u, 3001u, 513u, 512u}) {
      ASSERT_TRUE(reader.ReadLine(n, line));
      EXPECT_EQ(line, conversion.lines[n - 1]) << n;
    }
    EXPECT_EQ(reader.LineCount(), conversion.lines.size());
    reader.Rewind();
    std::vector<std::string> in_order;
    while (reader.NextLine(line)) in_order.push_back(line);
    EXPECT_EQ(in_order, conversion.lines);
  }
}

}  // namespace
}  // namespace colsift::testing
