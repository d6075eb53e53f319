#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/line_patterns.h"
#include "settings/conversion_settings.h"

namespace colsift {

// How records lie over lines, compiled once from the description's RecordLines: the texts that
// mark a start and a continuation (upper-cased plain texts, or patterns with the patterns
// option), the wrap mark and the line limit, and for each field the lines of a record it is
// cut from. Off (`on` false) for a description of one line a record.
struct RecordLayout {
  bool on = false;
  ContinuationRule continuation = ContinuationRule::kNone;  // the rule in effect
  bool has_start = false;
  // Plain texts, trimmed and upper-cased as triggers are; empty with the patterns option.
  std::string start_text;
  std::string continuation_text;
  // With the patterns option: the start is trigger 1 and the continuation trigger 2.
  std::shared_ptr<const LinePatterns> patterns;
  std::string wrap_mark;  // as the lines are seen: decoded under a code page
  size_t line_limit = kDefaultRecordLineLimit;
  size_t line_reach = 0;  // the bytes of a line that the cuts reach, which a record keeps
};

// Where one field takes its value from in a record.
struct FieldLines {
  LineChoice choice = LineChoice::kLine;
  size_t line = 1;   // kLine: the line; kJoinedFrom: the first line joined
  std::string join;  // what joins the pieces, as written
};

// The layout of `settings` (texts already decoded into UTF-8 under a code page, as the plan
// holds them), or with the patterns option the start or continuation text that is no
// pattern. `utf8`: lines are decoded text.
struct RecordLayoutAttempt {
  RecordLayout layout;
  std::optional<PatternError> error;
};
RecordLayoutAttempt MakeRecordLayout(const ConversionSettings& settings, bool utf8);

// The lines field row `row` of the field table takes its value from.
FieldLines FieldLinesOf(const RowFormat& format);

// What a data line is to the record rules, before its place in a record is known.
enum class LineRole : uint8_t {
  kStart,         // it starts a record
  kContinuation,  // it continues the record open
  kNeither,       // with both a start and a continuation given, it is neither
};

// Decides the role of data lines, one matcher a thread (it holds the patterns' working
// memory and the upper-cased line).
class RecordMatcher {
 public:
  explicit RecordMatcher(const RecordLayout& layout);
  ~RecordMatcher();
  RecordMatcher(const RecordMatcher&) = delete;
  RecordMatcher& operator=(const RecordMatcher&) = delete;

  // The role of data line `line` (as the cuts see it; `utf8`: decoded text), given whether
  // the data line before it, in the same group, ended with the wrap mark.
  LineRole RoleOf(std::string_view line, bool utf8, bool after_wrap_mark);
  // The line ends with the wrap mark, blanks after it aside.
  bool EndsWithWrapMark(std::string_view line) const;

 private:
  // Which of the start (bit 0) and the continuation (bit 1) texts the line holds.
  uint16_t TextsHeld(std::string_view line, bool utf8);

  const RecordLayout& layout_;
  std::unique_ptr<PatternMatcher> matcher_;
  std::string upper_;
};

}  // namespace colsift
