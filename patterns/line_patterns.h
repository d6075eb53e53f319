#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct hs_database;
struct hs_scratch;
struct hs_stream;

namespace colsift {

// The exclusion phrases and group row trigger texts of a description read as regular
// expressions (pattern_syntax.h), matched ignoring the case of the letters a to z anywhere in
// a line given without its line end; ^ and $ anchor to the line's start and end. A phrase that
// starts with ! holds for the lines that do not match the rest of it. Lines are bytes: . and
// [...] take one byte, and a byte from 128 to 255 equals no other byte, whatever the code page.
// In UTF-8 mode (a report decoded from its code page) lines and texts are UTF-8: . and [...]
// take one character, and letters beyond ASCII match in either case too, by Unicode's simple
// case folding; \d \s \w stay ASCII.
//
// The matcher is Hyperscan, not RE2. Both compile patterns into automata run without
// backtracking, so a line costs time in proportion to its length whatever the patterns. Over
// ledger lines of about 100 bytes with ten phrases and ten triggers, Hyperscan ran 3 times as
// fast as an RE2::Set when the texts were plain and 1.3 to 1.7 times when they used anchors,
// classes and repeats; and RE2's caseless Latin-1 mode folds bytes 192 to 254 as letters
// (0xC9 with 0xE9), which in a code page 437 report are box-drawing and Greek characters,
// where Hyperscan folds a to z only, as the plain phrase search does.
// bench/line_patterns_benchmark.cpp measures it against the plain phrase searches. Hyperscan
// needs SSSE3.

inline constexpr size_t kPatternPhrases = 12;
inline constexpr size_t kPatternTriggers = 10;

// A description's texts as stored; each is trimmed of spaces at both ends, and an empty one
// is not used. A pattern that needs a leading or trailing blank writes [ ].
struct PatternTexts {
  std::array<std::string_view, kPatternPhrases> phrases{};    // phrase 1 first
  std::array<std::string_view, kPatternTriggers> triggers{};  // group row 1 first
  bool utf8 = false;  // lines and texts are UTF-8
};

// Which patterns hold for one line.
struct PatternHits {
  uint16_t phrases = 0;   // bit k: phrase k + 1 excludes the line
  uint16_t triggers = 0;  // bit k: the trigger text of group row k + 1 matches
  bool operator==(const PatternHits&) const = default;
};

// A text that cannot be compiled, with what is wrong in a few words ("missing )"), plain
// ASCII that fits one screen line together with DescribePatternError's prefix.
struct PatternError {
  // kRecordStart and kContinuation: the texts of the record layout (number 0).
  enum class Owner : uint8_t { kPhrase, kTrigger, kRecordStart, kContinuation };
  Owner owner = Owner::kPhrase;
  int number = 0;  // phrase 1..12 or group row 1..10
  std::string message;
  bool operator==(const PatternError&) const = default;
};

// "exclusion phrase 3: missing )", "group row 2 text: missing )", "record start: missing )"
// or "continuation: missing )".
std::string DescribePatternError(const PatternError& error);

// The compiled patterns. Immutable once compiled, so one serves every thread, each matching
// through a PatternMatcher of its own.
class LinePatterns {
 public:
  struct Compiled;
  // Compiles every used text; on failure names each text that cannot be, in phrase order and
  // then row order. Throws std::runtime_error when the processor cannot run the matcher.
  static Compiled Compile(const PatternTexts& texts);

  // True when no text is used: every line has no hits.
  bool Empty() const { return used_ == 0; }

 private:
  friend class PatternMatcher;
  using Database = std::shared_ptr<hs_database>;
  LinePatterns() = default;

  Database block_;   // whole lines
  Database stream_;  // lines fed in pieces
  uint32_t used_ = 0;     // bit per pattern id, phrases in 0..11 and triggers in 16..25
  uint32_t negated_ = 0;  // the ids of the phrases written with !
};

struct LinePatterns::Compiled {
  std::optional<LinePatterns> patterns;  // set when `errors` is empty
  std::vector<PatternError> errors;
};

// The message for one text typed on its own page, or nothing when it compiles; the same
// message the whole description's compile gives for it.
std::optional<std::string> CheckPatternText(PatternError::Owner owner, std::string_view text,
                                            bool utf8 = false);

// For a text that is a pattern with no operator (escaped punctuation aside) and not a !
// phrase, the plain text it stands for: it holds for the lines in which the plain phrase
// search finds that text, upper-cased. The engine can search for such texts with its vector
// scan, 3 times as fast as the matcher here, and compile only the others.
std::optional<std::string> PatternPlainText(PatternError::Owner owner, std::string_view stored);

// Matches lines against the patterns: the working memory of one thread. Not copyable; make
// one per thread from the shared LinePatterns, which must outlive it.
class PatternMatcher {
 public:
  explicit PatternMatcher(const LinePatterns& patterns);
  ~PatternMatcher();
  PatternMatcher(const PatternMatcher&) = delete;
  PatternMatcher& operator=(const PatternMatcher&) = delete;

  PatternHits Match(std::string_view line);

  // The same for a line that arrives in pieces (too long to hold whole): Begin, Feed each
  // piece in order, then End for the hits. Memory stays the same whatever the line's length.
  void Begin();
  void Feed(std::string_view piece);
  PatternHits End();

 private:
  PatternHits Hits(uint32_t matched) const;

  const LinePatterns& patterns_;
  hs_scratch* scratch_ = nullptr;
  hs_stream* stream_ = nullptr;
  uint32_t stream_matched_ = 0;
};

}  // namespace colsift
