/*
 * Translates between the in-memory formats of a conversion description and the fixed byte layout
 * of record 2. Reading starts in DecodeFormatRecord, which resets the formats, checks the mark and
 * then reads the records' settings and the rows through RowReader; these readers share one damage
 * slot, so reading order decides which fault is reported. Writing goes the other way: StoredFormat
 * and StoredRecordLines first reduce the settings to what the layout can hold, and the Encode
 * functions put the result over a record of blanks. The first record must be decoded beforehand,
 * because a row's type decides whether its date order is accepted. The two Describe functions turn
 * a FormatError into a message.
 */
#include "settings/format_record.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "text/text_trim.h"

namespace colsift {

namespace fl = format_layout;

namespace {

// The result is a view into the record itself, so it must not outlive the record's bytes. Block
// offsets count from row_offset, which is 0 for the records' settings.
std::string_view Bytes(RecordView record, size_t row_offset, RecordBlock block) {
  return std::string_view(record.data() + row_offset + block.offset, block.size);
}

// Reads one row's format, noting its first damaged setting in `damage`.
class RowReader {
 public:
  RowReader(RecordView record, int table, int row, std::optional<FormatError>& damage)
      : RowReader(record, fl::RowFormatOffset(table, row), table, row, damage) {}
  // The records' settings, whose blocks lie at offsets within the record.
  RowReader(RecordView record, std::optional<FormatError>& damage)
      : RowReader(record, 0, kRecordsTable, 0, damage) {}

  char Byte(RecordBlock block) const { return record_[offset_ + block.offset]; }
  std::string Text(RecordBlock block) const {
    return std::string(TrimTrailingSpaces(Bytes(block)));
  }
  // Returns a copy with trailing blanks kept, unlike Text. The call inside is qualified because
  // this member hides the free function of the same name.
  std::string Bytes(RecordBlock block) const {
    return std::string(colsift::Bytes(record_, offset_, block));
  }

  // Notes `setting` as damaged unless a setting before it is.
  void Damaged(std::string_view setting, std::string found) {
    if (!damage_) damage_ = FormatError{table_, row_, std::string(setting), std::move(found)};
  }
  void DamagedByte(std::string_view setting, RecordBlock block) {
    Damaged(setting, Bytes(block));
  }

 private:
  RecordView record_;
  size_t offset_;
  int table_;
  int row_;
  // Refers to the caller's slot, so readers built for later rows see a fault noted by an earlier
  // one and leave it in place.
  std::optional<FormatError>& damage_;

