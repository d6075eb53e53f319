#pragma once

#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_plan.h"
#include "convert/record_finding.h"
#include "convert/record_layout.h"
#include "text/line_columns.h"
#include "kernels/line_writer.h"
#include "convert/output_buffer.h"
#include "formats/value_writing.h"
#include "patterns/pattern_scanner.h"
#include "kernels/vector_level.h"

namespace colsift {

// The value cut from the last trigger line of each group column (ConversionPlan::groups order),
// upper-cased, or for a row with a format the value as its format writes it; empty before its
// first one: with FilledValues the only state that passes from one line to the next (held
// lines aside, which never pass a group id line).
using GroupValues = std::array<std::string, kGroupRowsRead>;

// The value each field that fills down (ConversionPlan::fields order) takes where it is blank
// or a ditto mark, its last other value since the last group id line; empty when there is none
// and for the fields that don't fill down. A field with a format keeps the value as written
// (its format applied), one without it as cut.
using FilledValues = std::vector<std::string>;

// A blank value of a field that fills up is filled by a value printed at most this many lines
// below it; the lines between wait for it.
inline constexpr uint64_t kFillUpReach = 50;

// Why a line held for values below it was written with some of them empty.
enum class FillUpEnd : uint8_t {
  kFilled,     // nothing was written empty
  kBound,      // no value came within kFillUpReach lines
  kGroupLine,  // a group id line came first: values never reach into another group
  kReportEnd,  // the report (or the run) ended first
};

// What a record over several lines held when it was written.
struct RecordShape {
  int lines = 0;         // its data lines
  uint32_t missing = 0;  // bit k: field k's line was not in it: its value was blank
  bool cut = false;      // it reached its line limit with more lines to come
};

// A line the builder held, back in the output; when records span lines, every record written.
struct ReleasedLine {
  size_t size = 0;        // its bytes in the output, CR LF included
  uint32_t unfilled = 0;  // bit k: field k waited and was written empty
  FillUpEnd end = FillUpEnd::kFilled;  // why, when `unfilled` is not 0
  RecordShape record;
};

// What the record rules made of the line of the last Apply, when records span lines.
struct RecordNote {
  // The record the line belongs to (1-based, in the order records start); for a blank or
  // excluded line, the record open at it, which it belongs to only if a line of that record
  // comes after it; 0 for none.
  uint64_t record = 0;
  int line = 0;  // its line within the record, 0 for a line not counted
  RecordFinding finding = RecordFinding::kNone;
  bool ended_record = false;  // the line ended the record open before it
};

// Turns scanned lines into delimited lines. Holds the group values, and with fill-down the
// filled values, between lines.
class LineBuilder {
 public:
  // The widest instructions the builder's writer may use.
  using VectorLevel = colsift::VectorLevel;

  explicit LineBuilder(const ConversionPlan& plan, VectorLevel widest = VectorLevel::kAvx512);

  // The level whose writer writes data lines: `widest` lowered to what the processor runs;
  // kBaseline when the options or the fields leave every line to the plain writer.
  VectorLevel Level() const { return level_; }

  // Treats one line whose facts have been scanned. `line` is the whole line, or at least the
  // prefix of it that the plan's cuts reach. A group id line replaces the values of the
  // columns it triggers (and with the group-levels option empties the columns after the first
  // one it triggers, but for those it sets itself); a data line is appended to `out` as one delimited line ending in
  // CR LF. Returns true when a line was appended. Throws RunError(5) when a triggered column
  // has a Start below 1 or a negative Length.
  bool Apply(std::string_view line, const LineFacts& facts, OutputBuffer& out);
  // Apply for a line held in memory that may be read up to `readable_end`, past the line's
  // end: the values are then cut and copied 16 bytes at a time.
  bool Apply(std::string_view line, const LineFacts& facts, OutputBuffer& out,
             const char* readable_end) {
    // A data line that may be read fast_reach_ bytes from its start goes straight to the
    // level's writer (fast_reach_ is SIZE_MAX without one); every other line to apply_.
    if (IsDataLine(facts) && static_cast<size_t>(readable_end - line.data()) >= fast_reach_) {
      return ApplyByVector(line, out, readable_end);
    }
    return (this->*apply_)(line, facts, out, readable_end);
  }

