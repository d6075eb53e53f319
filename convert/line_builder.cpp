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
    writers_.push_back(
        {field.offset, field.length, kind, field.type, field.row, field.formatted, field.fill});
  }
  widest_fields_ += 2;  // CR LF
  // A blank value of a row with a format is written as the format writes an empty line's.
  const bool formats = plan_.HasFormats();
  if (formats) {
    field_values_.resize(writers_.size());
    blank_fields_.resize(writers_.size());
    for (size_t k = 0; k < writers_.size(); ++k) {
      if (!writers_[k].formatted) continue;
      plan_.row_values->ValueInto(kFieldTable, writers_[k].row, {}, field_values_[k]);
      blank_fields_[k] = field_values_[k].written;
    }
    blank_groups_.resize(plan_.groups.size());
    for (size_t k = 0; k < plan_.groups.size(); ++k) {
      if (!plan_.groups[k].formatted) continue;
      plan_.row_values->ValueInto(kGroupIdTable, plan_.groups[k].row, {}, group_value_);
      blank_groups_[k] = group_value_.written;
    }
  }
  RebuildGroupPart();
  // ApplyColumns finds values as the rules do, whatever the options.
  remembered_.resize(writers_.size());
  line_values_.resize(writers_.size());
  fills_up_ = plan_.FillsUp();
  if (fills_up_) {
    held_.resize(kFillUpReach + 1);
    for (HeldLine& held : held_) held.pieces.resize(writers_.size());
  }
  records_ = plan_.HasRecords();
  if (records_) {
    record_matcher_ = std::make_unique<RecordMatcher>(plan_.records);
    record_reach_ = plan_.records.line_reach;
    joined_.resize(writers_.size());
    requoted_.resize(writers_.size());
    for (size_t k = 0; k < writers_.size(); ++k) {
      const FieldLines& lines = plan_.field_lines[k];
      // A value that holds line feeds is written in double quotes, whatever its type, so that
      // the output line stays one record; a number has no line feed.
      if (lines.choice == LineChoice::kJoinedFrom && lines.join.find('\n') != std::string::npos &&
          writers_[k].type != kTypeNumeric && writers_[k].type != kTypeCharacter) {
        lf_quoted_ |= uint32_t{1} << k;
        // A row with a format keeps its values as written: quoted, its blank one too.
        if (writers_[k].formatted) blank_fields_[k] = "\"\"";
      }
    }
  }
  // Rows with a format are written by the rules; a description without one keeps its writer.
  // Records are put together from their lines first.
  if (plan_.options.DecidesOverWholeLines() || formats || records_) {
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

void LineBuilder::FindFieldValue(std::string_view line, size_t k, uint32_t& waits,
                                 uint32_t& gives) {
  const FieldWriter& field = writers_[k];
  const auto bit = uint32_t{1} << k;
  std::string_view cut;
  std::string_view value;
  if (field.formatted) {
    RowValue& found = field_values_[k];
    plan_.row_values->ValueInto(kFieldTable, field.row, line, columns_, found);
    cut = found.cut;
    value = found.written;
    verbatim_ |= bit;
  } else {
    cut = TrimSpaces(plan_.options.words ? CutWords(line, static_cast<int>(field.offset + 1),
                                                    static_cast<int>(field.length))
                                         : Cut(line, field.offset, field.length));
    value = cut;
    verbatim_ &= ~bit;
  }
  TakeFieldValue(k, cut, value, waits, gives);
}

void LineBuilder::TakeFieldValue(size_t k, std::string_view cut, std::string_view value,
                                 uint32_t& waits, uint32_t& gives) {
  const FieldWriter& field = writers_[k];
  const auto bit = uint32_t{1} << k;
  switch (field.fill) {
    case FieldFill::kNoFill:
      break;
    case FieldFill::kFromAbove:
      if (cut.empty() || IsDittoMark(cut)) {
        value = remembered_[k];
        // Nothing to fill from: a formatted row writes its blank value.
        if (field.formatted && value.empty()) value = blank_fields_[k];
      } else {
        remembered_[k].assign(value);
      }
      break;
    case FieldFill::kFromBelow:
      if (cut.empty()) {
        waits |= bit;
        if (field.formatted) value = blank_fields_[k];
      } else {
        gives |= bit;
      }
      break;
  }
  line_values_[k] = value;
}

char* LineBuilder::WriteFound(char* at, size_t k) const {
  if ((verbatim_ >> k) & 1u) return CopyBytes(at, line_values_[k]);
  const int16_t type = ((lf_quoted_ >> k) & 1u) != 0 ? kTypeCharacter : writers_[k].type;
  return WriteFormatted(at, line_values_[k], type, plan_.options);
}

void LineBuilder::WriteFoundLine(OutputBuffer& out) {
  size_t room = group_size_ + kValueOverwrite + 2;
  for (size_t k = 0; k < writers_.size(); ++k) {
    room += 2 * line_values_[k].size() + 3;  // a value of quotes alone doubles, "", and ,
  }
  char* at = out.Room(room);
  at = CopyValue(at, {group_part_.data(), group_size_}, group_part_.data() + group_part_.size());
  for (size_t k = 0; k < writers_.size(); ++k) {
    at = WriteFound(at, k);
    *at++ = ',';
  }
  at[-1] = '\r';  // in place of the comma after the last field
  *at++ = '\n';
  const size_t size = static_cast<size_t>(at - out.data()) - out.size();
  out.CommitUpTo(at);
  if (records_) {
    ReleasedLine written;
    written.size = size;
    written.record = record_shape_;
    released_.push_back(written);
  }
}

bool LineBuilder::ApplyByRules(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                               const char* /*readable_end*/) {
  if (records_) return ApplyRecordLine(line, facts, out);
  if (fills_up_) {
    released_.clear();
    held_last_ = false;
    ++line_index_;
    // A line that has waited as long as it may is written with the values it still lacks
    // empty, and the lines after it that wait for nothing go with it.
    while (held_count_ != 0 && line_index_ - HeldAt(0).index > kFillUpReach) {
      ReleaseFirst(out, FillUpEnd::kBound);
      ReleaseReady(out);
    }
  }
  if (!facts.printable || facts.excluded) return false;
  if (facts.triggered != 0) {
    // Values never reach into another group, from below as from above.
    if (held_count_ != 0) {
      while (held_count_ != 0) ReleaseFirst(out, FillUpEnd::kGroupLine);
    }
    TakeGroupValues(line, facts.triggered);
    for (std::string& value : remembered_) value.clear();
    if (!plan_.options.group_data) return false;
  }
  if (writers_.empty()) return false;
  uint32_t waits = 0;
  uint32_t gives = 0;
  for (size_t k = 0; k < writers_.size(); ++k) FindFieldValue(line, k, waits, gives);
  if (fills_up_ && (held_count_ != 0 || waits != 0)) {
    ApplyWaiting(waits, gives, out);
  } else {
    WriteFoundLine(out);
  }
  return true;
}

void LineBuilder::ApplyWaiting(uint32_t waits, uint32_t gives, OutputBuffer& out) {
  // The values of this line fill the blanks of the lines above that wait for them.
  for (size_t k = 0; k < writers_.size() && gives != 0; ++k) {
    const auto bit = uint32_t{1} << k;
    if ((gives & bit) == 0) continue;
    bool written = false;
    for (size_t h = 0; h < held_count_; ++h) {
      HeldLine& held = HeldAt(h);
      if ((held.waiting & bit) == 0) continue;
      if (!written) {
        piece_.resize(2 * line_values_[k].size() + 3);
        piece_.resize(static_cast<size_t>(WriteFound(piece_.data(), k) - piece_.data()));
        written = true;
      }
      held.pieces[k].assign(piece_);
      held.waiting &= ~bit;
    }
  }
  ReleaseReady(out);
  if (held_count_ == 0 && waits == 0) {
    WriteFoundLine(out);
    return;
  }
  // Held behind the lines above it, or for its own blanks.
  HeldLine& held = HeldAt(held_count_++);
  for (size_t k = 0; k < writers_.size(); ++k) {
    std::string& piece = held.pieces[k];
    piece.resize(2 * line_values_[k].size() + 3);
    piece.resize(static_cast<size_t>(WriteFound(piece.data(), k) - piece.data()));
  }
  held.waiting = held.waited = waits;
  held.index = line_index_;
  held.record = record_shape_;
  held_last_ = true;
}

void LineBuilder::ReleaseFirst(OutputBuffer& out, FillUpEnd end) {
  HeldLine& held = HeldAt(0);
  size_t room = group_size_ + kValueOverwrite + 2;
  for (const std::string& piece : held.pieces) room += piece.size() + 1;
  char* const begin = out.Room(room);
  char* at = CopyValue(begin, {group_part_.data(), group_size_},
                       group_part_.data() + group_part_.size());
  for (const std::string& piece : held.pieces) {
    at = CopyBytes(at, piece);
    *at++ = ',';
  }
  at[-1] = '\r';
  *at++ = '\n';
  out.CommitUpTo(at);
  // The pieces of a value still awaited hold the field's blank value already.
  ReleasedLine released;
  released.size = static_cast<size_t>(at - begin);
  released.unfilled = held.waiting;
  released.end = held.waiting != 0 ? end : FillUpEnd::kFilled;
  released.record = held.record;
  released_.push_back(released);
  held_first_ = (held_first_ + 1) % held_.size();
  --held_count_;
}

void LineBuilder::ReleaseReady(OutputBuffer& out) {
  while (held_count_ != 0 && HeldAt(0).waiting == 0) ReleaseFirst(out, FillUpEnd::kFilled);
}

void LineBuilder::EndWaits(OutputBuffer& out, FillUpEnd end) {
  released_.clear();
  held_last_ = false;
  while (held_count_ != 0) ReleaseFirst(out, end);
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
    if (group.formatted) {
      // Cut, cased and written by the row's format.
      plan_.row_values->ValueInto(kGroupIdTable, group.row, line, group_value_);
      values_[k].assign(group_value_.written);
      groups_set_ = static_cast<uint16_t>(groups_set_ | (1u << k));
      continue;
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
    if (plan_.groups[k].formatted) {
      // Written already; before its first trigger line (or emptied by a higher level) as its
      // format writes a blank value.
      group_part_.append(values_[k].empty() ? blank_groups_[k] : values_[k]);
      group_part_.push_back(',');
      continue;
    }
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

bool LineBuilder::ApplyRecordLine(std::string_view line, const LineFacts& facts,
                                  OutputBuffer& out) {
  released_.clear();
  held_last_ = false;
  record_note_ = RecordNote{};
  if (!facts.printable || facts.excluded) {
    // Inside a record, neither ending it nor counted.
    record_note_.record = record_open_ ? records_started_ : 0;
    return false;
  }
  if (facts.triggered != 0) {
    // The record before a group id line ends there; the values it sets apply to the next one.
    record_note_.ended_record = record_open_;
    EndRecord(out);
    dropping_ = after_wrap_ = false;
    while (held_count_ != 0) ReleaseFirst(out, FillUpEnd::kGroupLine);
    TakeGroupValues(line, facts.triggered);
    for (std::string& value : remembered_) value.clear();
    if (!plan_.options.group_data) return false;
    // Written as data too: a record of its own line.
    OpenRecord(line);
    EndRecord(out);
    return !writers_.empty();
  }
  const LineRole role = record_matcher_->RoleOf(line, columns_ != nullptr, after_wrap_);
  after_wrap_ = record_matcher_->EndsWithWrapMark(line);
  switch (role) {
    case LineRole::kStart:
      record_note_.ended_record = record_open_;
      EndRecord(out);
      OpenRecord(line);
      return !writers_.empty();
    case LineRole::kNeither:
      record_note_.ended_record = record_open_;
      EndRecord(out);
      dropping_ = false;
      record_note_.finding = RecordFinding::kNeitherLine;
      return false;
    case LineRole::kContinuation:
      break;
  }
  if (!record_open_) {
    record_note_.finding = dropping_ ? RecordFinding::kBeyondLimit : RecordFinding::kBeforeStart;
    return false;
  }
  if (record_size_ >= plan_.records.line_limit) {
    // The record is written as it stands, and its further lines are dropped up to the next
    // start: a wrong description never swallows the report into one record.
    record_shape_.cut = true;
    ++records_cut_;
    record_note_.ended_record = true;
    record_note_.finding = RecordFinding::kBeyondLimit;
    EndRecord(out);
    dropping_ = true;
    return false;
  }
  HoldRecordLine(line);
  record_note_.record = records_started_;
  record_note_.line = static_cast<int>(record_size_);
  return false;
}

void LineBuilder::OpenRecord(std::string_view line) {
  ++records_started_;
  record_open_ = true;
  dropping_ = false;
  record_size_ = 0;
  record_shape_ = RecordShape{};
  HoldRecordLine(line);
  record_note_.record = records_started_;
  record_note_.line = 1;
}

void LineBuilder::HoldRecordLine(std::string_view line) {
  if (record_lines_.size() == record_size_) {
    record_lines_.emplace_back();
    record_columns_.emplace_back();
    record_decoded_.push_back(false);
  }
  // No cut reaches past record_reach_ bytes: a line is kept up to there.
  record_lines_[record_size_].assign(line.substr(0, std::min(line.size(), record_reach_)));
  record_decoded_[record_size_] = columns_ != nullptr;
  if (columns_ != nullptr) record_columns_[record_size_].Measure(record_lines_[record_size_]);
  ++record_size_;
}

void LineBuilder::FindRecordValue(size_t k, uint32_t& waits, uint32_t& gives) {
  const FieldLines& lines = plan_.field_lines[k];
  const FieldWriter& field = writers_[k];
  const auto bit = uint32_t{1} << k;
  // A line of the record as the cuts see it: its columns when it was decoded.
  const auto use_line = [this](size_t index) -> std::string_view {
    columns_ = record_decoded_[index] ? &record_columns_[index] : nullptr;
    return record_lines_[index];
  };
  if (lines.choice != LineChoice::kJoinedFrom) {
    const size_t index = lines.choice == LineChoice::kLast ? record_size_ - 1 : lines.line - 1;
    if (index < record_size_) {
      FindFieldValue(use_line(index), k, waits, gives);
    } else {
      // The record has no such line: the field is empty, as for a blank value.
      record_shape_.missing |= bit;
      columns_ = nullptr;
      FindFieldValue({}, k, waits, gives);
    }
    columns_ = nullptr;
    return;
  }
  std::string& joined = joined_[k];
  joined.clear();
  // Lines k to the last are optional lines: a record that ends before line k gives an empty
  // join, which is no missing line (a transaction without details, a cell that didn't wrap).
  const std::string_view wrap_mark = plan_.records.wrap_mark;
  for (size_t index = lines.line - 1; index < record_size_; ++index) {
    const std::string_view line = use_line(index);
    std::string_view piece;
    if (field.formatted) {
      plan_.row_values->ValueInto(kFieldTable, field.row, line, columns_, field_values_[k]);
      piece = field_values_[k].cut;
    } else {
      piece = TrimSpaces(plan_.options.words
                             ? CutWords(line, static_cast<int>(field.offset + 1),
                                        static_cast<int>(field.length))
                             : Cut(line, field.offset, field.length));
    }
    // The wrap mark says where a line goes on; it is no part of the value.
    if (!wrap_mark.empty() && piece.ends_with(wrap_mark)) {
      piece = TrimSpaces(piece.substr(0, piece.size() - wrap_mark.size()));
    }
    if (piece.empty()) continue;
    if (!joined.empty()) joined.append(lines.join);
    joined.append(piece);
  }
  columns_ = nullptr;
  if (!field.formatted) {
    verbatim_ &= ~bit;
    TakeFieldValue(k, joined, joined, waits, gives);
    return;
  }
  RowValue& found = field_values_[k];
  found.cut.assign(joined);
  found.fault = FormatFault::kNone;
  plan_.row_values->WriteCut(kFieldTable, field.row, found);
  std::string_view written = found.written;
  if (((lf_quoted_ >> k) & 1u) != 0) {
    std::string& quoted = requoted_[k];
    quoted.resize(2 * written.size() + 2);
    quoted.resize(static_cast<size_t>(
        WriteFormatted(quoted.data(), written, kTypeCharacter, plan_.options) - quoted.data()));
    written = quoted;
  }
  verbatim_ |= bit;
  TakeFieldValue(k, found.cut, written, waits, gives);
}

void LineBuilder::EndRecord(OutputBuffer& out) {
  if (!record_open_) return;
  record_open_ = false;
  // The record's lines are cut by their own columns; the line that ended it keeps its own.
  struct KeepColumns {
    const LineColumns*& columns;
    const LineColumns* kept;
    ~KeepColumns() { columns = kept; }
  } keep{columns_, columns_};
  record_shape_.lines = static_cast<int>(record_size_);
  if (writers_.empty()) return;
  if (fills_up_) {
    // Values fill up from at most kFillUpReach records below.
    ++line_index_;
    while (held_count_ != 0 && line_index_ - HeldAt(0).index > kFillUpReach) {
      ReleaseFirst(out, FillUpEnd::kBound);
      ReleaseReady(out);
    }
  }
  uint32_t waits = 0;
  uint32_t gives = 0;
  for (size_t k = 0; k < writers_.size(); ++k) FindRecordValue(k, waits, gives);
  if (fills_up_ && (held_count_ != 0 || waits != 0)) {
    ApplyWaiting(waits, gives, out);
  } else {
    WriteFoundLine(out);
  }
}

void LineBuilder::EndReport(OutputBuffer& out) {
  released_.clear();
  held_last_ = false;
  EndRecord(out);
  while (held_count_ != 0) ReleaseFirst(out, FillUpEnd::kReportEnd);
}

void LineBuilder::EndBeforeGroupLine(OutputBuffer& out) {
  released_.clear();
  held_last_ = false;
  EndRecord(out);
  while (held_count_ != 0) ReleaseFirst(out, FillUpEnd::kGroupLine);
}

bool LineBuilder::StartsRecord(std::string_view line, const LineFacts& facts, bool decoded) {
  if (!facts.printable || facts.excluded || facts.triggered != 0) return false;
  return record_matcher_->RoleOf(line, decoded, after_wrap_) == LineRole::kStart;
}

void LineBuilder::SkipLine(std::string_view line, const LineFacts& facts,
                           const LineColumns* columns) {
  if (!facts.printable || facts.excluded || facts.triggered == 0) return;
  columns_ = columns;
  struct Reset {
    const LineColumns*& columns;
    ~Reset() { columns = nullptr; }
  } reset{columns_};
  TakeGroupValues(line, facts.triggered);
}

void LineBuilder::ResetRecords() {
  record_open_ = dropping_ = after_wrap_ = false;
  record_size_ = 0;
  released_.clear();
}

}  // namespace colsift