  RowReader(RecordView record, size_t offset, int table, int row,
            std::optional<FormatError>& damage)
      : record_(record), offset_(offset), table_(table), row_(row), damage_(damage) {}
};

// `byte` as the setting of the enum `E` whose values are the stored bytes, when it is one of
// `allowed`.
template <typename E>
std::optional<E> OneOf(char byte, std::initializer_list<E> allowed) {
  // The enumerators' values are the stored bytes, so changing one changes the file format. A byte
  // outside the list gives nullopt, even if the enum has a value for it.
  for (const E value : allowed) {
    if (static_cast<char>(value) == byte) return value;
  }
  return std::nullopt;
}

// On a damaged byte `into` keeps the value it had, so callers set the fallback before the call.
template <typename E>
void ReadChoice(RowReader& reader, RecordBlock block, std::string_view setting, E& into,
                std::initializer_list<E> allowed) {
  if (const std::optional<E> value = OneOf(reader.Byte(block), allowed)) {
    into = *value;
  } else {
    reader.DamagedByte(setting, block);
  }
}

// Comparing with the ASCII digits works for negative char values too, which std::isdigit must not
// be given.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field row's line of a record and its join.
void DecodeRecordLine(RowReader& reader, RowFormat& format) {
  const char choice = reader.Byte(fl::kLineChoice);
  if (choice >= '2' && choice <= '9') {
    format.record_line = choice - '0';
  } else if (choice == 'L') {
    format.line_choice = LineChoice::kLast;
  } else if (choice >= 'A' && choice <= 'I') {
    format.line_choice = LineChoice::kJoinedFrom;
    format.record_line = choice - 'A' + 1;
  } else if (choice != ' ') {
    reader.DamagedByte("line choice", fl::kLineChoice);
  }

  JoinKind join = JoinKind::kBlank;
  const char join_byte = reader.Byte(fl::kJoin);
  // A digit from '1' up to the slot width stands for a text of that many characters; 0 here means
  // that the byte is no such digit and has to be a JoinKind byte.
  const size_t join_length =
      join_byte >= '1' && join_byte <= '0' + static_cast<int>(kJoinTextWidth)
          ? static_cast<size_t>(join_byte - '0')
          : 0;
  // If the byte is damaged, `join` stays kBlank, so the check below does not trip over it and the
  // value simply gets the default join.
  if (join_length == 0) {
    ReadChoice(reader, fl::kJoin, "join", join,
               {JoinKind::kBlank, JoinKind::kNothing, JoinKind::kLineFeed, JoinKind::kText});
  }
  // A join belongs to joined lines only, as a fill to a field row.
  if ((join != JoinKind::kBlank || join_length > 0) &&
      format.line_choice != LineChoice::kJoinedFrom) {
    reader.DamagedByte("join", fl::kJoin);
    return;
  }
  format.join = join;
  // With 'T' the length is not stored, so trailing blanks are trimmed and an all-blank slot counts
  // as a missing text. The join then falls back to kBlank, so kText is not left with an empty
  // text.
  if (join == JoinKind::kText) {
    format.join_text = reader.Text(fl::kJoinText);
    if (format.join_text.empty()) {
      reader.Damaged("join text", "");
      format.join = JoinKind::kBlank;
    }
  } else if (join_length > 0) {
    // A text that ends in a blank, with its length in place of 'T'.
    format.join = JoinKind::kText;
    // Taken untrimmed: for join byte '2' and a slot holding a comma and three blanks, the text is
    // the comma and one blank.
    format.join_text = reader.Bytes(fl::kJoinText).substr(0, join_length);
  }
}

// How records lie over lines, from the block before the rows' formats.
RecordLines DecodeRecordLines(RecordView record, std::optional<FormatError>& damage) {
  RowReader reader(record, damage);
  RecordLines records;
  // Read before the rule, because kNotStart is judged by it. It is kept whichever rule applies.
  records.start_text = reader.Text(fl::kStartText);

  ContinuationRule rule = ContinuationRule::kNone;
  ReadChoice(reader, fl::kContinuationRule, "continuation", rule,
             {ContinuationRule::kNone, ContinuationRule::kMarked, ContinuationRule::kNotStart,
              ContinuationRule::kAfterWrapMark});
  // Each rule needs what it is judged by; without it the rule is no setting.
  switch (rule) {
    case ContinuationRule::kMarked:
      records.continuation_text = reader.Text(fl::kContinuationText);
      if (records.continuation_text.empty()) {
        reader.Damaged("continuation text", "");
        rule = ContinuationRule::kNone;
      }
      break;
    case ContinuationRule::kAfterWrapMark:
      records.wrap_mark = reader.Text(fl::kWrapMark);
      if (records.wrap_mark.empty()) {
        reader.Damaged("wrap mark", "");
        rule = ContinuationRule::kNone;
      }
      break;
    case ContinuationRule::kNotStart:
      if (records.start_text.empty()) {
        reader.DamagedByte("continuation", fl::kContinuationRule);
        rule = ContinuationRule::kNone;
      }
      break;
    case ContinuationRule::kNone: break;
  }
  // Assigned only now, so that a rule whose text turned out blank is stored as kNone.
  records.continuation = rule;

  // Digits right-aligned behind blanks; all blank is the default.
  const std::string_view limit = Bytes(record, 0, fl::kLineLimit);
  // Positions are counted from the left of the four-byte block: "  25" has its first digit at 2
  // and gives 25. A blank after that point, as in " 2 5", is no digit and makes the limit damaged.
  const size_t first_digit = limit.find_first_not_of(' ');
  if (first_digit != std::string_view::npos) {
    int value = 0;
    bool digits = true;
    for (const char c : limit.substr(first_digit)) {
      digits = digits && IsDigit(c);
      // Also runs for bytes that are no digits; the sum is then discarded because `digits` stays
      // false. Four bytes are too few to overflow an int.
      value = value * 10 + (c - '0');
    }
    if (digits && value >= 2) {
      records.line_limit = value;
    } else {
      reader.DamagedByte("line limit", fl::kLineLimit);
    }
  }
  return records;
}

RowFormat DecodeRow(RecordView record, int table, int row, int16_t type,
                    std::optional<FormatError>& damage) {
  RowReader reader(record, table, row, damage);
  RowFormat format;
  const bool group = table == kGroupIdTable;

  // Settings are read in the order of their offsets, here and in DecodeRecordLine. Since only the
  // first fault is kept, moving a read changes which setting the user is told about.
  ReadChoice(reader, fl::kCut, "cut", format.cut,
             {CutMethod::kColumns, CutMethod::kWords, CutMethod::kDelimited, CutMethod::kPattern});
  // The text belongs to a delimited or pattern cut only; for the others it is not read.
  if (format.cut == CutMethod::kDelimited || format.cut == CutMethod::kPattern) {
    std::string text = reader.Text(fl::kCutText);
    if (text.empty()) {
      reader.Damaged(format.cut == CutMethod::kDelimited ? "delimiter" : "pattern", "");
      format.cut = CutMethod::kColumns;
    } else {
      format.cut_text = std::move(text);
    }
  }
  // Read for every cut method, and a blank slot is simply an empty text, not damage.
  format.ends_at = reader.Text(fl::kEndsAt);

  ReadChoice(reader, fl::kDecimalMark, "decimal mark", format.decimal,
             {DecimalMark::kPoint, DecimalMark::kComma});
  const char implied = reader.Byte(fl::kImpliedDecimals);
  if (IsDigit(implied)) {
    format.implied_decimals = implied - '0';
  } else if (implied != ' ') {
    reader.DamagedByte("implied decimals", fl::kImpliedDecimals);
  }
  ReadChoice(reader, fl::kSignLetters, "sign letters", format.signs,
             {SignLetters::kAsOption, SignLetters::kBank, SignLetters::kLedger});

  // Read into a local first, so that an order on a row of the wrong type never reaches the format.
  DateOrder date = DateOrder::kNone;
  ReadChoice(reader, fl::kDateOrder, "date order", date,
             {DateOrder::kNone, DateOrder::kYmd, DateOrder::kMdy, DateOrder::kDmy});
  // A date is stored as a text row with an order: on a row of any other type it is no setting.
  if (date != DateOrder::kNone && type != kTypeCharacter) {
    reader.DamagedByte("date order", fl::kDateOrder);
  } else {
    format.date = date;
  }

  const std::string_view pivot = Bytes(record, fl::RowFormatOffset(table, row), fl::kPivotYear);
  // Both positions must be digits: "07" gives 7, but " 7" is damaged. Two blanks leave the default
  // pivot year.
  if (IsDigit(pivot[0]) && IsDigit(pivot[1])) {
    format.pivot_year = (pivot[0] - '0') * 10 + (pivot[1] - '0');
  } else if (pivot != "  ") {
    reader.DamagedByte("pivot year", fl::kPivotYear);
  }

  // Case belongs to group rows and fill to field rows. The byte of the other kind still has its
  // place in the slot and must be blank there.
  if (group) {
    ReadChoice(reader, fl::kCase, "case", format.group_case,
               {GroupCase::kUpper, GroupCase::kAsPrinted});
  } else if (reader.Byte(fl::kCase) != ' ') {
    reader.DamagedByte("case", fl::kCase);
  }
  if (!group) {
    ReadChoice(reader, fl::kFill, "fill", format.fill,
               {FillRule::kAsOption, FillRule::kDownAlways, FillRule::kNever, FillRule::kUpward});
  } else if (reader.Byte(fl::kFill) != ' ') {
    reader.DamagedByte("fill", fl::kFill);
  }

  const char cut_short = reader.Byte(fl::kCutShort);
  if (cut_short == 'Y') {
    format.cut_short_on_purpose = true;
  } else if (cut_short != ' ') {
    reader.DamagedByte("cut short", fl::kCutShort);
  }
  // A group slot ends after 46 bytes, so reading a line choice there would take the cut byte of
  // the following row.
  if (!group) DecodeRecordLine(reader, format);
  return format;
}

// Copies at most block.size bytes and does not pad, so a shorter text relies on the blanks already
// in the record.
void Put(ParameterRecord& record, size_t row_offset, RecordBlock block, std::string_view text) {
  const size_t n = std::min(block.size, text.size());
  std::copy_n(text.data(), n, record.begin() + static_cast<std::ptrdiff_t>(row_offset + block.offset));
}

void PutByte(ParameterRecord& record, size_t row_offset, RecordBlock block, char byte) {
  record[row_offset + block.offset] = byte;
}

// Writes the format of `row` over the blanks of its slot.
void EncodeRow(const TableRow& row, int table, int n, ParameterRecord& record) {
  // The arithmetic below relies on the ranges that StoredFormat enforces: implied decimals up to
  // 9, pivot year up to 99, line up to 9 and a join text no longer than its slot. Encoding
  // row.format directly could write characters that are no digits or letters.
  const RowFormat format = StoredFormat(row, table);
  const size_t at = fl::RowFormatOffset(table, n);
  PutByte(record, at, fl::kCut, static_cast<char>(format.cut));
  Put(record, at, fl::kCutText, format.cut_text);
  Put(record, at, fl::kEndsAt, format.ends_at);
  PutByte(record, at, fl::kDecimalMark, static_cast<char>(format.decimal));
  // Zero is left as a blank, and so is the default pivot year below; DecodeRow leaves the default
  // in place for both.
  if (format.implied_decimals > 0) {
    PutByte(record, at, fl::kImpliedDecimals, static_cast<char>('0' + format.implied_decimals));
  }
  PutByte(record, at, fl::kSignLetters, static_cast<char>(format.signs));
  PutByte(record, at, fl::kDateOrder, static_cast<char>(format.date));
  if (format.pivot_year != kDefaultPivotYear) {
    // Always two digits, as DecodeRow demands: 7 is written as "07".
    const char digits[2] = {static_cast<char>('0' + format.pivot_year / 10),
                            static_cast<char>('0' + format.pivot_year % 10)};
    Put(record, at, fl::kPivotYear, std::string_view(digits, 2));
  }
  PutByte(record, at, fl::kCase, static_cast<char>(format.group_case));
  PutByte(record, at, fl::kFill, static_cast<char>(format.fill));
  if (format.cut_short_on_purpose) PutByte(record, at, fl::kCutShort, 'Y');
  // Group slots have no room for the line settings. For group row 10, at offset 514, the line
  // choice would land on 514 + 46 = 560, the first byte of field row 1.
  if (table == kGroupIdTable) return;
  char choice = ' ';
  if (format.line_choice == LineChoice::kLast) {
    choice = 'L';
  } else if (format.line_choice == LineChoice::kJoinedFrom) {
    choice = static_cast<char>('A' + format.record_line - 1);
  } else if (format.record_line > 1) {
    choice = static_cast<char>('0' + format.record_line);
  }
  PutByte(record, at, fl::kLineChoice, choice);
  // Stored with 'T', such a text would lose its trailing blanks on reading, and one of blanks
  // alone would be taken as missing. A comma and a blank therefore get the join byte '2'.
  const bool ends_in_blank = !format.join_text.empty() && format.join_text.back() == ' ';
  PutByte(record, at, fl::kJoin,
          ends_in_blank ? static_cast<char>('0' + format.join_text.size())
                        : static_cast<char>(format.join));
  Put(record, at, fl::kJoinText, format.join_text);
}

void EncodeRecordLines(const RecordLines& wanted, ParameterRecord& record) {
  const RecordLines records = StoredRecordLines(wanted);
  Put(record, 0, fl::kStartText, records.start_text);
  PutByte(record, 0, fl::kContinuationRule, static_cast<char>(records.continuation));
  Put(record, 0, fl::kContinuationText, records.continuation_text);
  Put(record, 0, fl::kWrapMark, records.wrap_mark);
  if (records.line_limit != kDefaultRecordLineLimit) {
    std::string digits = std::to_string(records.line_limit);
    // Pads on the left to four positions, so 25 becomes "  25". The subtraction is unsigned and
    // needs at most four digits, which the clamp in StoredRecordLines provides.
    digits.insert(0, fl::kLineLimit.size - digits.size(), ' ');
    Put(record, 0, fl::kLineLimit, digits);
  }
}

// Bytes as ASCII: printable ones as they are, others as \xNN.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Without the cast, a byte from 0x80 up could be negative where char is signed, and would
    // print as more than two hex digits. 0xE4 comes out as \xE4.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      // Room for the backslash, the x, two hex digits and the terminating zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      out += escaped;
    }
  }
  return out;
}