  // Apply for a line of decoded UTF-8 text that is not all ASCII, measured in `columns`: Start
  // and Length count display columns, and group values are upper-cased by Unicode's simple
  // case mapping.
  bool ApplyColumns(std::string_view line, const LineColumns& columns, const LineFacts& facts,
                    OutputBuffer& out);

  const GroupValues& Values() const { return values_; }
  // Starts from given group values, as a conversion that begins in the middle of a report.
  void SetValues(const GroupValues& values);
  // The columns that trigger lines set or emptied since the start or SetValues, a bit each:
  // their values are the lines' own, whatever came in.
  uint16_t GroupsSet() const { return groups_set_; }
  // With fill-down: the values blank fields of the next line take, one a field. Always empty
  // strings without the option.
  const FilledValues& Filled() const { return remembered_; }
  // Starts from given filled values, as a run that begins below data lines of the same group;
  // a field past the end of `filled` starts with none. Without fill-down they are never used.
  void SetFilled(const FilledValues& filled);

  // With a field that fills up, a data line whose value of it is blank is held, and so is
  // every data line after it, until the value comes (or the wait ends): the output keeps the
  // lines' order. Apply returns true for a held line too, which will be written.
  // True when the line of the last Apply was held and not yet written.
  bool HeldLast() const { return held_last_; }
  // The held lines that the last Apply or EndWaits appended to the output, in order; the line
  // of that Apply, when written, follows them.
  const std::vector<ReleasedLine>& Released() const { return released_; }
  // The lines held.
  size_t Holding() const { return held_count_; }
  // Appends every held line, the values still awaited written empty for `end`.
  void EndWaits(OutputBuffer& out, FillUpEnd end);

  // When records span lines (the plan's records are on), a data line is held as a line of
  // its record, which is appended once it ends: at the next start, a group id line, a line
  // that is neither start nor continuation, past its line limit or at EndReport. Apply
  // returns true for a record's start line (the record will be written), false for its other
  // lines; Released() lists every record the call appended, in order.
  // What the record rules made of the last Apply's line.
  const RecordNote& LastRecordNote() const { return record_note_; }
  bool RecordOpen() const { return record_open_; }
  // At the end of the report: appends the open record and then every held line, as
  // EndWaits(kReportEnd); Released() lists them.
  void EndReport(OutputBuffer& out);
  // Before a group id line that stops the conversion: appends the open record, then every
  // held line as a group id line ends their wait; Released() lists them.
  void EndBeforeGroupLine(OutputBuffer& out);
  // For a conversion in pieces cut at record starts: whether `line` (with its facts; `decoded`:
  // text decoded from a code page) starts a record, and for a line before a piece's first
  // start, which the piece before converts, the group values it sets (a group id line's
  // columns: its measure when decoded). Then ResetRecords for the next piece.
  bool StartsRecord(std::string_view line, const LineFacts& facts, bool decoded);
  void SkipLine(std::string_view line, const LineFacts& facts, const LineColumns* columns);
  void ResetRecords();
  // The records cut at their line limit so far.
  uint64_t RecordsCut() const { return records_cut_; }

 private:
  void TakeGroupValues(std::string_view line, uint16_t triggered);
  // The cut of `length` columns from the 0-based column `offset`: bytes, or the columns_ of a
  // decoded line.
  std::string_view Cut(std::string_view line, size_t offset, size_t length) const;
  void RebuildGroupPart();

