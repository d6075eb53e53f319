// The 16-bytes-at-a-time paths of the pattern scan, the blank test and the value writers
// against plain byte-by-byte forms, at every position near the edges of their windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "patterns/pattern_scanner.h"
#include "convert/value_copy.h"
#include "kernels/vector_level.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/reference_model.h"
#include "tests/convert/settings_builder.h"

namespace colsift::testing {
namespace {

constexpr const char* kLevelNames[] = {"Sse2", "Ssse3", "Avx2", "Avx512"};

// Each scanner test runs once a level, on that level's kernels; a level this processor lacks
// is skipped, as its kernels could not run here.
class KernelsAtLevel : public ::testing::TestWithParam<VectorLevel> {
 protected:
  void SetUp() override {
    if (DetectVectorLevel() < GetParam()) {
      GTEST_SKIP() << "this processor lacks the instructions of the "
                   << kLevelNames[static_cast<size_t>(GetParam())] << " kernels";
    }
  }
  VectorLevel Level() const { return GetParam(); }
};

std::string LevelName(const ::testing::TestParamInfo<VectorLevel>& level) {
  return kLevelNames[static_cast<size_t>(level.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, KernelsAtLevel,
                         ::testing::Values(VectorLevel::kBaseline, VectorLevel::kSsse3,
                                           VectorLevel::kAvx2, VectorLevel::kAvx512),
                         LevelName);

// The scanner and the line builder run the kernels of one table: the level asked for, lowered
// to what the processor runs; a builder whose every field the plain writer takes runs none.
TEST_P(KernelsAtLevel, ScannerAndBuilderTakeTheLevelsOwnKernels) {
  const VectorKernels& kernels = KernelsFor(Level());
  EXPECT_EQ(kernels.level, Level());
  EXPECT_EQ(&KernelsFor(Level()), &kernels);
  EXPECT_EQ(kernels.write_data_line == nullptr, Level() == VectorLevel::kBaseline);
  const PatternScanner scanner({{"TOTAL", -1}}, Level());
  EXPECT_EQ(scanner.Level(), Level());
  const ConversionPlan plan = MakeConversionPlan(Settings().Field(1, 10, kTypeCharacter));
  EXPECT_EQ(LineBuilder(plan, Level()).Level(), Level());
  const ConversionPlan ruled =
      MakeConversionPlan(Settings().Field(1, 10, kTypeCharacter).With(&ConversionOptions::fill_down));
  EXPECT_EQ(LineBuilder(ruled, Level()).Level(), VectorLevel::kBaseline);
}

std::string NumericBytesOneByOne(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out.empty() ? "0" : out;
}

// Lines of every length up to three of the widest windows with a pattern at every position:
// the window seams of the vector filter and the last bytes of a line must all be seen.
TEST_P(KernelsAtLevel, PatternFoundAtEveryPositionOfEveryLineLength) {
  const std::vector<Pattern> patterns = {{"TOTAL", -1}, {"GRP:", 0}, {"Q", 1}};
  const PatternScanner scanner(patterns, Level());
  for (size_t length = 1; length <= 3 * 64; ++length) {
    for (const auto& [text, excluded, triggered] :
         std::vector<std::tuple<std::string, bool, uint16_t>>{
             {"ToTaL", true, 0}, {"grp:", false, 1}, {"q", false, 2}}) {
      if (text.size() > length) continue;
      for (size_t at = 0; at + text.size() <= length; ++at) {
        std::string line(length, '.');
        line.replace(at, text.size(), text);
        LineFacts facts;
        scanner.Scan(line.data(), line.size(), facts);
        EXPECT_EQ(facts.excluded, excluded) << line;
        EXPECT_EQ(facts.triggered, triggered) << line;
      }
    }
    // Cut short by the line's end, a pattern is not there.
    std::string line(length, '.');
    line.replace(length - 1, 1, "T");
    LineFacts facts;
    scanner.Scan(line.data(), line.size(), facts);
    EXPECT_FALSE(facts.excluded) << line;
  }
}

// The one pass over a block gives each line the facts of a scan of that line alone, for few
// patterns and for more than the filter has buckets, one-byte ones among them.
TEST_P(KernelsAtLevel, BlockScanFindsTheFactsOfEachLine) {
  const std::vector<std::vector<Pattern>> pattern_sets = {
      {{"TOTAL", -1}, {"GRP:", 0}},
      {{"TOTAL", -1}, {"GRP:", 0}, {"Q", 1}},
      {{"AB", -1}, {"CD", -1}, {"EF", -1}, {"GH", -1}, {"IJ", -1}, {"KL", -1}, {"MN", -1},
       {"OP", -1}, {"QR", -1}, {"ST", 0}, {"U", 1}, {"==", 2}}};
  // Lines of growing length and of every kind, each pattern text at a shifting place.
  const std::vector<std::string> texts = {"total", "grp:", "q", "ab", "op", "qr", "st", "u",
                                          "==", "x", "  ", "T", "GR"};
  std::string block;
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t n = 0; n < 400; ++n) {
    std::string line((n * 7) % 41, n % 3 == 0 ? ' ' : '.');
    const std::string& text = texts[n % texts.size()];
    line.insert(std::min(line.size(), (n * 5) % 37), text);
    spans.push_back({block.size(), line.size()});
    block += line;
    block += n % 4 == 0 ? '\r' : '\n';
  }
  const size_t end = block.size();
  block += std::string(64, 'q');  // readable past the end, and never part of a line
  for (const std::vector<Pattern>& patterns : pattern_sets) {
    const PatternScanner scanner(patterns, Level());
    std::vector<ScannedLine> lines(spans.size() + 1);
    size_t next = 0;
    const size_t found =
        scanner.ScanLines(block.data(), 0, end, lines.data(), lines.size(), next);
    ASSERT_EQ(found, spans.size());
    EXPECT_EQ(next, end);
    for (size_t k = 0; k < found; ++k) {
      const auto [begin, size] = spans[k];
      ASSERT_EQ(lines[k].begin, begin);
      ASSERT_EQ(lines[k].size, size);
      LineFacts alone;
      alone.printable = HasPrintable(block.data() + begin, size);
      scanner.Scan(block.data() + begin, size, alone);
      const std::string line = block.substr(begin, size);
      EXPECT_EQ(lines[k].facts.printable, alone.printable) << line;
      EXPECT_EQ(lines[k].facts.excluded, alone.excluded) << line;
      if (!alone.excluded) {
        EXPECT_EQ(lines[k].facts.triggered, alone.triggered) << line;
      }
    }
  }
}


// None; two heads (compared in pairs); a one-byte pattern among three heads; more heads than
// the nibble filter has buckets; and the heads of a ledger report, letters (both ends of the
// alphabet), rules and bytes from 128 on, heads that share their first two bytes among them.
const std::vector<std::vector<Pattern>>& BlockPatternSets() {
  static const std::vector<std::vector<Pattern>> sets = {
      {},
      {{"TOTAL", -1}, {"GRP:", 0}},
      {{"TOTAL", -1}, {"GRP:", 0}, {"Q", 1}},
      {{"AB", -1}, {"CD", -1}, {"EF", -1}, {"GH", -1}, {"IJ", -1}, {"KL", -1}, {"MN", -1},
       {"OP", -1}, {"QR", -1}, {"ST", 0}, {"U", 1}, {"==", 2}},
      {{"RUN DATE", -1}, {"=====", -1}, {"-----", -1}, {"CUSTOMER TOTAL", -1},
       {"CONTINUED", -1}, {"END OF", -1}, {"GRAND TOTAL", -1}, {"DESCRIPTION", -1},
       {"TOTAL", -1}, {"CUSTOMER:", 0}, {"GRP:", 1}, {"ZONE", 2}, {"\xe9T\xe9", 3}}};
  return sets;
}

// ScanLines as its contract reads, a byte at a time, each line tested on its own.
std::vector<ScannedLine> LinesOneByOne(const PatternScanner& scanner, const std::string& block,
                                       size_t from, size_t end, size_t room, size_t& next) {
  std::vector<ScannedLine> lines;
  size_t start = from;
  for (size_t i = from; i < end && lines.size() < room; ++i) {
    if (block[i] != '\r' && block[i] != '\n') continue;
    ScannedLine line;
    line.begin = start;
    line.size = i - start;
    line.end_length = block[i] == '\r' && i + 1 < end && block[i + 1] == '\n' ? 2 : 1;
    line.facts.printable = HasPrintable(block.data() + start, line.size);
    scanner.Scan(block.data() + start, line.size, line.facts);
    lines.push_back(line);
    i += line.end_length - 1u;
    start = i + 1;
  }
  next = start;
  return lines;
}

// Scans [from, end) of `block` (readable 32 bytes past `end`) in batches of `room` lines and
// checks every batch against LinesOneByOne.
void ExpectScanLinesAsOneByOne(const PatternScanner& scanner, const std::string& block,
                               size_t from, size_t end, size_t room, const std::string& label) {
  ASSERT_GE(block.size(), end + 32) << label;
  std::vector<ScannedLine> lines(room);
  for (;;) {
    size_t expected_next = 0;
    const std::vector<ScannedLine> expected =
        LinesOneByOne(scanner, block, from, end, room, expected_next);
    size_t next = ~size_t{0};
    const size_t found = scanner.ScanLines(block.data(), from, end, lines.data(), room, next);
    ASSERT_EQ(found, expected.size()) << label << " from " << from;
    ASSERT_EQ(next, expected_next) << label << " from " << from;
    for (size_t k = 0; k < found; ++k) {
      const ScannedLine& got = lines[k];
      const ScannedLine& want = expected[k];
      const std::string where = label + " line at " + std::to_string(want.begin);
      ASSERT_EQ(got.begin, want.begin) << where;
      ASSERT_EQ(got.size, want.size) << where;
      EXPECT_EQ(got.end_length, want.end_length) << where;
      EXPECT_EQ(got.facts.printable, want.facts.printable) << where;
      EXPECT_EQ(got.facts.excluded, want.facts.excluded) << where;
      if (!want.facts.excluded) {
        EXPECT_EQ(got.facts.triggered, want.facts.triggered) << where;
      }
    }
    if (found < room) return;
    from = next;
  }
}

// A line end, CR LF pairs among them, at every place near the edges of the 64-byte words and
// the 1 KB stretches of the block scan, with patterns right before and after it, so that
// both a pair and a pattern may be split between two words or two stretches; and the block
// ending between the CR and LF of a pair, whose LF then ends no line of its own.
TEST_P(KernelsAtLevel, BlockScanAtEveryLineEndNearWordAndStretchEdges) {
  std::vector<size_t> places;
  for (const size_t edge : {64, 128, 1024, 2048}) {
    for (size_t k = edge - 7; k <= edge + 3; ++k) places.push_back(k);
  }
  const VectorLevel level = Level();
  {
    for (const std::vector<Pattern>& patterns : BlockPatternSets()) {
      const PatternScanner scanner(patterns, level);
      for (const size_t place : places) {
        for (const std::string end_bytes : {"\r\n", "\r", "\n", "\n\r"}) {
          for (const size_t from : {0, 1}) {
            // The line end at `place` past `from`.
            std::string block(from, '\n');
            std::string first(place, '.');
            for (size_t k = 40; k < place; k += 300) first.replace(k, 4, "GRP:");
            first.replace(place - 5, 5, "total");
            block += first + end_bytes + "grp:  q\r\n\n-----\rcustomer:" + std::string(70, ' ') + "\n";
            const size_t cut = from + place + 1;  // right after the line's first end byte
            const std::string label = std::to_string(static_cast<int>(level)) + "/" +
                                      std::to_string(patterns.size()) + " at " +
                                      std::to_string(place);
            block += std::string(40, '\n');  // past the end: must not count
            const size_t end = block.size() - 40;
            for (const size_t room : {1, 2, 64}) {
              ExpectScanLinesAsOneByOne(scanner, block, from, end, room, label);
              ExpectScanLinesAsOneByOne(scanner, block, from, cut, room, label + " cut");
            }
          }
        }
      }
    }
  }
}

// Blocks of lines of every kind, long ones spanning stretches among them, started and ended
// at any byte and taken in batches of every size.
TEST_P(KernelsAtLevel, BlockScanOfRandomBlocksMatchesLineByLine) {
  const std::vector<std::string> pieces = {
      "TOTAL", "total", "Tota", "GRP:", "grp", "q", "Q", "ab", "st", "u", "==", "===",
      "=====", "-----", "---", "Run Date", "run", "Customer:", "customer total", "CONTINUED",
      "Description", "des", "end of", "Grand Total", "zone", "Zone", "\xe9t\xe9", "\xe9T\xe8", "\xe8T\xe9", " ", "    ", ".", "\t", "{|}~", "\x7f",
      "\x80\xff", "!", "z", "\r", "\n", "\r\n", "\r\r\n", "\n\r"};
  std::mt19937 random(20240611);
  for (size_t round = 0; round < 120; ++round) {
    std::string block;
    const size_t target = 1 + random() % 5000;
    while (block.size() < target) {
      // Now and then a long run of one byte, so that lines span whole stretches.
      if (random() % 40 == 0) {
        block.append(random() % 2500, random() % 2 == 0 ? ' ' : 'x');
      } else {
        block += pieces[random() % pieces.size()];
      }
    }
    const size_t from = random() % std::min<size_t>(block.size(), 80);
    const size_t end = from + random() % (block.size() - from + 1);
    block.resize(end);
    block += std::string(32, '\n');  // readable past the end, and never part of a line
    const size_t room = std::vector<size_t>{1, 2, 3, 7, 64, 100000}[random() % 6];
    for (const std::vector<Pattern>& patterns : BlockPatternSets()) {
      const PatternScanner scanner(patterns, Level());
      ExpectScanLinesAsOneByOne(scanner, block, from, end, room,
                                "round " + std::to_string(round) + " set " +
                                    std::to_string(patterns.size()));
    }
  }
}

TEST(VectorPaths, BlankTestSeesOnePrintableByteAnywhere) {
  for (size_t length = 1; length <= 40; ++length) {
    const std::string blank(length, ' ');
    EXPECT_FALSE(HasPrintable(blank.data(), blank.size()));
    for (size_t at = 0; at < length; ++at) {
      for (const char c : {'!', 'z', '{', '\x7f', ' ', '\x80', '\xa0', '\xa1', '\xda', '\xff'}) {
        std::string line = std::string(length, '\t');
        line[at] = c;
        EXPECT_EQ(HasPrintable(line.data(), line.size()), c == '!' || c == 'z') << at;
      }
    }
  }
}

// Every cut of lines with spaces at the ends, in the middle and throughout, with and without
// memory to read past the line.
TEST(VectorPaths, CutTrimmedMatchesTrimOfTheCutForEveryRange) {
  const std::vector<std::string> lines = {
      std::string(40, ' '),
      "  ab  " + std::string(30, ' ') + "c    d" + std::string(20, ' '),
      "x" + std::string(37, ' ') + "y",
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ",
  };
  for (const std::string& line : lines) {
    const std::string padded = line + std::string(40, '#');
    const std::string_view view(padded.data(), line.size());
    for (size_t offset = 0; offset <= line.size() + 1; ++offset) {
      for (size_t length = 1; length <= line.size() + 2; ++length) {
        const std::string_view expected = TrimSpaces(CutAt(view, offset, length));
        for (const char* end : {view.data() + view.size(), padded.data() + padded.size()}) {
          EXPECT_EQ(CutTrimmed(view, offset, length, end), expected)
              << '"' << line << "\" " << offset << ' ' << length;
        }
      }
    }
  }
}

TEST(VectorPaths, NumericBytesAndCopiesMatchByteByByteForms) {
  const std::vector<std::string> values = {
      "",  "7", "-", "1,234.56-", "  12  ", "abc", "(1,000.00)", "12/31/89",
      "1,234,567,890.12", "..--", "0123456789012345", "01234567890123456", ",a,b,c,d,e,f,g,h"};
  for (const std::string& value : values) {
    const std::string padded = value + std::string(40, ',');
    for (const size_t readable : {value.size(), padded.size()}) {
      const std::string_view view(padded.data(), value.size());
      const char* end = padded.data() + readable;
      std::string out(value.size() + 1 + kValueOverwrite, '\0');
      out.resize(static_cast<size_t>(CopyNumericBytes(out.data(), view, end) - out.data()));
      EXPECT_EQ(out, NumericBytesOneByOne(value)) << value;
      std::string copy(value.size() + kValueOverwrite, '\0');
      copy.resize(static_cast<size_t>(CopyValue(copy.data(), view, end) - copy.data()));
      EXPECT_EQ(copy, value);
    }
  }
}

// A CR that ends a read block, then a line longer than the buffer: the LF that ends that long
// line is its own line end, not the second half of the CR's pair.
TEST(VectorPaths, CrAtBlockEndThenLongLineKeepsItsLineEnd) {
  const ConversionSettings settings = Settings().Exclude("drop").Field(1, 6, kTypeCharacter);
  // Every length of the long line, so that its LF falls at each place of a block, the first
  // byte after the buffer was handed on among them.
  for (const size_t head : {3, 40}) {
    for (size_t length = 60; length <= 200; ++length) {
      const std::string input = std::string(head, 'a') + "\r" + std::string(length, '.') +
                                "\n" + "next\r\n" + "drop\n" + "last";
      const std::string expected = ModelConvert(settings, input).output;
      for (const size_t chunk : {1, 3, 64}) {
        const EngineRun run = RunEngine(settings, input, {}, {64, 64}, chunk);
        EXPECT_EQ(run.outcome.output, expected) << head << " " << length << " " << chunk;
        EXPECT_EQ(run.counts.lines_read, 5u) << head << " " << length << " " << chunk;
      }
    }
  }
}

}  // namespace
}  // namespace colsift::testing