// A text as its slot of `width` bytes keeps it: cut to the slot, without trailing blanks.
void CutToSlot(std::string& text, size_t width) {
  // Cutting comes before trimming because the cut can expose a blank: "AB CD" cut to 3 is "AB "
  // and ends as "AB".
  if (text.size() > width) text.resize(width);
  text.resize(TrimTrailingSpaces(text).size());
}

std::string RowName(const FormatError& error) {
  // Tested first, since any table other than the group id table is named as a field row below.
  if (error.table == kRecordsTable) return "records";
  return (error.table == kGroupIdTable ? "group row " : "field row ") + std::to_string(error.row);
}

}  // namespace

// Works on a copy and leaves the row as it is. HasStoredFormats and EncodeRow both go through it,
// so they agree on what counts as a format.
RowFormat StoredFormat(const TableRow& row, int table) {
  RowFormat format = row.format;
  if (format.cut == CutMethod::kDelimited || format.cut == CutMethod::kPattern) {
    CutToSlot(format.cut_text, fl::kCutText.size);
  } else {
    format.cut_text.clear();
  }
  CutToSlot(format.ends_at, fl::kEndsAt.size);
  format.implied_decimals = std::clamp(format.implied_decimals, 0, 9);
  if (!row.IsDate()) format.date = DateOrder::kNone;
  format.pivot_year = std::clamp(format.pivot_year, 0, 99);
  if (table == kGroupIdTable) {
    format.fill = FillRule::kAsOption;
    format.line_choice = LineChoice::kLine;
    format.record_line = 1;
  } else {
    format.group_case = GroupCase::kUpper;
  }
  format.record_line = std::clamp(format.record_line, 1, 9);
  // The last line needs no number, and its byte 'L' has no place for one, so the number goes back
  // to 1.
  if (format.line_choice == LineChoice::kLast) format.record_line = 1;
  // The order of the join steps matters: the join is first dropped where no lines are joined, then
  // where its text is empty, and only then is a text without kText cleared. Clearing earlier would
  // leave a text behind on a row whose join was just dropped.
  if (format.line_choice != LineChoice::kJoinedFrom) format.join = JoinKind::kBlank;
  // A join text keeps its blanks: ", " joins by a comma and a blank.
  if (format.join_text.size() > fl::kJoinText.size) format.join_text.resize(fl::kJoinText.size);
  if (format.join == JoinKind::kText && format.join_text.empty()) format.join = JoinKind::kBlank;
  if (format.join != JoinKind::kText) format.join_text.clear();
  return format;
}

