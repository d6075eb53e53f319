#include "convert/line_builder.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/text_case.h"
#include "convert/value_copy.h"
#include "text/word_cut.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift {

LineBuilder::LineBuilder(const ConversionPlan& plan, VectorLevel widest) : plan_(plan) {
  // "", and , around each field; a value of quotes alone doubles.
  const size_t widening = plan_.options.quote_doubling ? 2 : 1;
  for (const FieldColumn& field : plan_.fields) {
    widest_fields_ += widening * field.length + 3;
    FieldKind kind = FieldKind::kAsIs;
    if (field.type == kTypeCharacter) {
      kind = plan_.options.quote_doubling ? FieldKind::kFormatted : FieldKind::kQuoted;
    } else if (field.type == kTypeNumeric) {
      kind = plan_.options.signs || plan_.options.empty_numbers ? FieldKind::kFormatted
                                                                 : FieldKind::kNumeric;
    }
    writers_.push_back({field.offset, field.length, kind, field.type});
  }
  widest_fields_ += 2;  // CR LF
  RebuildGroupPart();
  // ApplyColumns finds values as the rules do, whatever the options.
  remembered_.resize(writers_.size());
  line_values_.resize(writers_.size());
  if (plan_.options.DecidesOverWholeLines()) {
    apply_ = &LineBuilder::ApplyByRules;
    return;
  }
  SetUpVectorWriter(KernelsFor(widest));
}

void LineBuilder::SetUpVectorWriter(const VectorKernels& kernels) {
  // A field far out on the line is left to the plain writer, so that it does not keep every
  // line of ordinary length from this writer.
  constexpr size_t kFarthestOffset = 4096;
  // With no field no line is written, which the plain writer finds at once.
  if (kernels.write_data_line == nullptr || writers_.empty()) return;
  fast_fields_.clear();
  size_t reach = 0;
  size_t whole = 0;
  for (size_t k = 0; k < writers_.size(); ++k) {
    const FieldWriter& writer = writers_[k];
    const size_t windows = (writer.length + 15) / 16;
    FastKind kind = FastKind::kOther;
    size_t field_reach = 0;
    if ((writer.kind == FieldKind::kQuoted || writer.kind == FieldKind::kAsIs) && windows <= 4) {
      const FastKind first =
          writer.kind == FieldKind::kQuoted ? FastKind::kQuoted1 : FastKind::kTrimmed1;
      kind = static_cast<FastKind>(static_cast<size_t>(first) + windows - 1);
      // The windows tested, and the copy from the value's first byte.
      field_reach = std::max(16 * windows, writer.length + 31);
    } else if (writer.kind == FieldKind::kNumeric && windows <= 2) {
      kind = writer.length <= 8 ? FastKind::kNumeric8
                                : (windows == 1 ? FastKind::kNumeric1 : FastKind::kNumeric2);
      field_reach = writer.length <= 8 ? 8 : 16 * windows;
    }
    if (writer.offset > kFarthestOffset) kind = FastKind::kOther;
    FastField field{};
    field.kind = kind;
    field.writer = static_cast<uint16_t>(k);
    if (kind != FastKind::kOther) {
      field.offset = static_cast<uint32_t>(writer.offset);
      field.length = static_cast<uint8_t>(writer.length);
      field.in_field = writer.length < 64 ? (uint64_t{1} << writer.length) - 1 : ~uint64_t{0};
      reach = std::max(reach, writer.offset + field_reach);
      whole = std::max(whole, writer.offset + writer.length);
    }
    fast_fields_.push_back(field);
  }
  fast_reach_ = reach;
  whole_fields_ = whole;
  level_ = kernels.level;
  write_data_line_ = kernels.write_data_line;
}

char* LineBuilder::WriteOtherField(const LineBuilder& builder, char* at, std::string_view line,
                                   const char* readable_end, uint16_t writer) {
  return builder.WriteField(at, line, readable_end, builder.writers_[writer]);
}

void LineBuilder::SetValues(const GroupValues& values) {
  values_ = values;
  groups_set_ = 0;
  RebuildGroupPart();
}

void LineBuilder::SetFilled(const FilledValues& filled) {
  for (size_t k = 0; k < remembered_.size(); ++k) {
    if (k < filled.size()) {
      remembered_[k].assign(filled[k]);
    } else {
      remembered_[k].clear();
    }
  }
}

bool LineBuilder::Apply(std::string_view line, const LineFacts& facts, OutputBuffer& out) {
  return Apply(line, facts, out, line.data() + line.size());
}

bool LineBuilder::ApplyPlain(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                             const char* readable_end) {
  if (!facts.printable || facts.excluded) return false;
  if (facts.triggered != 0) {
    TakeGroupValues(line, facts.triggered);
    return false;
  }
  if (writers_.empty()) return false;

  char* at = out.Room(group_size_ + widest_fields_ + kValueOverwrite);
  // The padding after the group part lets a short one be copied 32 bytes at a time.
  at = CopyValue(at, {group_part_.data(), group_size_}, group_part_.data() + group_part_.size());
  for (const FieldWriter& field : writers_) at = WriteField(at, line, readable_end, field);
  at[-1] = '\r';  // in place of the comma after the last field
  *at++ = '\n';
  out.CommitUpTo(at);
  return true;
}

namespace {

// A value that only says "as above": ", '' or the word ditto in any letter case.
bool IsDittoMark(std::string_view value) {
  if (value == "\"" || value == "''") return true;
  if (value.size() != 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    if (UpperByte(static_cast<unsigned char>(value[i])) != "DITTO"[i]) return false;
  }
  return true;
}

}  // namespace

