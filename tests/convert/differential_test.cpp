// The engine against the reference model over many generated reports and settings: the bytes
// written and the way each run ends must be identical, whatever the buffer sizes, the read
// sizes and the faults of the source and the sink.
//
// The seed is printed; COLSIFT_DIFF_SEED=<seed> replays a run, COLSIFT_DIFF_ITERATIONS=<n>
// makes it longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/convert/engine_runner.h"
#include "tests/convert/record_generation.h"
#include "tests/convert/reference_model.h"
#include "tests/support/random_choices.h"

namespace colsift::testing {
namespace {

// Draws settings, a report, buffer sizes and read sizes at random, runs them through both
// ModelConvert and RunEngine, and compares the error number and the output bytes. The draws of an
// iteration come from a Generator seeded by the run's seed and the iteration's index, so a printed
// seed is enough to repeat a failure. The first test also injects faults into the source and the
// sink; the second mixes ISO-8859-1 bytes into texts and reports. Either test stops at its first
// mismatch and prints the settings, the escaped report and both results.
const std::vector<std::string> kWords = {
    "Page",   "TOTAL",    "Customer", "Invoice", "bytes free", "Directory of", "amount",
    "-1,234.56", "12/31/89", "(45.00)", "<DIR>", "Volume",   "acme",       "item",
    "\t",     "\xC4\xC4\xC4", "~~", "\"quoted\"", "a,b", "{|}",  "z",      "\x82t\x82",
    "Report", "of",       "  ",       "-",       "==",         "x",            "GROUP:",
    "\f",     "12.50CR",  "7-",       "(3)",     "cr",         "\"",           "\t\t"};

class Generator : public RandomChoices {
 public:
  using RandomChoices::RandomChoices;

  // Flips the case of about half the ASCII letters by the distance of 32 between the two
  // alphabets, for example P (80) to p (112). Other bytes stay as they are. Because phrases,
  // triggers and report text are all built through here, the same word often meets itself in
  // different case.
  std::string RandomCase(std::string s) {
    for (char& c : s) {
      if (Chance(50)) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
    }
    return s;
  }

  // Phrases and report lines draw from the same words, which is what makes phrases match often
  // enough. A cut takes 1 to 4 characters from a random place, and substr stops at the end of the
  // word: "Customer" from 6 with length 4 gives "er". The result is never empty, and the loop for
  // long lines in Line relies on that to make progress.
  std::string Fragment() {
    std::string word = Pick(kWords);
    if (Chance(40) && word.size() > 1) {
      const int from = Int(0, static_cast<int>(word.size()) - 1);
      word = word.substr(static_cast<size_t>(from), static_cast<size_t>(Int(1, 4)));
    }
    return RandomCase(word);
  }

  // A phrase or trigger as a user might store it: padded, sometimes empty or odd.
  std::string PatternText() {
    // Three of the ten outcomes are the odd ones: an empty text, spaces only, and a text with a
    // zero byte. The other seven give a fragment with up to 2 spaces before it and up to 3 after
    // it, which must be trimmed before matching.
    switch (Int(0, 9)) {
      case 0: return "";
      case 1: return std::string(static_cast<size_t>(Int(1, 5)), ' ');
      // The length has to be passed, since the constructor would otherwise stop at the zero byte
      // and leave just "a".
      case 2: return std::string("a\0", 2) + Fragment();
      default: break;
    }
    return std::string(static_cast<size_t>(Int(0, 2)), ' ') + Fragment() +
           std::string(static_cast<size_t>(Int(0, 3)), ' ');
  }

  // In 4 of 100 draws the column is an extreme: 0 and below aren't usable columns, and 32766 and
  // 32767 take start plus length past 16 bits.
  int16_t Column() {
    if (Chance(4)) return Pick(std::vector<int16_t>{0, -1, -32768, 32767, 32766});
    return static_cast<int16_t>(Int(1, 90));
  }
  // Zero belongs to the ordinary range, because a group row with length 0 is valid and gives an
  // empty value. The negative lengths come only from the rare branch.
  int16_t Length() {
    if (Chance(4)) return Pick(std::vector<int16_t>{-1, -32768, 32767});
    return static_cast<int16_t>(Int(0, 30));
  }
  // Types 1 and 2 are listed twice to be drawn twice as often. 7 and -1 are the unknown codes that
  // the rule table also uses.
  int16_t Type() { return Pick(std::vector<int16_t>{0, 1, 1, 2, 2, 3, 7, -1}); }