  // How a field's value is written, chosen once from its Type and the options.
  enum class FieldKind : uint8_t { kAsIs, kQuoted, kFormatted, kNumeric };
  struct FieldWriter {
    size_t offset;
    size_t length;
    FieldKind kind;
    int16_t type;
    int row;  // in the field table
    bool formatted;
    FieldFill fill;
  };
  using ApplyFn = bool (LineBuilder::*)(std::string_view, const LineFacts&, OutputBuffer&,
                                        const char*);
  // Apply with each field cut and copied by itself.
  bool ApplyPlain(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                  const char* readable_end);
  // Apply under the options that decide over whole lines: group id lines that are data lines
  // too, values filled down from the line above, cuts by words. Each value is found first, so
  // a value may be longer than its field's Length.
  bool ApplyByRules(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                    const char* readable_end);
  // Finds the value of field `k` of a data line into line_values_[k] (and verbatim_), under
  // the word option and the field's fill; sets its bit in `waits` for a blank value that
  // fills up, in `gives` for a value that fills the lines waiting for it.
  void FindFieldValue(std::string_view line, size_t k, uint32_t& waits, uint32_t& gives);
  // The fill of field `k` for its value as cut (`cut`) and as written (`value`): sets
  // line_values_[k], and `waits` and `gives` as FindFieldValue does.
  void TakeFieldValue(size_t k, std::string_view cut, std::string_view value, uint32_t& waits,
                      uint32_t& gives);
  // Apply under records over several lines.
  bool ApplyRecordLine(std::string_view line, const LineFacts& facts, OutputBuffer& out);
  void OpenRecord(std::string_view line);
  void HoldRecordLine(std::string_view line);
  // Appends the open record (or holds it for values below); nothing when none is open.
  void EndRecord(OutputBuffer& out);
  // Finds the value of field `k` of the record held: from its line, its last line or the
  // lines joined.
  void FindRecordValue(size_t k, uint32_t& waits, uint32_t& gives);
  // Writes field `k` of the current line as line_values_ holds it.
  char* WriteFound(char* at, size_t k) const;
  // Appends the current line as line_values_ holds it.
  void WriteFoundLine(OutputBuffer& out);
  // The fill-up part of ApplyByRules for the current line: fills the held lines from it,
  // appends what no longer waits, and writes or holds it.
  void ApplyWaiting(uint32_t waits, uint32_t gives, OutputBuffer& out);
  // Held lines, oldest first, in a ring of kFillUpReach + 1.
  struct HeldLine {
    std::vector<std::string> pieces;  // each field as written
    uint32_t waiting = 0;             // bit k: field k waits for a value
    uint32_t waited = 0;              // bit k: field k waited
    uint64_t index = 0;               // the line's count
    RecordShape record;               // when records span lines
  };
  HeldLine& HeldAt(size_t k) { return held_[(held_first_ + k) % held_.size()]; }
  void ReleaseFirst(OutputBuffer& out, FillUpEnd end);
  // Appends the held lines from the first while they wait for nothing.
  void ReleaseReady(OutputBuffer& out);
  // A data line is printable, not excluded and triggers nothing: its facts tested as one word.
  static bool IsDataLine(const LineFacts& facts) {
    static_assert(sizeof(LineFacts) == 4 && offsetof(LineFacts, printable) == 0);
    uint32_t kind;
    std::memcpy(&kind, &facts, sizeof kind);
    return kind == 1u;
  }
  // Apply for a data line that may be read fast_reach_ bytes from its start, written by masks
  // and byte shuffles in place of loops over its bytes: the writer of the level's table
  // (line_writer.h).
  bool ApplyByVector(std::string_view line, OutputBuffer& out, const char* readable_end) {
    const FastLine layout{fast_fields_.data(), fast_fields_.data() + fast_fields_.size(),
                          group_part_.data(), group_size_, whole_fields_,
                          &LineBuilder::WriteOtherField, this};
    char* const at = out.Room(group_size_ + widest_fields_ + kValueOverwrite);
    out.CommitUpTo(write_data_line_(layout, line, at, readable_end));
    return true;
  }
  // WriteField of the builder's field `writer`, for the vector writers.
  static char* WriteOtherField(const LineBuilder& builder, char* at, std::string_view line,
                               const char* readable_end, uint16_t writer);
  // Writes a field of a data line and its comma the plain way: cut, trimmed and copied by
  // itself, reading no further than `readable_end`.
  char* WriteField(char* at, std::string_view line, const char* readable_end,
                   const FieldWriter& field) const;
  // Fills fast_fields_, fast_reach_ and whole_fields_ and chooses the writer of `kernels`;
  // none at the baseline.
  void SetUpVectorWriter(const VectorKernels& kernels);