bool LineBuilder::ApplyColumns(std::string_view line, const LineColumns& columns,
                               const LineFacts& facts, OutputBuffer& out) {
  // Each value found first, as under the rules: the same output as the other writers for
  // the same cuts.
  columns_ = &columns;
  struct Reset {
    const LineColumns*& columns;
    ~Reset() { columns = nullptr; }
  } reset{columns_};
  return ApplyByRules(line, facts, out, line.data() + line.size());
}

std::string_view LineBuilder::Cut(std::string_view line, size_t offset, size_t length) const {
  if (columns_ == nullptr) return CutAt(line, offset, length);
  const ByteSpan span = columns_->Cut(offset, length);
  return line.substr(span.offset, span.length);
}

std::string_view LineBuilder::FieldValue(std::string_view line, size_t k) {
  const FieldWriter& field = writers_[k];
  std::string_view value =
      plan_.options.words
          ? CutWords(line, static_cast<int>(field.offset + 1), static_cast<int>(field.length))
          : Cut(line, field.offset, field.length);
  value = TrimSpaces(value);
  if (!plan_.options.fill_down) return value;
  if (value.empty() || IsDittoMark(value)) return remembered_[k];
  remembered_[k].assign(value);
  return value;
}

bool LineBuilder::ApplyByRules(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                               const char* /*readable_end*/) {
  if (!facts.printable || facts.excluded) return false;
  if (facts.triggered != 0) {
    TakeGroupValues(line, facts.triggered);
    // Filled values never reach into the next group.
    for (std::string& value : remembered_) value.clear();
    if (!plan_.options.group_data) return false;
  }
  if (writers_.empty()) return false;
  size_t room = group_size_ + kValueOverwrite + 2;
  for (size_t k = 0; k < writers_.size(); ++k) {
    line_values_[k] = FieldValue(line, k);
    room += 2 * line_values_[k].size() + 3;  // a value of quotes alone doubles, "", and ,
  }
  char* at = out.Room(room);
  at = CopyValue(at, {group_part_.data(), group_size_}, group_part_.data() + group_part_.size());
  for (size_t k = 0; k < writers_.size(); ++k) {
    at = WriteFormatted(at, line_values_[k], writers_[k].type, plan_.options);
    *at++ = ',';
  }
  at[-1] = '\r';  // in place of the comma after the last field
  *at++ = '\n';
  out.CommitUpTo(at);
  return true;
}

char* LineBuilder::WriteField(char* at, std::string_view line, const char* readable_end,
                              const FieldWriter& field) const {
  switch (field.kind) {
    case FieldKind::kQuoted:
      *at++ = '"';
      at = CopyValue(at, CutTrimmed(line, field.offset, field.length, readable_end),
                     readable_end);
      *at++ = '"';
      break;
    case FieldKind::kNumeric:
      // Spaces are no numeric bytes, so the untrimmed cut gives the same value.
      at = CopyNumericBytes(at, CutAt(line, field.offset, field.length), readable_end);
      break;
    case FieldKind::kAsIs:
      at = CopyValue(at, CutTrimmed(line, field.offset, field.length, readable_end),
                     readable_end);
      break;
    case FieldKind::kFormatted:
      at = WriteFormatted(at, CutTrimmed(line, field.offset, field.length, readable_end),
                          field.type, plan_.options);
      break;
  }
  *at++ = ',';
  return at;
}

void LineBuilder::TakeGroupValues(std::string_view line, uint16_t triggered) {
  if (plan_.options.group_levels) {
    // Columns follow the rows in order, so the lowest triggered bit is the highest level set.
    const uint16_t lowest = static_cast<uint16_t>(triggered & -triggered);
    for (size_t k = 0; k < plan_.groups.size(); ++k) {
      const auto bit = static_cast<uint16_t>(1u << k);
      if (bit > lowest && (triggered & bit) == 0) {
        values_[k].clear();
        groups_set_ = static_cast<uint16_t>(groups_set_ | bit);
      }
    }
  }
  for (size_t k = 0; k < plan_.groups.size(); ++k) {
    if ((triggered & (1u << k)) == 0) continue;
    const GroupColumn& group = plan_.groups[k];
    if (!group.CanBeCut()) {
      throw RunError(err::kIllegalFunctionCall);
    }
    const std::string_view cut = TrimSpaces(
        plan_.options.words
            ? CutWords(line, group.start, group.length)
            : Cut(line, static_cast<size_t>(group.start - 1), static_cast<size_t>(group.length)));
    std::string& value = values_[k];
    groups_set_ = static_cast<uint16_t>(groups_set_ | (1u << k));
    if (columns_ != nullptr) {
      value.clear();
      AppendUpperCase(cut, value);
      continue;
    }
    value.assign(cut);
    for (char& c : value) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  }
  RebuildGroupPart();
}

void LineBuilder::RebuildGroupPart() {
  group_part_.clear();
  for (size_t k = 0; k < plan_.groups.size(); ++k) {
    const size_t at = group_part_.size();
    group_part_.resize(at + 2 * values_[k].size() + 3);
    char* end = WriteFormatted(group_part_.data() + at, values_[k], plan_.groups[k].type,
                               plan_.options);
    *end++ = ',';
    group_part_.resize(static_cast<size_t>(end - group_part_.data()));
  }
  group_size_ = group_part_.size();
  group_part_.append(kValueOverwrite, '\0');
}

}  // namespace colsift
