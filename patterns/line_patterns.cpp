#include "patterns/line_patterns.h"

#include <hs.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

#include "patterns/pattern_syntax.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

// Pattern ids are bit numbers of the hits: phrases from 0, triggers from 16.
constexpr unsigned kTriggerIdBase = 16;

// . takes any byte, and a pattern that matches the empty line (a* or ^) is allowed: it holds
// for every line. One report of each pattern is all a line needs.
constexpr unsigned kFlags =
    HS_FLAG_CASELESS | HS_FLAG_DOTALL | HS_FLAG_SINGLEMATCH | HS_FLAG_ALLOWEMPTY;

struct Entry {
  unsigned id = 0;
  unsigned flags = kFlags;
  PatternError::Owner owner = PatternError::Owner::kPhrase;
  int number = 0;
  std::string expression;
  int size = 0;  // ParsedPattern::size
};

// The most memory the compiled patterns may take in each mode; the sizes the syntax allows
// compile to a few MiB at most.
constexpr size_t kMostDatabaseBytes = size_t{32} << 20;

void Check(hs_error_t status, const char* what) {
  if (status == HS_SUCCESS) return;
  if (status == HS_NOMEM) throw std::bad_alloc();
  throw std::runtime_error(std::string("pattern matcher failed to ") + what + " (error " +
                           std::to_string(status) + ")");
}

// The library's message in the words of the pattern's own checks where it has one, else its
// own, shortened to a clause.
std::string LibraryMessage(std::string_view message) {
  if (message.find("Resource limit") != std::string_view::npos ||
      message.find("too large") != std::string_view::npos)
    return "too large to match";
  if (message.find("UTF-8") != std::string_view::npos) return "not valid UTF-8";
  if (message.find("Embedded start anchor") != std::string_view::npos)
    return "^ not at the start of the pattern or a branch";
  if (message.find("Embedded end anchor") != std::string_view::npos)
    return "$ not at the end of the pattern or a branch";
  std::string text(message.substr(0, message.find(" at index ")));
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  if (text.size() > 48) text.resize(48);
  return text.empty() ? "not accepted by the matcher" : text;
}

// Compiles the entries in `mode`. An entry the library refuses moves to `errors`, and the rest
// are compiled again, so that every refused text is named. Null when no entry is left.
hs_database_t* CompileEntries(std::vector<Entry>& entries, unsigned mode,
                              std::vector<PatternError>& errors) {
  while (!entries.empty()) {
    std::vector<const char*> expressions;
    std::vector<unsigned> flags;
    std::vector<unsigned> ids;
    for (const Entry& e : entries) {
      expressions.push_back(e.expression.c_str());
      flags.push_back(e.flags);
      ids.push_back(e.id);
    }
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    const hs_error_t status =
        hs_compile_multi(expressions.data(), flags.data(), ids.data(),
                         static_cast<unsigned>(entries.size()), mode, nullptr, &database, &error);
    if (status == HS_SUCCESS) {
      size_t bytes = 0;
      if (hs_database_size(database, &bytes) != HS_SUCCESS || bytes <= kMostDatabaseBytes)
        return database;
      hs_free_database(database);
      // The largest text is the one to name and leave out.
      const auto largest = std::max_element(
          entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.size < b.size; });
      errors.push_back({largest->owner, largest->number, "compiles too large to match"});
      entries.erase(largest);
      continue;
    }
    const int which = error != nullptr ? error->expression : -1;
    const std::string message = error != nullptr ? error->message : "";
    hs_free_compile_error(error);
    // The library names the first pattern when it ran out of memory: no text is at fault.
    if (message.find("allocate memory") != std::string::npos) throw std::bad_alloc();
    if (message.starts_with("Internal error"))
      throw std::runtime_error("pattern matcher failed to compile: internal error");
    if (which < 0 || static_cast<size_t>(which) >= entries.size())
      throw std::runtime_error("pattern matcher failed to compile: " + message);
    const Entry& bad = entries[static_cast<size_t>(which)];
    errors.push_back({bad.owner, bad.number, LibraryMessage(message)});
    entries.erase(entries.begin() + which);
  }
  return nullptr;
}

int OnMatch(unsigned id, unsigned long long, unsigned long long, unsigned, void* context) {
  *static_cast<uint32_t*>(context) |= 1u << id;
  return 0;  // go on: the other patterns may match further on
}

}  // namespace

std::string DescribePatternError(const PatternError& error) {
  if (error.owner == PatternError::Owner::kRecordStart) return "record start: " + error.message;
  if (error.owner == PatternError::Owner::kContinuation) return "continuation: " + error.message;
  const bool phrase = error.owner == PatternError::Owner::kPhrase;
  return (phrase ? "exclusion phrase " : "group row ") + std::to_string(error.number) +
         (phrase ? ": " : " text: ") + error.message;
}