  const ConversionPlan& plan_;
  const LineColumns* columns_ = nullptr;  // during ApplyColumns
  std::vector<FieldWriter> writers_;  // one a field of the plan, in order
  // For each field that fills down: its last value that was neither blank nor a ditto mark,
  // forgotten at every group id line.
  FilledValues remembered_;
  std::vector<std::string_view> line_values_;  // ApplyByRules' values of the current line
  uint32_t verbatim_ = 0;  // bit k: line_values_[k] is written as it is (a row's format wrote it)
  // The values of the rows that have a format, one a field, then one a group column.
  std::vector<RowValue> field_values_;
  RowValue group_value_;
  // What a row with a format writes for a blank value, one a field and one a group column.
  std::vector<std::string> blank_fields_;
  std::vector<std::string> blank_groups_;
  // Fill-up: the lines held, the lines counted, and what the last call did.
  bool fills_up_ = false;
  std::vector<HeldLine> held_;
  size_t held_first_ = 0;
  size_t held_count_ = 0;
  uint64_t line_index_ = 0;
  bool held_last_ = false;
  std::vector<ReleasedLine> released_;
  std::string piece_;  // a value written for a held line
  // Records over several lines: the rules, the data lines of the open record (as far as any
  // cut reaches) and their columns when decoded, kept from record to record.
  bool records_ = false;
  std::unique_ptr<RecordMatcher> record_matcher_;
  std::vector<std::string> record_lines_;
  std::vector<LineColumns> record_columns_;
  std::vector<bool> record_decoded_;
  size_t record_size_ = 0;
  size_t record_reach_ = 0;   // the bytes of a line a record keeps
  bool record_open_ = false;
  bool dropping_ = false;     // the record before reached its limit: continuations are dropped
  bool after_wrap_ = false;   // the last data line ended with the wrap mark
  uint64_t records_started_ = 0;
  uint64_t records_cut_ = 0;
  RecordShape record_shape_;  // of the record being written
  RecordNote record_note_;
  std::vector<std::string> joined_;   // a joined value of each field
  std::vector<std::string> requoted_;  // a formatted value with a line feed, quoted
  uint32_t lf_quoted_ = 0;  // bit k: field k's line feeds are written inside double quotes
  GroupValues values_;
  uint16_t groups_set_ = 0;
  // The formatted group columns, each followed by a comma, then kValueOverwrite bytes of
  // padding.
  std::string group_part_;
  size_t group_size_ = 0;  // the bytes of group_part_ before its padding
  size_t widest_fields_ = 0;  // the most bytes the field part of a line can take
  ApplyFn apply_ = &LineBuilder::ApplyPlain;  // the lines no vector writer takes
  VectorLevel level_ = VectorLevel::kBaseline;
  decltype(VectorKernels::write_data_line) write_data_line_ = nullptr;
  std::vector<FastField> fast_fields_;  // one a field, for the vector writers
  // The bytes from a line's start that the vector writers may read; SIZE_MAX when unused.
  size_t fast_reach_ = SIZE_MAX;
  size_t whole_fields_ = 0;  // the line size from which every fast field lies wholly in it
};

}  // namespace colsift