  ConversionSettings MakeSettings() {
    ConversionSettings s;
    if (Chance(60)) {
      for (int i = 0; i < kOptionCount; ++i) OptionFlag(s.options, i) = Chance(50);
      // Patterns are regular expressions, which the model doesn't read; their own tests and
      // the parallel test check them.
      s.options.patterns = false;
    }
    for (int k = 1; k <= kPhraseCount; ++k) {
      if (Chance(35)) s.exclusions.Phrase(k) = PatternText();
    }
    for (int row = 1; row <= kTableSlots; ++row) {
      if (Chance(row <= 10 ? 20 : 10)) {
        TableRow& r = s.GroupIdTable().Row(row);
        r = {PatternText(), Column(), Length(), Type()};
        // Rows that can't be cut stop the run; keep them rare enough to see long runs.
        if ((r.start < 1 || r.length < 0) && Chance(70)) r.start = 1, r.length = 5;
      }
      if (Chance(40)) s.FieldTable().Row(row) = {"desc", Column(), Length(), Type()};
    }
    // Rows' own fill rules and group case, their values otherwise as without a format.
    if (Chance(40)) {
      for (TableRow& row : s.FieldTable().rows) {
        if (Chance(35)) {
          row.format.fill = Pick(std::vector<FillRule>{FillRule::kDownAlways, FillRule::kNever,
                                                       FillRule::kUpward, FillRule::kUpward});
        }
      }
      for (TableRow& row : s.GroupIdTable().rows) {
        if (Chance(35)) row.format.group_case = GroupCase::kAsPrinted;
      }
    }
    return s;
  }

  // One line in ten is blank or a rule, one is very long and one starts a page; the other seven
  // hold 1 to 12 fragments separated by up to 6 spaces.
  std::string Line() {
    std::string line;
    switch (Int(0, 9)) {
      case 0:  // blank or rule
        // These bytes all count as blank in a line without letters, digits or punctuation, so the
        // whole line should be skipped. A count of 0 gives an empty line.
        for (int i = Int(0, 20); i > 0; --i) line += Pick(std::vector<std::string>{" ", "\t", "\xC4", "~", "{"});
        return line;
      case 1: {  // far longer than the small engine buffers
        const int length = Int(100, 3000);
        while (static_cast<int>(line.size()) < length) line += Fragment() + std::string(static_cast<size_t>(Int(0, 8)), ' ');
        return line;
      }
      case 2:  // the first line of a page
        // Two form feeds in a row stand for an empty page between the lines.
        line = std::string(static_cast<size_t>(Int(1, 2)), '\f');
        for (int i = Int(0, 8); i > 0; --i) line += std::string(static_cast<size_t>(Int(0, 6)), ' ') + Fragment();
        return line;
      default:
        for (int i = Int(1, 12); i > 0; --i) line += std::string(static_cast<size_t>(Int(0, 6)), ' ') + Fragment();
        return line;
    }
  }

  // With records on, lines now and then carry the layout's marks.
  std::string MakeReport(const ConversionSettings* records = nullptr) {
    RecordGeneration generation(*this);
    std::string report;
    const std::vector<std::string> ends = {"\r\n", "\r\n", "\n", "\r", "\n\r", std::string("\r\0\n", 3)};
    // Now and then long enough for a value to come too far below the blanks that wait for it.
    for (int i = Chance(15) ? Int(60, 200) : Int(0, 60); i > 0; --i) {
      std::string line = Line();
      if (records != nullptr) line = generation.Marked(*records, line);
      if (Chance(5)) line.insert(static_cast<size_t>(Int(0, static_cast<int>(line.size()))), 1, '\0');
      report += line + Pick(ends);
    }
    if (Chance(50)) report += Line();  // the last line may end at the end of the input
    return report;
  }

