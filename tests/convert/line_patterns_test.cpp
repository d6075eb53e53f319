// Exclusion phrases and trigger texts as regular expressions: what they match, what is refused
// and with which message, and that no pattern makes a line slow.
#include "patterns/line_patterns.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace colsift {
namespace {

using namespace std::string_literals;
using Owner = PatternError::Owner;

}  // namespace

void PrintTo(const PatternHits& hits, std::ostream* out) {
  *out << "{phrases " << std::hex << hits.phrases << ", triggers " << hits.triggers << std::dec
       << "}";
}

void PrintTo(const PatternError& error, std::ostream* out) { *out << DescribePatternError(error); }

namespace {

LinePatterns CompileOrFail(const PatternTexts& texts) {
  LinePatterns::Compiled compiled = LinePatterns::Compile(texts);
  for (const PatternError& e : compiled.errors) ADD_FAILURE() << DescribePatternError(e);
  if (!compiled.patterns) throw std::runtime_error("patterns did not compile");
  return std::move(*compiled.patterns);
}

// The hits of a line fed in pieces of `piece` bytes.
PatternHits MatchInPieces(PatternMatcher& matcher, std::string_view line, size_t piece) {
  matcher.Begin();
  for (size_t at = 0; at < line.size(); at += piece) matcher.Feed(line.substr(at, piece));
  return matcher.End();
}

struct MatchCase {
  std::string pattern;  // as stored: trimmed of spaces before it is read
  std::string line;     // without its line end
  bool holds;           // the phrase excludes the line (the trigger matches it)
};

// Each case as exclusion phrase 1 and, when it is not a negation, as the text of group row 1;
// whole and in pieces of one and of three bytes.
TEST(LinePatterns, MatchTable) {
  const std::vector<MatchCase> cases = {
      // Letters a to z match in either case, in the pattern and in classes.
      {"run date", "RUN DATE 03/14/91", true},
      {"Run Date", "run date", true},
      {"[a-c]X", "bx", true},
      {"\\w+ total", "Customer TOTAL", true},
      // Other bytes only match themselves: é and É of Latin-1 are not the same letter.
      {"\xe9", "CAF\xc9", false},
      {"\xe9", "caf\xe9", true},
      {"caf.", "CAF\xc9", true},
      {"[\x80-\xff]", "\xb3 12 \xb3", true},
      // A UTF-8 line is its bytes: é takes two of them, and É is another pair.
      {"caf\u00e9", "Caf\u00e9 noir", true},
      {"caf\u00e9", "CAF\u00c9", false},
      {"^caf.{2}$", "caf\u00e9", true},
      // Anywhere in the line unless anchored to its start or end.
      {"tcp", "ftp 21/tcp # File Transfer", true},
      {"^#", "# comment line", true},
      {"^#", "ftp 21/tcp # comment", false},
      {"tcp$", "ftp 21/tcp", true},
      {"tcp$", "ftp 21/tcp # comment", false},
      {"^$", "", true},
      {"^$", " ", false},
      {"^a|b$", "xab", true},
      {"^a|b$", "xa", false},
      // ^.{n} pins a column.
      {"^.{11}INV", "03/14/91   INV010001 Freight", true},
      {"^.{11}INV", "03/14/91    INV010001 Freight", false},
      {"^.{11}INV", "03/14/91  INV010001 Freight", false},
      // A ! phrase excludes the lines that do not match the rest: !\xb3 keeps table lines.
      {"!\xb3", "\xb3 NUL \xb3 000 \xb3", false},
      {"!\xb3", "The table below lists the codes.", true},
      {"!^\\d\\d/", "03/14/91 INV010001", false},
      {"!^\\d\\d/", "CUSTOMER TOTAL", true},
      {"!x*", "anything", false},
      // Stored texts are trimmed of spaces; [ ] asks for a blank.
      {"  total  ", "subtotal", true},
      {"[ ]total", "subtotal", false},
      {"[ ]total", "sub total", true},
      {"! x", "x", true},
      {"! x", "a x", false},
      // Escapes, classes and repeats.
      {"\\d\\d/\\d\\d", "on 03/14", true},
      {"a\\sb", "a\tb", true},
      {"a\\sb", "a\vb", true},
      {"\\w", "\xe9\xb3", false},
      {"\\d", "\xb2", false},
      {"1\\.5", "135", false},
      {"1.5", "135", true},
      {"\\(12\\.50\\)", "(12.50)", true},
      {"[^0-9 ]", "12 34", false},
      {"[^0-9 ]", "12 3a", true},
      {"[-a]", "-", true},
      {"[a-]", "-", true},
      {"[\\]]", "]", true},
      {"[\\d.]{3}", "x1.2y", true},
      {"a{3}", "baab", false},
      {"a{3}", "baaab", true},
      {"a{2,}b", "aaab", true},
      {"a{1,2}b", "ab", true},
      {"ab?c", "ac", true},
      {"ab+c", "ac", false},
      {"(nails|pipe).*\\d+\\.\\d\\d-", "Galvanized nails 16d   1,234.56-", true},
      {"(nails|pipe).*\\d+\\.\\d\\d-", "Galvanized nails 16d   1,234.56", false},
      {".*?x", "abcx", true},
      {"a*", "zzz", true},  // matches the empty text, so it holds for every line
      {"a.c", "a\tc", true},
      {"}]", "x}]", true},
      // A NUL byte in a stored text is a byte like any other.
      {"a\0b"s, "a\0b"s, true},
      {"a\0b"s, "ab", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" on \"" + c.line + "\"");
    PatternTexts as_phrase;
    as_phrase.phrases[0] = c.pattern;
    const LinePatterns phrase = CompileOrFail(as_phrase);
    PatternMatcher phrase_matcher(phrase);
    const PatternHits expected{static_cast<uint16_t>(c.holds ? 1 : 0), 0};
    EXPECT_EQ(phrase_matcher.Match(c.line), expected);
    EXPECT_EQ(MatchInPieces(phrase_matcher, c.line, 1), expected);
    EXPECT_EQ(MatchInPieces(phrase_matcher, c.line, 3), expected);
    if (c.pattern.starts_with('!')) continue;
    PatternTexts as_trigger;
    as_trigger.triggers[0] = c.pattern;
    const LinePatterns trigger = CompileOrFail(as_trigger);
    PatternMatcher trigger_matcher(trigger);
    EXPECT_EQ(trigger_matcher.Match(c.line).triggers, c.holds ? 1 : 0);
    EXPECT_EQ(MatchInPieces(trigger_matcher, c.line, 2).triggers, c.holds ? 1 : 0);
  }
}

TEST(LinePatterns, EveryPhraseAndRowAnswersInItsOwnBit) {
  PatternTexts texts;
  texts.phrases[0] = "^total";
  texts.phrases[4] = "!\\d";
  texts.phrases[11] = "page \\d+$";
  texts.triggers[0] = "customer:";
  texts.triggers[9] = "^!x";  // ! negates phrases only: here it is a plain character
  const LinePatterns patterns = CompileOrFail(texts);
  PatternMatcher matcher(patterns);
  EXPECT_EQ(matcher.Match("CUSTOMER: 001007 ACME"), (PatternHits{0, 1u << 0}));
  EXPECT_EQ(matcher.Match("customer: no number"), (PatternHits{1u << 4, 1u << 0}));
  EXPECT_EQ(matcher.Match("TOTAL  page 12"), (PatternHits{(1u << 0) | (1u << 11), 0}));
  EXPECT_EQ(matcher.Match("!x 1"), (PatternHits{0, 1u << 9}));
  EXPECT_EQ(matcher.Match("customer: 42 page 3"), (PatternHits{1u << 11, 1u << 0}));
}

TEST(LinePatterns, BlankTextsAreUnused) {
  PatternTexts texts;
  texts.phrases[2] = "     ";
  texts.triggers[5] = "";
  const LinePatterns patterns = CompileOrFail(texts);
  EXPECT_TRUE(patterns.Empty());
  PatternMatcher matcher(patterns);
  EXPECT_EQ(matcher.Match("any line"), PatternHits{});
  EXPECT_EQ(MatchInPieces(matcher, "any line", 4), PatternHits{});
}

struct RefusedCase {
  std::string pattern;
  std::string message;
};

TEST(LinePatterns, RefusedPatternsNameWhatIsWrong) {
  const std::vector<RefusedCase> cases = {
      {"(a", "missing )"},
      {"((a)|b", "missing )"},
      {"a)", "unmatched )"},
      {"[ab", "missing ]"},
      {"[]a]", "empty [] (write \\] for a ])"},
      {"\\q", "unknown escape \\q"},
      {"\\b", "unknown escape \\b"},
      {"\\x41", "unknown escape \\x"},
      {"\\pL", "unknown escape \\p"},
      {"\\\x01", "unknown escape \\\\x01"},
      {"a\\", "\\ at the end of the pattern"},
      {"(a)\\1", "back-references (\\1) are not supported"},
      {"(?=a)b", "lookaround (?=, (?!, (?<=, (?<! is not supported"},
      {"a(?!b)", "lookaround (?=, (?!, (?<=, (?<! is not supported"},
      {"(?<=a)b", "lookaround (?=, (?!, (?<=, (?<! is not supported"},
      {"(?<!a)b", "lookaround (?=, (?!, (?<=, (?<! is not supported"},
      {"(?i)a", "(? groups are not supported"},
      {"(?:a)", "(? groups are not supported"},
      {"*a", "nothing to repeat before *"},
      {"a|+b", "nothing to repeat before +"},
      {"(?", "(? groups are not supported"},
      {"^*", "nothing to repeat before *"},
      {"x{2}", ""},  // a good one among them: compiles
      {"{2}", "nothing to repeat before {2}"},
      {"a**", "two repeats in a row: **"},
      {"a*+", "two repeats in a row: *+"},
      {"a{2", "{ must hold a count: {2}, {2,} or {2,5}"},
      {"a{,5}", "{ must hold a count: {2}, {2,} or {2,5}"},
      {"a{x}", "{ must hold a count: {2}, {2,} or {2,5}"},
      {"a{1001}", "count above 1000 in {1001}"},
      {"a{2,99999999999}", "count above 1000 in {2,99999999999}"},
      {"a{5,2}", "count {5,2} runs backwards"},
      {"a{0}", "count {0} repeats nothing"},
      {"(a{100}){11}", "nested counts pass 1000"},
      {"[z-a]", "range z-a runs backwards"},
      {"[\\d-z]", "bad range \\d-z"},
      {"[a-\\w]", "bad range a-\\w"},
      {"[[:alpha:]]", "[:name:] classes are not supported"},
      {"a^b", "^ not at the start of the pattern or a branch"},
      {"a$b", "$ not at the end of the pattern or a branch"},
      {"$?", "$ not at the end of the pattern or a branch"},
      // These pass the syntax and are refused by the matcher's compiler.
      {"(a$)b", "$ not at the end of the pattern or a branch"},
      {"a(^b)", "^ not at the start of the pattern or a branch"},
      {"(..a){200}", "too large to match"},
      // Refused before the matcher sees them: the work they would give its compiler.
      {"(.{3,9}[ab]){99}", "too large: size 5148 is over 1000"},
      {"(.*a.*c){999}", "too large: size 17982 is over 1000"},
      {"!", "! needs a pattern after it"},
      {"  !  ", "! needs a pattern after it"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\"");
    PatternTexts texts;
    texts.phrases[11] = c.pattern;
    const LinePatterns::Compiled compiled = LinePatterns::Compile(texts);
    if (c.message.empty()) {
      EXPECT_TRUE(compiled.errors.empty());
      continue;
    }
    ASSERT_EQ(compiled.errors.size(), 1u);
    EXPECT_FALSE(compiled.patterns);
    EXPECT_EQ(compiled.errors[0], (PatternError{Owner::kPhrase, 12, c.message}));
    EXPECT_EQ(CheckPatternText(Owner::kPhrase, c.pattern), c.message);
    // The longest prefix still leaves the message on one line of the screen.
    EXPECT_LE(DescribePatternError(compiled.errors[0]).size(), 76u);
  }
}

TEST(LinePatterns, EveryRefusedTextIsNamedInOrder) {
  PatternTexts texts;
  texts.phrases[0] = "good";
  texts.phrases[6] = "(a$)b";  // refused by the matcher's compiler, after the syntax check
  texts.phrases[1] = "(a";
  texts.triggers[3] = "a**";
  texts.triggers[0] = "customer";
  texts.triggers[9] = "!";  // a trigger's ! is a plain character, so this one is good
  const LinePatterns::Compiled compiled = LinePatterns::Compile(texts);
  EXPECT_FALSE(compiled.patterns);
  EXPECT_EQ(compiled.errors,
            (std::vector<PatternError>{
                {Owner::kPhrase, 2, "missing )"},
                {Owner::kPhrase, 7, "$ not at the end of the pattern or a branch"},
                {Owner::kTrigger, 4, "two repeats in a row: **"},
            }));
  EXPECT_EQ(DescribePatternError(compiled.errors[0]), "exclusion phrase 2: missing )");
  EXPECT_EQ(DescribePatternError(compiled.errors[2]), "group row 4 text: two repeats in a row: **");
}

TEST(LinePatterns, TriggerTextIsCheckedWithoutNegation) {
  EXPECT_EQ(CheckPatternText(Owner::kTrigger, "!"), std::nullopt);
  EXPECT_EQ(CheckPatternText(Owner::kPhrase, "!"), "! needs a pattern after it");
  EXPECT_EQ(CheckPatternText(Owner::kTrigger, "[ab"), "missing ]");
}

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

struct PlainCase {
  Owner owner;
  std::string stored;
  std::optional<std::string> plain;
};

// A report decoded from its code page comes as UTF-8: patterns take characters, and letters
// beyond ASCII match in either case.
TEST(LinePatterns, Utf8LinesMatchByCharacter) {
  const std::vector<MatchCase> cases = {
      {"\u00e9", "CAF\u00c9", true},
      {"m\u00fcller", "M\u00dcLLER", true},
      {"^caf.$", "caf\u00e9", true},
      {"^caf..$", "caf\u00e9", false},
      {"^.{3}X", "\u00e9\u00e9\u00e9X", true},
      {"^.{3}X", "\u00e9\u00e9X", false},
      {"\u00e9{2}", "\u00c9\u00e9", true},
      {"[\u00e0-\u00ff]", "\u00dc", true},  // ü, in the range, is Ü's lower case
      {"[\u00e0-\u00ff]", "\u00d7", false},
      {"\\w", "\u00e9", false},
      {"!\u2502", "\u2502 NUL \u2502 000 \u2502", false},
      {"!\u2502", "The table below lists the codes.", true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" on \"" + c.line + "\"");
    PatternTexts texts;
    texts.utf8 = true;
    texts.phrases[0] = c.pattern;
    const LinePatterns patterns = CompileOrFail(texts);
    PatternMatcher matcher(patterns);
    EXPECT_EQ(matcher.Match(c.line).phrases, c.holds ? 1 : 0);
    EXPECT_EQ(MatchInPieces(matcher, c.line, 1).phrases, c.holds ? 1 : 0);
  }
  EXPECT_EQ(CheckPatternText(Owner::kPhrase, "caf\xe9", true), "not valid UTF-8");
  EXPECT_EQ(CheckPatternText(Owner::kPhrase, "caf\xe9", false), std::nullopt);
  EXPECT_EQ(CheckPatternText(Owner::kPhrase, "[\u00e9-z]", true),
            "range U+00E9-z runs backwards");
  EXPECT_EQ(CheckPatternText(Owner::kPhrase, "\\\u00e9", true), "unknown escape \\U+00E9");
  EXPECT_EQ(CheckPatternText(Owner::kPhrase, "\xed\xa0\x80", true), "not valid UTF-8");
}

// A text without operators stands for a plain phrase, and matches exactly where the plain
// search finds that phrase in the upper-cased line.
TEST(LinePatterns, TextsWithoutOperatorsAreSearchedAsPlainPhrases) {
  const std::vector<PlainCase> cases = {
      {Owner::kPhrase, " Run Date ", "Run Date"},
      {Owner::kPhrase, "1\\.5", "1.5"},
      {Owner::kPhrase, "\\(12\\.50\\)", "(12.50)"},
      {Owner::kTrigger, "AR\\-310", "AR-310"},
      {Owner::kPhrase, "caf\xe9", "caf\xe9"},
      {Owner::kPhrase, "a\0b"s, "a\0b"s},
      {Owner::kTrigger, "!x", "!x"},
      {Owner::kPhrase, "!x", std::nullopt},
      {Owner::kPhrase, "1.5", std::nullopt},
      {Owner::kPhrase, "a|b", std::nullopt},
      {Owner::kPhrase, "[ ]x", std::nullopt},
      {Owner::kTrigger, "\\d", std::nullopt},
      {Owner::kTrigger, "x$", std::nullopt},
      {Owner::kPhrase, "   ", std::nullopt},
      {Owner::kPhrase, "(a", std::nullopt},
  };
  const std::vector<std::string> lines = {
      "Run Date 03/14/91", "run  date", "ratio 1.5 to 135", "AR-310 (12.50)", "ar-310 (12,50)",
      "CAF\xe9 caf\xc9", "a\0B"s, "!X marks", "plain line"};
  for (const PlainCase& c : cases) {
    SCOPED_TRACE("text \"" + c.stored + "\"");
    const std::optional<std::string> plain = PatternPlainText(c.owner, c.stored);
    EXPECT_EQ(plain, c.plain);
    if (!plain) continue;
    PatternTexts texts;
    (c.owner == Owner::kPhrase ? texts.phrases[0] : texts.triggers[0]) = c.stored;
    const LinePatterns patterns = CompileOrFail(texts);
    PatternMatcher matcher(patterns);
    for (const std::string& line : lines) {
      const PatternHits hits = matcher.Match(line);
      const bool found = AsciiUpper(line).find(AsciiUpper(*plain)) != std::string::npos;
      EXPECT_EQ(c.owner == Owner::kPhrase ? hits.phrases : hits.triggers, found ? 1 : 0) << line;
    }
  }
}

// Patterns that a backtracking matcher takes exponential time over on a long line of 'a's;
// here each line costs one pass.
TEST(LinePatterns, CatastrophicPatternsFinishOnALongLine) {
  PatternTexts texts;
  texts.phrases[0] = "(a+)+$";
  texts.phrases[1] = "(a|a)*b";
  texts.phrases[2] = "(a*)*b";
  texts.triggers[0] = "(.*a){20}x";
  texts.triggers[1] = "^(a|aa)+$";
  const LinePatterns patterns = CompileOrFail(texts);
  PatternMatcher matcher(patterns);
  const std::string as(100'000, 'a');
  EXPECT_EQ(matcher.Match(as), (PatternHits{0b001, 0b10}));
  EXPECT_EQ(matcher.Match(as + "b"), (PatternHits{0b110, 0}));
  EXPECT_EQ(matcher.Match(as + "x"), (PatternHits{0, 0b01}));
  EXPECT_EQ(MatchInPieces(matcher, as, 4096), (PatternHits{0b001, 0b10}));
  EXPECT_EQ(MatchInPieces(matcher, as + "b", 4096), (PatternHits{0b110, 0}));
}

// A matcher kept for the next line after one left unfinished, and a line fed in uneven
// pieces whose anchored patterns meet across their seams.
TEST(LinePatterns, PiecesOfALongLineAnswerLikeTheWholeLine) {
  PatternTexts texts;
  texts.phrases[0] = "!^\\d";
  texts.phrases[1] = "end$";
  texts.triggers[0] = "^.{999}X";
  const LinePatterns patterns = CompileOrFail(texts);
  PatternMatcher matcher(patterns);
  matcher.Begin();
  matcher.Feed("unfinished");
  std::string line = "1" + std::string(998, '-') + "X" + std::string(20000, ' ') + "END";
  const PatternHits whole = matcher.Match(line);
  EXPECT_EQ(whole, (PatternHits{0b10, 0b1}));
  matcher.Begin();
  for (size_t at = 0, n = 1; at < line.size(); at += n, n = n * 3 % 4096 + 1)
    matcher.Feed(std::string_view(line).substr(at, n));
  EXPECT_EQ(matcher.End(), whole);
  line[999] = 'Y';
  EXPECT_EQ(MatchInPieces(matcher, line, 777), (PatternHits{0b10, 0}));
}

// The parallel conversion's use: one compiled set, a matcher on each thread.
TEST(LinePatterns, ThreadsShareOneCompiledSet) {
  PatternTexts texts;
  texts.phrases[0] = "!^\\d\\d/";
  texts.triggers[0] = "^customer: (\\d+)";
  const LinePatterns patterns = CompileOrFail(texts);
  const std::vector<std::string> lines = {"03/14/91 INV1", "CUSTOMER: 0042 ACME", "total"};
  std::vector<PatternHits> expected;
  PatternMatcher alone(patterns);
  for (const std::string& line : lines) expected.push_back(alone.Match(line));
  std::vector<std::vector<PatternHits>> seen(4);
  std::vector<std::thread> threads;
  for (std::vector<PatternHits>& mine : seen) {
    threads.emplace_back([&patterns, &lines, &mine] {
      PatternMatcher matcher(patterns);
      for (int round = 0; round < 1000; ++round)
        for (const std::string& line : lines) mine.push_back(matcher.Match(line));
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::vector<PatternHits>& mine : seen)
    for (size_t k = 0; k < mine.size(); ++k) ASSERT_EQ(mine[k], expected[k % lines.size()]);
}

}  // namespace
}  // namespace colsift
