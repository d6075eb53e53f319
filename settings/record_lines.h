#pragma once

#include <cstddef>
#include <string>

namespace colsift {

// How one record of a report lies over its lines (the record dialog, F7), kept in the
// parameter file's second record. A default-constructed value is "one line a record": the
// conversion reads every data line as a record of its own, exactly as a description without it.

// Which data lines continue the record that a start line opened.
enum class ContinuationRule : char {
  kNone = ' ',        // no rule: with a start text, every data line that is not a start
  kMarked = 'T',      // a line that holds `continuation_text` (a pattern when patterns are on)
  kNotStart = 'S',    // every data line that is not a start (needs a start text)
  kAfterWrapMark = 'W',  // the line after one that ends with `wrap_mark`
};

inline constexpr size_t kRecordTextWidth = 32;  // a start or continuation text, or pattern
inline constexpr size_t kWrapMarkWidth = 4;
inline constexpr int kDefaultRecordLineLimit = 50;
inline constexpr int kMostRecordLineLimit = 9999;

struct RecordLines {
  // Marks the first line of a record (a pattern when patterns are on); empty: every data line
  // that is not a continuation starts one. In the report's code page, without trailing blanks.
  std::string start_text;
  ContinuationRule continuation = ContinuationRule::kNone;
  std::string continuation_text;  // kMarked only
  std::string wrap_mark;          // kAfterWrapMark only; dropped from the end of a piece
  // Lines a record may hold; a record that would grow past it is an error and a check finding.
  int line_limit = kDefaultRecordLineLimit;  // 2 to kMostRecordLineLimit

  // Records span lines: a start text is given, or a continuation rule.
  bool IsOn() const { return !start_text.empty() || continuation != ContinuationRule::kNone; }
  // The continuation rule in effect: kNone with a start text means every other data line.
  ContinuationRule EffectiveContinuation() const {
    return continuation == ContinuationRule::kNone && !start_text.empty()
               ? ContinuationRule::kNotStart
               : continuation;
  }
  bool operator==(const RecordLines&) const = default;
};

// Which line of a record a field row takes its value from (a setting of the row's format).
enum class LineChoice : char {
  kLine = ' ',        // line `record_line` (1 = the start line, as a description without records)
  kLast = 'L',        // the record's last line
  kJoinedFrom = 'J',  // lines `record_line` to the last, each piece trimmed, empty ones skipped,
                      // joined by the join text
};

// What joins the pieces of a kJoinedFrom value.
enum class JoinKind : char {
  kBlank = ' ',     // one blank
  kNothing = 'N',
  kLineFeed = 'L',  // a line feed, written inside the quoted value
  kText = 'T',      // `join_text`, 1 to 4 bytes
};

inline constexpr size_t kJoinTextWidth = 4;

}  // namespace colsift