  // Sizes such as 65 and 7 make block edges drift through the lines instead of falling at regular
  // places. The largest read size, 1 MiB, takes in any report generated here at once: at most 61
  // lines of little more than 3000 bytes.
  ConvertBuffers MakeBuffers() {
    return {Pick(std::vector<size_t>{64, 65, 100, 256, 1000, 4096, size_t{1} << 20}),
            Pick(std::vector<size_t>{1, 7, 64, 1000, size_t{1} << 20})};
  }
  // Limits how much one read hands over, apart from the buffer's size. With 1, the CR and LF of a
  // line end arrive in separate reads.
  size_t ReadChunk() { return Pick(std::vector<size_t>{1, 3, 17, 100, 4096, kNoLimit}); }
};

// The backslash is escaped as well, so the printed text can be turned back into the exact bytes: a
// tab becomes \x09 and a backslash \x5C.
std::string Escaped(const std::string& bytes) {
  std::string out;
  // As an unsigned char, a byte such as 0xC4 is 196; as a negative char it would be widened and
  // printed as FFFFFFC4.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string Describe(const ConversionSettings& s) {
  std::string out = "  options";
  for (int i = 0; i < kOptionCount; ++i) {
    if (OptionFlag(s.options, i)) out += " --" + std::string(kOptionList[static_cast<size_t>(i)].long_option);
  }
  out += "\n";
  for (int k = 1; k <= kPhraseCount; ++k) {
    if (!s.exclusions.Phrase(k).empty()) out += "  phrase " + std::to_string(k) + " [" + Escaped(s.exclusions.Phrase(k)) + "]\n";
  }
  for (int t = 0; t < 2; ++t) {
    for (int row = 1; row <= kTableSlots; ++row) {
      const TableRow& r = s.tables[static_cast<size_t>(t)].Row(row);
      if (r == TableRow{}) continue;
      out += std::string(t == 0 ? "  group " : "  field ") + std::to_string(row) + " [" + Escaped(r.text) +
             "] start " + std::to_string(r.start) + " length " + std::to_string(r.length) + " type " +
             std::to_string(r.type);
      if (r.format.fill != FillRule::kAsOption) out += " fill " + std::string(1, static_cast<char>(r.format.fill));
      if (r.format.group_case != GroupCase::kUpper) out += " case as printed";
      if (r.format.line_choice != LineChoice::kLine || r.format.record_line != 1) {
        out += " line " + std::string(1, static_cast<char>(r.format.line_choice)) +
               std::to_string(r.format.record_line) + " join " +
               std::string(1, static_cast<char>(r.format.join)) + " [" +
               Escaped(r.format.join_text) + "]";
      }
      out += "\n";
    }
  }
  if (s.records.IsOn()) {
    out += "  records start [" + Escaped(s.records.start_text) + "] rule " +
           std::string(1, static_cast<char>(s.records.continuation)) + " continuation [" +
           Escaped(s.records.continuation_text) + "] wrap [" + Escaped(s.records.wrap_mark) +
           "] limit " + std::to_string(s.records.line_limit) + "\n";
  }
  return out;
}

// A variable that is unset or empty gives the fallback. Text that doesn't start with a number
// gives 0, as strtoull does.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Faults of a run: the source failing at a random byte and the sink taking a random part of
// the output, each in `percent` of the runs.
ModelFaults MakeFaults(Generator& gen, int percent, const ConversionSettings& settings,
                       const std::string& report) {
  ModelFaults faults;
  if (gen.Chance(percent)) {
    faults.source_fails_at = static_cast<size_t>(gen.Int(0, static_cast<int>(report.size())));
  }
  if (gen.Chance(percent)) {
    const size_t full = ModelConvert(settings, report).output.size();
    faults.sink_limit = static_cast<size_t>(gen.Int(0, static_cast<int>(full) + 10));
  }
  return faults;
}

// What a run that differs from the model was: its buffers, read chunk and faults, the
// description, the report and both outcomes, so that the seed need not be replayed to see it.
std::string RunDifference(uint64_t seed, uint64_t iteration, const ConvertBuffers& buffers,
                          size_t chunk, const ModelFaults& faults,
                          const ConversionSettings& settings, const std::string& report,
                          const ModelOutcome& expected, const EngineRun& actual) {
  return "seed " + std::to_string(seed) + ", iteration " + std::to_string(iteration) +
         ": buffers " + std::to_string(buffers.read_size) + "/" +
         std::to_string(buffers.write_size) + ", read chunk " + std::to_string(chunk) +
         ", source fails at " + std::to_string(faults.source_fails_at) + ", sink limit " +
         std::to_string(faults.sink_limit) + "\n" + Describe(settings) +
         "report: " + Escaped(report) + "\n" + "model error " +
         std::to_string(expected.error_number) + ": " + Escaped(expected.output) + "\n" +
         "engine error " + std::to_string(actual.outcome.error_number) + ": " +
         Escaped(actual.outcome.output);
}

TEST(Differential, EngineMatchesReferenceModelOnGeneratedReports) {
  const uint64_t seed = EnvNumber("COLSIFT_DIFF_SEED", std::random_device{}());
  const uint64_t iterations = EnvNumber("COLSIFT_DIFF_ITERATIONS", 800);
  std::cout << "differential seed: " << seed << " (COLSIFT_DIFF_SEED=" << seed << " replays it)\n";

  int runs_with_error_five = 0;
  int runs_with_faults = 0;
  int runs_with_options = 0;
  for (uint64_t i = 0; i < iterations; ++i) {
    Generator gen(seed * 1000003u + i);
    const ConversionSettings settings = gen.MakeSettings();
    const std::string report = gen.MakeReport();
    const ConvertBuffers buffers = gen.MakeBuffers();
    const size_t chunk = gen.ReadChunk();

    const ModelFaults faults = MakeFaults(gen, 15, settings, report);
    const ModelOutcome expected = ModelConvert(settings, report, faults);
    const EngineRun actual = RunEngine(settings, report, faults, buffers, chunk);

    if (expected.error_number == 5) ++runs_with_error_five;
    if (settings.options.Any()) ++runs_with_options;
    if (faults.source_fails_at != kNoLimit || faults.sink_limit != kNoLimit) ++runs_with_faults;
    if (actual.outcome.error_number != expected.error_number ||
        actual.outcome.output != expected.output) {
      ADD_FAILURE() << RunDifference(seed, i, buffers, chunk, faults, settings, report, expected,
                                     actual);
      return;
    }
  }
  // The generator must keep reaching the paths it exists for.
  if (iterations >= 500) {
    EXPECT_GT(runs_with_error_five, 0);
    EXPECT_GT(runs_with_faults, 0);
    EXPECT_GT(runs_with_options, 0);
  }
}

// Characters of ISO-8859-1 sprinkled into the generated reports and texts: letters whose
// upper case lies beyond the page (ÿ, µ, ß), a no-break space, a soft hyphen, C1 controls,
// symbols and punctuation.
const std::vector<std::string> kLatin1Bytes = {"\xE4", "\xC4", "\xDF", "\xFF", "\xB5", "\xA0",
                                               "\xAD", "\x85", "\xA7", "\xD7", "\xB0", "\xE9",
                                               "\xBD", "\xAB"};

// Inserts up to 3 bytes at any place, both ends included. The generator is taken by reference so
// that these draws move its sequence on; a copy would make later draws repeat them.
std::string WithLatin1(Generator& gen, std::string text) {
  for (int i = gen.Int(0, 3); i > 0; --i) {
    text.insert(static_cast<size_t>(gen.Int(0, static_cast<int>(text.size()))), gen.Pick(kLatin1Bytes));
  }
  return text;
}

// In ISO-8859-1 the engine decodes every line with a byte beyond ASCII, cuts it by columns and
// upper-cases by Unicode; the model cuts the bytes and decodes the values.
TEST(Differential, Latin1MatchesReferenceModelOnGeneratedReports) {
  const uint64_t seed = EnvNumber("COLSIFT_DIFF_SEED", std::random_device{}());
  const uint64_t iterations = EnvNumber("COLSIFT_DIFF_ITERATIONS", 800);
  std::cout << "differential seed: " << seed << " (COLSIFT_DIFF_SEED=" << seed << " replays it)\n";
  for (uint64_t i = 0; i < iterations; ++i) {
    Generator gen(seed * 1000003u + i);
    // This is the first draw, as in the test above, so the same seed starts from the same settings
    // here before the texts are changed.
    ConversionSettings settings = gen.MakeSettings();
    settings.options.code_page = CodePage::kLatin1;
    for (std::string& phrase : settings.exclusions.phrases) {
      // Empty phrases stay empty, because a byte added to them would turn unused slots into
      // phrases that exclude lines.
      if (!phrase.empty()) phrase = WithLatin1(gen, phrase);
    }
    for (TableRow& row : settings.GroupIdTable().rows) {
      if (!row.text.empty()) row.text = WithLatin1(gen, row.text);
    }
    std::string report;
    for (const char c : gen.MakeReport()) {
      // The byte goes in front of the original one and replaces nothing. It can fall between CR
      // and LF, which then end two lines instead of one.
      report += gen.Chance(8) ? gen.Pick(kLatin1Bytes) + std::string(1, c) : std::string(1, c);
    }
    const ConvertBuffers buffers = gen.MakeBuffers();
    const ModelOutcome expected = ModelConvert(settings, report);
    const EngineRun actual = RunEngine(settings, report, {}, buffers, gen.ReadChunk());
    if (actual.outcome.error_number != expected.error_number ||
        actual.outcome.output != expected.output) {
      ADD_FAILURE() << "seed " << seed << ", iteration " << i << ": buffers " << buffers.read_size
                    << "/" << buffers.write_size << "\n"
                    << Describe(settings) << "report: " << Escaped(report) << "\n"
                    << "model error " << expected.error_number << ": " << Escaped(expected.output) << "\n"
                    << "engine error " << actual.outcome.error_number << ": "
                    << Escaped(actual.outcome.output);
      return;
    }
  }
}

// The first field row that, alone in the description, converts differently: where to look.
std::string FirstDifferingField(const ConversionSettings& settings, const std::string& report,
                                const ConvertBuffers& buffers, size_t chunk) {
  for (int row = 1; row <= kTableSlots; ++row) {
    ConversionSettings alone = settings;
    for (int other = 1; other <= kTableSlots; ++other) {
      if (other != row) alone.FieldTable().Row(other) = TableRow{};
    }
    const EngineRun actual = RunEngine(alone, report, {}, buffers, chunk);
    const ModelOutcome expected = ModelConvert(alone, report);
    if (actual.outcome.output != expected.output) {
      return "field " + std::to_string(row) + " alone: model " + Escaped(expected.output) +
             "\nengine " + Escaped(actual.outcome.output);
    }
  }
  return "no field differs alone";
}

// Records over several lines: every layout, line choice and join against the model, with
// the options, the faults and the buffer sizes of the runs above.
TEST(Differential, RecordsMatchReferenceModelOnGeneratedReports) {
  const uint64_t seed = EnvNumber("COLSIFT_DIFF_SEED", std::random_device{}());
  const uint64_t iterations = EnvNumber("COLSIFT_DIFF_ITERATIONS", 800);
  std::cout << "differential seed: " << seed << " (COLSIFT_DIFF_SEED=" << seed << " replays it)\n";
  int joined_runs = 0;
  for (uint64_t i = 0; i < iterations; ++i) {
    Generator gen(seed * 1000033u + i);
    ConversionSettings settings = gen.MakeSettings();
    RecordGeneration(gen).AddLayout(settings);
    if (gen.Chance(20)) settings.options.code_page = CodePage::kLatin1;
    const std::string report = gen.MakeReport(&settings);
    const ConvertBuffers buffers = gen.MakeBuffers();
    const size_t chunk = gen.ReadChunk();
    const ModelFaults faults = MakeFaults(gen, 10, settings, report);
    const ModelOutcome expected = ModelConvert(settings, report, faults);
    const EngineRun actual = RunEngine(settings, report, faults, buffers, chunk);
    for (const TableRow& row : settings.FieldTable().rows) {
      if (row.format.line_choice == LineChoice::kJoinedFrom && row.start >= 1 && row.length >= 1) {
        ++joined_runs;
        break;
      }
    }
    if (actual.outcome.error_number != expected.error_number ||
        actual.outcome.output != expected.output) {
      ADD_FAILURE() << RunDifference(seed, i, buffers, chunk, faults, settings, report, expected,
                                     actual)
                    << "\n" << FirstDifferingField(settings, report, buffers, chunk);
      return;
    }
  }
  if (iterations >= 500) {
    EXPECT_GT(joined_runs, 0);
  }
}

}  // namespace
}  // namespace colsift::testing
