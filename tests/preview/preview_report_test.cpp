#include "preview/preview_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "engine/report_conversion.h"
#include "engine/line_observer.h"
#include "text/text_decoder.h"
#include "platform/files.h"
#include "preview/line_inspector.h"
#include "preview_output.h"
#include "report_files.h"

namespace colsift::testing {
namespace {

using namespace std::string_literals;

// A line as the preview gives it, decoded as the conversion decodes it to test and cut it.
std::string Decoded(const std::string& seen, CodePage page) {
  if (page == CodePage::kBytes) return seen;
  TextDecoder decoder(page);
  decoder.StartInsideReport();
  std::string text;
  decoder.Decode(seen, text);
  decoder.Flush(text);
  return text;
}

// What the conversion decides for one line, as the check is told of it.
struct Decision {
  std::string seen;
  LineClass line_class;
};

class DecisionRecorder : public LineObserver {
 public:
  explicit DecisionRecorder(const ConversionSettings& settings) : inspector_(MakeSharedPlan(settings)) {}
  void Observe(const LineDecision& line) override {
    decisions.push_back({std::string(line.seen), inspector_.ClassOf(line.seen, line.facts)});
  }
  std::vector<Decision> decisions;

 private:
  LineInspector inspector_;
};

// A short statement with a customer's heading, a page heading, a blank line and data lines in
// accented, CJK and supplementary characters, with the line ends of every kind, a zero unit
// and a lone first half of a surrogate pair.
const std::u16string kStatement =
    u"Kunde: Müller & Söhne GmbH\r\n"
    u"Seite 1 — Übersicht 東京\r\n"
    u"   \t \r\n"
    u"  12,50  Zoë 𝄞 Straße 東京\r"
    u"  -7,00  Åsa\0 Öberg\n"s
    u"Kunde: 東京商事\r\n"
    u"  3      Łódź \xD800 Ende\r\n";

// The same statement over many pages, past the preview's checkpoints and the blocks its text
// is decoded in, with tabs and form feeds for the line options.
std::u16string LongStatement() {
  std::u16string text;
  const auto letter = [](int from, int k) {
    return std::u16string(1, static_cast<char16_t>(from + k));
  };
  for (int i = 1; i <= 1500; ++i) {
    if (i % 100 == 1) text += u"Kunde: Händler " + letter(u'A', i / 100) + u"\r\n";
    if (i % 60 == 0) text += u"\x0CSeite " + letter(u'0', i / 60 % 10) + u" Übersicht\r\n";
    // Now and then no amount, which fill-down takes from the line above.
    const std::u16string amount = i % 7 == 0 ? u" " : letter(u'1', i % 9);
    text += u"  " + amount + (i % 3 == 0 ? u",5\t" : u"   \t") +
            (i % 4 == 0 ? u"\"" : i % 5 == 0 ? u"東京 𝄞" : u"Zoë Öberg") +
            u"  Lieferung vom 3. März\r\n";
  }
  return text;
}

// A UTF-8 report whose lines past a checkpoint start with a U+FEFF and with bytes FF FE, which
// only the start of a report may hold as marks.
std::string Utf8WithMarksInside() {
  std::string report;
  for (int i = 1; i <= 1100; ++i) {
    if (i == 1025) report += "\xEF\xBB\xBF";
    if (i == 1030) report += "\xFF\xFE";
    report += "  " + std::to_string(i % 97) + "      Zoë Öberg\r\n";
  }
  return report;
}

ConversionSettings StatementSettings(CodePage page) {
  ConversionSettings settings = Settings()
                                    .Exclude("übersicht")
                                    .Group("kunde:", 8, 20, kTypeCharacter)
                                    .Field(1, 8, kTypeNumeric)
                                    .Field(10, 24, kTypeCharacter)
                                    .Field(1, 8, kTypeCharacter);
  settings.options.code_page = page;
  return settings;
}

class PreviewReportLines : public ReportFileTest {
 protected:
  // What the conversion writes for the report file at `path`.
  static std::string Converted(const std::string& path, const ConversionSettings& settings) {
    platform::InputFile file = platform::InputFile::Open(path);
    MemorySink sink;
    ConvertStream(settings, file, sink);
    return sink.bytes();
  }
};

// The preview reads a report as the conversion reads the same file: the same lines with the
// same numbers (a UTF-16 report's decoded, its mark no part of them), the same class for
// each, and for each data line what the conversion writes, from the first line down and from
// the last one up.
TEST_F(PreviewReportLines, AreTheConversionsLinesClassesAndDelimitedLines) {
  ConversionSettings line_options = StatementSettings(CodePage::kUnicode);
  line_options.options.expand_tabs = line_options.options.strip_form_feeds = true;
  line_options.options.fill_down = line_options.options.group_data = true;
  const struct {
    const char* name;
    std::string report;
    ConversionSettings settings;
  } cases[] = {
      {"UTF-16 LE, an odd byte at the end", Utf16Report(kStatement) + "\x41",
       StatementSettings(CodePage::kUnicode)},
      {"UTF-16 BE, a lone first half at the end", Utf16Report(kStatement + u"\xD834", true),
       StatementSettings(CodePage::kUnicode)},
      {"UTF-16 LE whose text starts with U+FEFF",
       Utf16Report(u"\xFEFF" u"  99 vorab\r\n" + kStatement),
       StatementSettings(CodePage::kUnicode)},
      {"UTF-16 BE past the checkpoints", Utf16Report(LongStatement(), true),
       StatementSettings(CodePage::kUnicode)},
      {"UTF-16 LE past the checkpoints with line options and fill-down",
       Utf16Report(LongStatement()), line_options},
      {"UTF-16 LE read as bytes as they are", Utf16Report(kStatement),
       StatementSettings(CodePage::kBytes)},
      {"UTF-16 BE read as Latin-1", Utf16Report(kStatement, true),
       StatementSettings(CodePage::kLatin1)},
      {"UTF-8 with marks inside", Utf8WithMarksInside(), StatementSettings(CodePage::kUnicode)},
      {"UTF-8 starting with its mark", "\xEF\xBB\xBF" + Utf8WithMarksInside(),
       StatementSettings(CodePage::kUnicode)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteReport(c.report);
    const std::string converted = Converted(path, c.settings);
    ASSERT_FALSE(converted.empty());
    platform::InputFile again = platform::InputFile::Open(path);
    DecisionRecorder conversion(c.settings);
    ObserveConversion(c.settings, again, conversion);

    PreviewReport report(path, c.settings);
    ASSERT_EQ(report.LineCount(), conversion.decisions.size());
    std::string seen;
    for (uint64_t n = 1; n <= conversion.decisions.size(); ++n) {
      const Decision& expected = conversion.decisions[n - 1];
      ASSERT_TRUE(report.Line(n, seen));
      EXPECT_EQ(Decoded(seen, c.settings.options.code_page), expected.seen) << "line " << n;
      const LineClass got = report.Classify(seen);
      EXPECT_EQ(got.kind, expected.line_class.kind) << "line " << n;
      EXPECT_EQ(got.phrase, expected.line_class.phrase) << "line " << n;
      EXPECT_EQ(got.group_rows, expected.line_class.group_rows) << "line " << n;
    }
    EXPECT_FALSE(report.Line(conversion.decisions.size() + 1, seen));
    EXPECT_EQ(PreviewOutput(report, false), converted);
    PreviewReport fresh(path, c.settings);
    EXPECT_EQ(PreviewOutput(fresh, true), converted);
  }
}

// A report of names, amounts and codes in columns 1, 10 and 19, blank or a ditto mark now and
// then and in runs that straddle the preview's checkpoints every 1024 lines (a code is given
// only every 300 lines), with page headings and blank lines between; a region line comes
// before each data line numbered in `regions`. Names start with `stem`.
std::string FillDownReport(const std::string& stem, const std::vector<int>& regions = {}) {
  std::string report;
  const auto column = [](std::string& line, size_t at, const std::string& value) {
    // Padded to column `at`, the bytes of a character after its first taking none.
    const auto width = static_cast<size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    line.append(at - width, ' ');
    line += value;
  };
  for (int i = 1; i <= 2600; ++i) {
    if (std::find(regions.begin(), regions.end(), i) != regions.end()) {
      report += "Region R" + std::to_string(i) + "\r\n";
    }
    if (i % 250 == 0) report += "Page " + std::to_string(i / 250) + "\r\n";
    if (i % 97 == 0) report += "\r\n";
    std::string line;
    const bool no_name = i % 5 == 0 || (i >= 995 && i <= 1015);
    const std::string name = i % 7 == 0 ? "\"" : i % 13 == 0 ? "DITTO" : stem + std::to_string(i);
    column(line, 0, no_name ? "" : name);
    const bool no_amount = (i >= 1000 && i <= 1100) || i % 9 == 0;
    const std::string amount = i >= 2010 && i <= 2040 ? "''" : std::to_string(i * 7 % 1000);
    column(line, 9, no_amount ? "" : amount);
    column(line, 18, i % 300 == 1 ? "K" + std::to_string(i) : i % 2 == 0 ? "" : "ditto");
    report += line + "\r\n";
  }
  return report;
}

// With fill-down the preview's line for each line, asked in any order (jumps anywhere, a step
// down now and then, a line asked twice), is the conversion's: filled from lines above the
// checkpoint before it, from above a line asked before, or forgotten at a trigger line.
TEST_F(PreviewReportLines, FilledDownInAnyOrderAreTheConversionsLines) {
  const Settings described = Settings()
                                 .Exclude("page")
                                 .Group("region", 8, 6, kTypeCharacter)
                                 .Field(1, 8, kTypeCharacter)
                                 .Field(10, 8, kTypeNumeric)
                                 .Field(19, 8, kTypeNone)
                                 .With(&ConversionOptions::fill_down);
  const struct {
    const char* name;
    std::string report;
    ConversionSettings settings;
  } cases[] = {
      {"no trigger line at all", FillDownReport("n"), described},
      {"trigger lines far apart, group lines as data",
       FillDownReport("n", {3, 1025, 1800}),
       Settings(described).With(&ConversionOptions::group_data)},
      {"UTF-8 cut by columns", FillDownReport("Zoë"), [&] {
         ConversionSettings settings = described;
         settings.options.code_page = CodePage::kUnicode;
         return settings;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteReport(c.report);
    const std::string converted = Converted(path, c.settings);
    // What the conversion writes for each line, by its number.
    class Written : public LineObserver {
     public:
      void Observe(const LineDecision& line) override {
        lines.push_back(line.wrote ? std::optional<std::string>(line.written) : std::nullopt);
      }
      std::vector<std::optional<std::string>> lines;
    } conversion;
    platform::InputFile again = platform::InputFile::Open(path);
    ObserveConversion(c.settings, again, conversion);
    std::string joined;
    for (const auto& line : conversion.lines) joined += line ? *line + "\r\n" : "";
    ASSERT_EQ(joined, converted);

    PreviewReport report(path, c.settings);
    const uint64_t count = conversion.lines.size();
    ASSERT_EQ(report.LineCount(), count);
    std::vector<uint64_t> order(count);
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 random(11);
    std::shuffle(order.begin(), order.end(), random);
    for (const uint64_t jump : order) {
      // A walk of up to three lines down after the jump, the first line again now and then.
      const uint64_t steps = random() % 4;
      for (uint64_t n = jump; n <= std::min(count, jump + steps); ++n) {
        uint64_t stopped = 0;
        EXPECT_EQ(report.DelimitedLine(n, &stopped), conversion.lines[n - 1]) << "line " << n;
        EXPECT_EQ(stopped, 0u);
      }
      if (steps == 0) {
        uint64_t stopped = 0;
        EXPECT_EQ(report.DelimitedLine(jump, &stopped), conversion.lines[jump - 1]);
      }
    }
  }
}

// What a UTF-16 statement shows, line by line: the characters themselves, without the mark.
TEST_F(PreviewReportLines, ShowAUtf16ReportDecoded) {
  const ConversionSettings settings = StatementSettings(CodePage::kUnicode);
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "BE" : "LE");
    PreviewReport report(WriteReport(Utf16Report(kStatement, big_endian)), settings);
    const struct {
      std::string seen;
      LineKind kind;
      std::string written;
    } expected[] = {
        {"Kunde: Müller & Söhne GmbH", LineKind::kTrigger, ""},
        {"Seite 1 — Übersicht 東京", LineKind::kExcluded, ""},
        {"   \t ", LineKind::kBlank, ""},
        {"  12,50  Zoë 𝄞 Straße 東京", LineKind::kData,
         "\"MÜLLER & SÖHNE GMBH\",1250,\"Zoë 𝄞 Straße 東京\",\"12,50\""},
        {"  -7,00  Åsa Öberg", LineKind::kData,
         "\"MÜLLER & SÖHNE GMBH\",-700,\"Åsa Öberg\",\"-7,00\""},
        {"Kunde: 東京商事", LineKind::kTrigger, ""},
        {"  3      Łódź \xEF\xBF\xBD Ende", LineKind::kData,
         "\"東京商事\",3,\"Łódź \xEF\xBF\xBD Ende\",\"3\""},
    };
    ASSERT_EQ(report.LineCount(), std::size(expected));
    for (uint64_t n = 1; n <= std::size(expected); ++n) {
      const auto& line = expected[n - 1];
      std::string seen;
      ASSERT_TRUE(report.Line(n, seen));
      EXPECT_EQ(seen, line.seen);
      EXPECT_EQ(report.Classify(seen).kind, line.kind);
      uint64_t stopped = 0;
      EXPECT_EQ(report.DelimitedLine(n, &stopped).value_or(""), line.written) << "line " << n;
    }
  }
}

}  // namespace
}  // namespace colsift::testing