LinePatterns::Compiled LinePatterns::Compile(const PatternTexts& texts) {
  if (hs_valid_platform() != HS_SUCCESS)
    throw std::runtime_error("patterns need a processor with SSSE3");
  Compiled out;
  LinePatterns patterns;
  std::vector<Entry> entries;
  int total_size = 0;  // of the texts taken so far
  const auto add = [&](PatternError::Owner owner, size_t index, std::string_view stored) {
    std::string_view text = TrimSpaces(stored);
    if (text.empty()) return;
    const int number = static_cast<int>(index) + 1;
    const bool phrase = owner == PatternError::Owner::kPhrase;
    const unsigned id = phrase ? static_cast<unsigned>(index)
                               : kTriggerIdBase + static_cast<unsigned>(index);
    if (phrase && text.starts_with('!')) {
      text.remove_prefix(1);
      if (text.empty()) {
        out.errors.push_back({owner, number, "! needs a pattern after it"});
        return;
      }
      patterns.negated_ |= 1u << id;
    }
    ParsedPattern read = ParsePattern(text, texts.utf8);
    if (read.error.empty() && total_size + read.size > kMostPatternsSize) {
      read.error = "with the texts before it, size " + std::to_string(total_size + read.size) +
                   " is over " + std::to_string(kMostPatternsSize);
    }
    if (!read.error.empty()) {
      out.errors.push_back({owner, number, std::move(read.error)});
      return;
    }
    total_size += read.size;
    patterns.used_ |= 1u << id;
    entries.push_back({id, texts.utf8 ? kFlags | HS_FLAG_UTF8 : kFlags, owner, number,
                       std::move(read.expression), read.size});
  };
  for (size_t k = 0; k < kPatternPhrases; ++k)
    add(PatternError::Owner::kPhrase, k, texts.phrases[k]);
  for (size_t k = 0; k < kPatternTriggers; ++k)
    add(PatternError::Owner::kTrigger, k, texts.triggers[k]);

  patterns.block_.reset(CompileEntries(entries, HS_MODE_BLOCK, out.errors), hs_free_database);
  patterns.stream_.reset(CompileEntries(entries, HS_MODE_STREAM, out.errors), hs_free_database);
  std::sort(out.errors.begin(), out.errors.end(), [](const PatternError& a, const PatternError& b) {
    return a.owner != b.owner ? a.owner < b.owner : a.number < b.number;
  });
  if (out.errors.empty()) out.patterns = std::move(patterns);
  return out;
}

std::optional<std::string> CheckPatternText(PatternError::Owner owner, std::string_view text,
                                            bool utf8) {
  PatternTexts texts;
  texts.utf8 = utf8;
  (owner == PatternError::Owner::kPhrase ? texts.phrases[0] : texts.triggers[0]) = text;
  LinePatterns::Compiled compiled = LinePatterns::Compile(texts);
  if (compiled.errors.empty()) return std::nullopt;
  return std::move(compiled.errors.front().message);
}

std::optional<std::string> PatternPlainText(PatternError::Owner owner, std::string_view stored) {
  const std::string_view text = TrimSpaces(stored);
  if (text.empty() || (owner == PatternError::Owner::kPhrase && text.starts_with('!')))
    return std::nullopt;
  return ParsePattern(text, false).plain_text;
}

PatternMatcher::PatternMatcher(const LinePatterns& patterns) : patterns_(patterns) {
  if (patterns_.Empty()) return;
  // One scratch serves both databases once sized for each.
  Check(hs_alloc_scratch(patterns_.block_.get(), &scratch_), "allocate scratch");
  Check(hs_alloc_scratch(patterns_.stream_.get(), &scratch_), "allocate scratch");
}

PatternMatcher::~PatternMatcher() {
  if (stream_ != nullptr) hs_close_stream(stream_, nullptr, nullptr, nullptr);
  hs_free_scratch(scratch_);
}

PatternHits PatternMatcher::Hits(uint32_t matched) const {
  const uint32_t holding = (matched ^ patterns_.negated_) & patterns_.used_;
  return {static_cast<uint16_t>(holding & 0xFFFFu),
          static_cast<uint16_t>(holding >> kTriggerIdBase)};
}

PatternHits PatternMatcher::Match(std::string_view line) {
  if (patterns_.Empty()) return {};
  if (line.size() > UINT_MAX) {  // past what one block scan takes
    Begin();
    Feed(line);
    return End();
  }
  uint32_t matched = 0;
  Check(hs_scan(patterns_.block_.get(), line.data(), static_cast<unsigned>(line.size()), 0,
                scratch_, OnMatch, &matched),
        "scan a line");
  return Hits(matched);
}

void PatternMatcher::Begin() {
  if (patterns_.Empty()) return;
  if (stream_ != nullptr) hs_close_stream(stream_, nullptr, nullptr, nullptr);
  stream_ = nullptr;
  stream_matched_ = 0;
  Check(hs_open_stream(patterns_.stream_.get(), 0, &stream_), "open a stream");
}

void PatternMatcher::Feed(std::string_view piece) {
  if (patterns_.Empty()) return;
  while (!piece.empty()) {
    const size_t n = std::min<size_t>(piece.size(), UINT_MAX);
    Check(hs_scan_stream(stream_, piece.data(), static_cast<unsigned>(n), 0, scratch_, OnMatch,
                         &stream_matched_),
          "scan a piece of a line");
    piece.remove_prefix(n);
  }
}

PatternHits PatternMatcher::End() {
  if (patterns_.Empty()) return {};
  // Closing reports the matches that needed the line's end, as those of a trailing $.
  hs_stream_t* stream = stream_;
  stream_ = nullptr;
  Check(hs_close_stream(stream, scratch_, OnMatch, &stream_matched_), "close a stream");
  return Hits(stream_matched_);
}

}  // namespace colsift