RecordLines StoredRecordLines(const RecordLines& wanted) {
  RecordLines records = wanted;
  CutToSlot(records.start_text, fl::kStartText.size);
  CutToSlot(records.continuation_text, fl::kContinuationText.size);
  CutToSlot(records.wrap_mark, fl::kWrapMark.size);
  // Checked after the cut to the slots, so a text of blanks alone counts as missing. These are the
  // same needs that DecodeRecordLines checks, so what is written is not refused on reading.
  const bool rule_has_what_it_needs =
      records.continuation == ContinuationRule::kMarked   ? !records.continuation_text.empty()
      : records.continuation == ContinuationRule::kAfterWrapMark ? !records.wrap_mark.empty()
      : records.continuation == ContinuationRule::kNotStart      ? !records.start_text.empty()
                                                                 : true;
  if (!rule_has_what_it_needs) records.continuation = ContinuationRule::kNone;
  if (records.continuation != ContinuationRule::kMarked) records.continuation_text.clear();
  if (records.continuation != ContinuationRule::kAfterWrapMark) records.wrap_mark.clear();
  records.line_limit = std::clamp(records.line_limit, 2, kMostRecordLineLimit);
  return records;
}

bool HasFormatMark(RecordView record) {
  // Compares just the first eight bytes; the rest of the record plays no part.
  return std::string_view(record.data(), fl::kMark.size()) == fl::kMark;
}

