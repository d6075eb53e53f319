#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_plan.h"
#include "text/line_columns.h"
#include "kernels/line_writer.h"
#include "convert/output_buffer.h"
#include "formats/value_writing.h"
#include "patterns/pattern_scanner.h"
#include "kernels/vector_level.h"

namespace colsift {

// The value cut from the last trigger line of each group column (ConversionPlan::groups order),
// empty before its first one: with FilledValues the only state that passes from one line to
// the next.
using GroupValues = std::array<std::string, kGroupRowsRead>;

// With fill-down: the value each field (ConversionPlan::fields order) takes where it is blank
// or a ditto mark, its last other value since the last group id line; empty when there is none.
using FilledValues = std::vector<std::string>;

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
  // The value of field `k` of a data line, trimmed, under the word and fill-down options.
  std::string_view FieldValue(std::string_view line, size_t k);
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
  // With fill-down: the last value of each field that was neither blank nor a ditto mark,
  // forgotten at every group id line.
  FilledValues remembered_;
  std::vector<std::string_view> line_values_;  // ApplyByRules' values of the current line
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
