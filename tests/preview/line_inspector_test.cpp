/*
 * Checks the preview's reading of a report against the conversion's, mostly by running the same
 * bytes through both. A byte string goes through ConvertStream with in-memory streams, and the
 * same string, written to a file or counted in memory, goes through ReportReader or PreviewReport.
 * The reader tests compare lines, line counts and cut marks, and bound how many bytes are read.
 * The classifier test uses a hand-written table, and the last tests compare delimited lines asked
 * for from the top down and from the bottom up, since the answer must not depend on the order of
 * asking.
 */
#include "preview/line_inspector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "engine/report_conversion.h"
#include "preview/preview_report.h"
#include "platform/report_reader.h"
#include "preview_output.h"
#include "report_files.h"

namespace colsift::testing {
namespace {

using platform::ReportReader;
using namespace std::string_literals;

// The lines of `bytes` split the way the conversion splits them, written out plainly.
std::vector<std::string> SplitPlainly(const std::string& bytes) {
  // Zeros go before line ends are looked for, so "\r\0\n" becomes one CR LF and not two ends.
  // Doing it in the second loop would let the zero part the pair and add an empty line.
  std::string kept;
  for (char c : bytes) {
    if (c != '\0') kept += c;
  }
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '\r' || kept[i] == '\n') {
      lines.push_back(line);
      line.clear();
      // Steps over the LF of a CR LF pair. "\r\n\r\n\n\r" thus gives four empty lines: two pairs,
      // a lone LF and a lone CR.
      if (kept[i] == '\r' && i + 1 < kept.size() && kept[i + 1] == '\n') ++i;
    } else {
      line += kept[i];
    }
  }
  // What follows the last end counts as a line only if something is left of it. "\0\0\0" after the
  // last end adds nothing, while "\n\0\0\nlast" does give an empty line, because an end closes it.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Cases with zeros inside need the s suffix: a plain literal would end at its first zero when made
// into a string.
const std::vector<std::string> kLineEndCases = {
    "",
    "one line without an end",
    "a\r\nb\r\nc\r\n",
    "a\rb\nc\r\n\r\nd",
    "cr then zero then lf\r\0\nnext\r\n"s,
    "zeros\0 inside\0\0 a line\r\n\0\0"s,
    "\r\n\r\n\n\r",
    "lf\n\ncrlf at block seams " + std::string(40, 'x') + "\r\n" + std::string(15, 'y') + "\r",
    "only zeros after the last end\n\0\0\0"s,
    "zeros form an empty line\n\0\0\nlast"s,
};

class ReportReaderTest : public ReportFileTest {};

TEST_F(ReportReaderTest, SplitsLinesAsTheConversionDoes) {
  for (const std::string& bytes : kLineEndCases) {
    // PrintToString shows line ends and zeros as escapes, so a failing case can be told from its
    // neighbours.
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const std::vector<std::string> expected = SplitPlainly(bytes);
    MemorySource source(bytes);
    MemorySink sink;
    const ConversionCounts counts = ConvertStream(Settings().Field(1, 1, kTypeNone), source, sink);
    // Ties SplitPlainly to the conversion by the number of lines before the reader is held to its
    // text. It is an ASSERT because the comparisons below mean nothing if the expected lines are
    // wrong.
    ASSERT_EQ(counts.lines_read, expected.size());
    // The small sizes spread the longer cases over several blocks; 65536 is larger than any of the
    // cases.
    for (size_t block : {16, 17, 65536}) {
      ReportReader reader(WriteReport(bytes), block);
      std::vector<std::string> in_order;
      std::string line;
      while (reader.NextLine(line)) in_order.push_back(line);
      EXPECT_EQ(in_order, expected) << "block " << block;
      EXPECT_EQ(reader.LineCount(), expected.size());
      // Backwards, after the count is known, and past the end.
      for (size_t n = expected.size(); n >= 1; --n) {
        // Line numbers start at 1, the vector at 0. For an empty report the loop doesn't run at
        // all, and stopping at 1 keeps the unsigned n from wrapping.
        ASSERT_TRUE(reader.ReadLine(n, line));
        EXPECT_EQ(line, expected[n - 1]);
      }
      EXPECT_FALSE(reader.ReadLine(expected.size() + 1, line));
      EXPECT_FALSE(reader.ReadLine(0, line));
    }
  }
}

TEST_F(ReportReaderTest, JumpsAnywhereInALongReportAndCutsHugeLines) {
  std::string bytes;
  for (int i = 1; i <= 3000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  bytes += std::string(ReportReader::kKeptBytes + 100, 'w') + "\r\nafter\r\n";
  ReportReader reader(WriteReport(bytes), 4096);
  std::string line;
  // Starts as true so that the first EXPECT_FALSE proves ReadLine clears the flag, rather than
  // leaving it alone.
  bool cut = true;
  // The order runs far ahead, back and forth again, so a line must be found whatever was read
  // before it.
  for (uint64_t n : {2999u, 7u, 1500u, 256u, 257u, 1u, 3000u, 513u}) {
    ASSERT_TRUE(reader.ReadLine(n, line, &cut));
    EXPECT_EQ(line, "line " + std::to_string(n));
    EXPECT_FALSE(cut);
  }
  ASSERT_TRUE(reader.ReadLine(3001, line, &cut));
  EXPECT_EQ(line, std::string(ReportReader::kKeptBytes, 'w'));
  EXPECT_TRUE(cut);
  ASSERT_TRUE(reader.ReadLine(3002, line, &cut));
  EXPECT_EQ(line, "after");
  EXPECT_FALSE(cut);
  EXPECT_EQ(reader.LineCount(), 3002u);
}

// Reads the bytes of a report, counting them.
class CountedBytes : public platform::ReportBytes {
 public:
  explicit CountedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) override {
    // This test comes before the subtraction below, which would wrap for an offset past the end.
    // Returning 0 tells the caller there is no more.
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<size_t>(capacity, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    // Counts the bytes handed over, not the capacity asked for, so the limits in the test don't
    // depend on how large a buffer the reader offers.
    read += n;
    return n;
  }
  uint64_t read = 0;

 private:
  std::string bytes_;
};

// A line of 24 MiB between two short ones, as a preview redraws them again and again: the
// giant line's rest is passed over once, and only when a line after it is first needed.
TEST(ReportReaderGiantLine, PassesOverTheRestOfACutLineOnceAndOnlyWhenALineAfterItIsNeeded) {
  const size_t kept = ReportReader::kKeptBytes;
  for (const std::string& end : {"\r\n"s, "\r"s, "\n"s, "\r\0\0\n"s}) {
    SCOPED_TRACE(::testing::PrintToString(end));
    // The ten leading letters differ from the rest, so the comparison with the kept part shows
    // that it comes from the line's start.
    const std::string giant = std::string(10, 'g') + std::string(24u << 20, 'w');
    CountedBytes bytes("first\r\n" + giant + end + "last\r\n");
    ReportReader reader(bytes);
    std::string line;
    bool cut = false;
    ASSERT_TRUE(reader.ReadLine(2, line, &cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(line, giant.substr(0, kept));
    EXPECT_FALSE(reader.EndKnown(2));
    EXPECT_TRUE(reader.EndKnown(1));
    EXPECT_LT(bytes.read, 2 * kept);  // its kept part and a block, not the whole line
    for (int redraw = 0; redraw < 5; ++redraw) {
      for (uint64_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(reader.ReadLine(n, line, &cut), n <= 3) << n;
        EXPECT_EQ(cut, n == 2) << n;
        if (n == 3) {
          EXPECT_EQ(line, "last");
        }
      }
    }
    EXPECT_TRUE(reader.EndKnown(2));
    EXPECT_EQ(reader.LineCount(), 3u);
    // The whole line once, and its kept part again at each of the redraws.
    EXPECT_LT(bytes.read, giant.size() + 7 * kept) << bytes.read;
  }
}

TEST(LineInspectorTest, ClassifiesLinesAsTheConversionTreatsThem) {
  // The blank phrase takes number 1, so "page" is phrase 2 and "total" phrase 3. The group rows
  // leave gaps on purpose of the mask: row n is bit n - 1, so rows 2 and 4 together give 2 + 8 =
  // 10.
  const ConversionSettings settings = Settings()
                                          .Exclude("  ")
                                          .Exclude("page")
                                          .Exclude("total")
                                          .GroupRow(2, "customer", 10, 5, kTypeCharacter)
                                          .GroupRow(4, "region", 1, 3, kTypeNone)
                                          .Field(1, 5, kTypeCharacter);
  LineInspector inspector(MakeSharedPlan(settings));
  struct Case {
    std::string line;
    LineKind kind;
    int phrase;
    uint16_t group_rows;
  } cases[] = {
      {"", LineKind::kBlank, 0, 0},
      {" \t\x0C\xB3\xC4~{|}", LineKind::kBlank, 0, 0},
      {"-----", LineKind::kData, 0, 0},
      {"Grand TOTAL on Page 3", LineKind::kExcluded, 2, 0},  // the lowest-numbered phrase
      {"customer page", LineKind::kExcluded, 2, 0},          // exclusion wins over a trigger
      {"Customer ACME", LineKind::kTrigger, 0, 1u << 1},
      {"REGION north, customer ACME", LineKind::kTrigger, 0, (1u << 1) | (1u << 3)},
      {"ordinary data", LineKind::kData, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LineClass got = inspector.Classify(c.line);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.phrase, c.phrase);
    EXPECT_EQ(got.group_rows, c.group_rows);
  }
}

class PreviewReportTest : public ReportFileTest {
 protected:
  // Every line's delimited line from a fresh preview, joined as the output file holds them.
  static std::string PreviewOutput(const std::string& path, const ConversionSettings& settings,
                                   bool backwards) {
    // A new report for each call, so the backwards pass can't lean on what the forwards pass
    // worked out. The call below needs its qualifier: this member has the same name as the free
    // function and would hide it.
    PreviewReport report(path, settings);
    return testing::PreviewOutput(report, backwards);
  }
};

TEST_F(PreviewReportTest, DelimitedLinesAreWhatTheConversionWrites) {
  std::string ledger;
  // A fixed seed gives the same ledger on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 1; i <= 9000; ++i) {
    // The region digit shifts with the customer number's length: column 24 after C1, 26 after C701
    // and 27 from C1401 on. The fixed columns of the group rows below therefore cut different
    // parts of these headings.
    if (i % 700 == 1) ledger += "Customer: C" + std::to_string(i) + "  Region: R" + std::to_string(i % 3) + "\r\n";
    if (i % 50 == 0) ledger += "Page " + std::to_string(i / 50) + "\r\n";
    if (i % 37 == 0) ledger += "\r\n";
    ledger += "  " + std::to_string(random() % 100000) + "  item " + std::to_string(i) +
              (i % 11 == 0 ? "  \"q\",x" : "") + "\r\n";
  }
  // Students by advisor: the advisor stands on the first student's line, the grade repeats
  // down as a ditto mark or nothing.
  std::string control_break;
  // One advisor's students run across the checkpoint before line 1025.
  for (int i = 1; i <= 1100; ++i) {
    const std::string advisor = i % 100 == 1 ? "ADVISOR SMITH" + std::to_string(i % 7) : "";
    std::string line = advisor;
    // Padding to 15 and then 24 characters puts the student at column 16 and the grade at column
    // 25, where the field rows of this case read them.
    line.resize(15, ' ');
    line += "s" + std::to_string(i);
    line.resize(24, ' ');
    line += i % 4 == 0 ? "\"" : (i % 5 == 0 ? "" : std::to_string(i % 90));
    control_break += line + "\r\n";
  }
  const ConversionSettings directory = DirectoryListingSettings();
  const ConversionSettings ledger_settings = Settings()
                                                 .Exclude("page")
                                                 .Group("customer:", 11, 6, kTypeCharacter)
                                                 .Group("REGION", 27, 2, kTypeNumeric)
                                                 .Group("Region", 19, 9, kTypeNone)
                                                 .Field(1, 9, kTypeNumeric)
                                                 .Field(10, 40, kTypeCharacter)
                                                 .Field(3, 3, kTypeNone);
  struct Case {
    const char* name;
    std::string report;
    ConversionSettings settings;
  } cases[] = {
      {"worked example", DirectoryListing(), directory},
      {"ledger past the checkpoints", ledger, ledger_settings},
      {"odd line ends", "a\rDirectory of  X:\\\n\0 1 2 3 4 5 6 7 8 9 10 11 12\r\0\nEXE  <dir>\r",
       directory},
      {"line and value options",
       "\x0C\x0C\tCustomer:\tACME ltd\r\n\x0C  12-\tsay \"hi\"\r\n\t(7)\tx,y\r\n",
       [] {
         ConversionSettings s = Settings()
                                    .Group("customer:", 11, 8, kTypeCharacter)
                                    .Field(1, 8, kTypeNumeric)
                                    .Field(9, 12, kTypeCharacter);
         s.options.strip_form_feeds = s.options.expand_tabs = true;
         s.options.quote_doubling = s.options.signs = s.options.group_levels = true;
         return s;
       }()},
      {"no field rows", DirectoryListing(), Settings().Group("Directory of", 3, 19, kTypeCharacter)},
      {"fill-down and group lines as data past the checkpoints", control_break,
       [] {
         ConversionSettings s = Settings()
                                    .Group("advisor", 9, 6, kTypeCharacter)
                                    .Field(16, 8, kTypeCharacter)
                                    .Field(25, 3, kTypeNumeric);
         s.options.fill_down = s.options.group_data = true;
         return s;
       }()},
      {"patterns, words and empty numbers past a checkpoint", ledger.substr(0, 40000),
       [] {
         ConversionSettings s = Settings()
                                    .Exclude("^page\\s+\\d+$")
                                    .Group("^customer:", 2, 1, kTypeCharacter)
                                    .Field(1, 1, kTypeNumeric)
                                    .Field(2, 2, kTypeCharacter)
                                    .Field(5, 1, kTypeNumeric);
         s.options.patterns = s.options.words = s.options.empty_numbers = true;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.report);
    MemorySink sink;
    ConvertStream(c.settings, source, sink);
    // With a field row set, the conversion must write something, or two empty outputs would pass
    // as equal. The case without field rows is let off.
    if (c.settings.FieldTable().Row(1).start > 0) {
      ASSERT_FALSE(sink.bytes().empty());
    }
    const std::string path = WriteReport(c.report);
    EXPECT_EQ(PreviewOutput(path, c.settings, false), sink.bytes());
    EXPECT_EQ(PreviewOutput(path, c.settings, true), sink.bytes());
  }
}

TEST_F(PreviewReportTest, AGroupRowThatCantBeCutStopsTheLinesAfterIt) {
  const ConversionSettings settings =
      Settings().Group("HEAD", 0, 4, kTypeCharacter).Field(1, 4, kTypeCharacter);
  PreviewReport report(WriteReport("data\r\nHEAD x\r\nmore\r\n"), settings);
  // Zero stands for "not stopped", which works because lines are numbered from 1.
  uint64_t stopped = 0;
  EXPECT_EQ(report.DelimitedLine(1, &stopped), std::optional<std::string>("\"\",\"data\""));
  EXPECT_EQ(stopped, 0u);
  EXPECT_EQ(report.DelimitedLine(3, &stopped), std::nullopt);
  EXPECT_EQ(stopped, 2u);
}

}  // namespace
}  // namespace colsift::testing