void DecodeFormatRecord(RecordView record, ConversionSettings& settings) {
  // Everything is reset before the mark is checked, so loading into settings already in use keeps
  // no old format or fault. The reset covers all 20 rows of both tables, including group rows 11
  // to 20, which the loop below does not read.
  settings.damaged_format.reset();
  for (ExtractTable& table : settings.tables) {
    for (TableRow& row : table.rows) row.format = RowFormat{};
  }
  settings.records = RecordLines{};
  if (!HasFormatMark(record)) return;
  settings.records = DecodeRecordLines(record, settings.damaged_format);
  for (const int table : {kGroupIdTable, kFieldTable}) {
    ExtractTable& rows = settings.tables[static_cast<size_t>(table)];
    for (int n = 1; n <= kRowsInUse[static_cast<size_t>(table)]; ++n) {
      TableRow& row = rows.Row(n);
      row.format = DecodeRow(record, table, n, row.type, settings.damaged_format);
    }
  }
}

ParameterRecord EncodeFormatRecord(const ConversionSettings& settings) {
  ParameterRecord record;
  FillRecordWithSpaces(record);
  // Without the mark, DecodeFormatRecord restores the defaults from these blanks.
  if (!HasStoredFormats(settings)) return record;
  std::copy(fl::kMark.begin(), fl::kMark.end(), record.begin());
  EncodeRecordLines(settings.records, record);
  for (const int table : {kGroupIdTable, kFieldTable}) {
    const ExtractTable& rows = settings.tables[static_cast<size_t>(table)];
    for (int n = 1; n <= kRowsInUse[static_cast<size_t>(table)]; ++n) {
      EncodeRow(rows.Row(n), table, n, record);
    }
  }
  return record;
}

bool HasStoredFormats(const ConversionSettings& settings) {
  // Compares the reduced settings, so a value the record would drop, such as a wrap mark without
  // its rule, does not cause a marked record to be written.
  if (StoredRecordLines(settings.records) != RecordLines{}) return true;
  for (const int table : {kGroupIdTable, kFieldTable}) {
    const ExtractTable& rows = settings.tables[static_cast<size_t>(table)];
    for (int n = 1; n <= kRowsInUse[static_cast<size_t>(table)]; ++n) {
      if (!StoredFormat(rows.Row(n), table).IsPlain()) return true;
    }
  }
  return false;
}

std::string DescribeDamagedFormat(const FormatError& error) {
  std::string text = RowName(error) + ": the " + error.setting + " ";
  // An empty reason means that a required text was blank; a damaged byte is reported with the
  // bytes found, even when these are blanks.
  if (error.reason.empty()) return text + "in the parameter file is blank";
  return text + "\"" + Printable(error.reason) + "\" in the parameter file is no setting";
}

std::string DescribeFormatError(const FormatError& error) {
  return RowName(error) + " " + error.setting + ": " + Printable(error.reason);
}

}  // namespace colsift
