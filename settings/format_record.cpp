#include "settings/format_record.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "text/text_trim.h"

namespace colsift {

namespace fl = format_layout;

namespace {

std::string_view Bytes(RecordView record, size_t row_offset, RecordBlock block) {
  return std::string_view(record.data() + row_offset + block.offset, block.size);
}

// Reads one row's format, noting its first damaged setting in `damage`.
class RowReader {
 public:
  RowReader(RecordView record, int table, int row, std::optional<FormatError>& damage)
      : record_(record),
        offset_(fl::RowFormatOffset(table, row)),
        table_(table),
        row_(row),
        damage_(damage) {}

  char Byte(RecordBlock block) const { return record_[offset_ + block.offset]; }
  std::string Text(RecordBlock block) const {
    return std::string(TrimTrailingSpaces(Bytes(record_, offset_, block)));
  }

  // Notes `setting` as damaged unless a setting before it is.
  void Damaged(std::string_view setting, std::string found) {
    if (!damage_) damage_ = FormatError{table_, row_, std::string(setting), std::move(found)};
  }
  void DamagedByte(std::string_view setting, RecordBlock block) {
    Damaged(setting, std::string(Bytes(record_, offset_, block)));
  }

 private:
  RecordView record_;
  size_t offset_;
  int table_;
  int row_;
  std::optional<FormatError>& damage_;
};

// `byte` as the setting of the enum `E` whose values are the stored bytes, when it is one of
// `allowed`.
template <typename E>
std::optional<E> OneOf(char byte, std::initializer_list<E> allowed) {
  for (const E value : allowed) {
    if (static_cast<char>(value) == byte) return value;
  }
  return std::nullopt;
}

template <typename E>
void ReadChoice(RowReader& reader, RecordBlock block, std::string_view setting, E& into,
                std::initializer_list<E> allowed) {
  if (const std::optional<E> value = OneOf(reader.Byte(block), allowed)) {
    into = *value;
  } else {
    reader.DamagedByte(setting, block);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

RowFormat DecodeRow(RecordView record, int table, int row, int16_t type,
                    std::optional<FormatError>& damage) {
  RowReader reader(record, table, row, damage);
  RowFormat format;
  const bool group = table == kGroupIdTable;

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
  if (IsDigit(pivot[0]) && IsDigit(pivot[1])) {
    format.pivot_year = (pivot[0] - '0') * 10 + (pivot[1] - '0');
  } else if (pivot != "  ") {
    reader.DamagedByte("pivot year", fl::kPivotYear);
  }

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
  return format;
}

void Put(ParameterRecord& record, size_t row_offset, RecordBlock block, std::string_view text) {
  const size_t n = std::min(block.size, text.size());
  std::copy_n(text.data(), n, record.begin() + static_cast<std::ptrdiff_t>(row_offset + block.offset));
}

void PutByte(ParameterRecord& record, size_t row_offset, RecordBlock block, char byte) {
  record[row_offset + block.offset] = byte;
}

// Writes the format of `row` over the blanks of its slot.
void EncodeRow(const TableRow& row, int table, int n, ParameterRecord& record) {
  const RowFormat format = StoredFormat(row, table);
  const size_t at = fl::RowFormatOffset(table, n);
  PutByte(record, at, fl::kCut, static_cast<char>(format.cut));
  Put(record, at, fl::kCutText, format.cut_text);
  Put(record, at, fl::kEndsAt, format.ends_at);
  PutByte(record, at, fl::kDecimalMark, static_cast<char>(format.decimal));
  if (format.implied_decimals > 0) {
    PutByte(record, at, fl::kImpliedDecimals, static_cast<char>('0' + format.implied_decimals));
  }
  PutByte(record, at, fl::kSignLetters, static_cast<char>(format.signs));
  PutByte(record, at, fl::kDateOrder, static_cast<char>(format.date));
  if (format.pivot_year != kDefaultPivotYear) {
    const char digits[2] = {static_cast<char>('0' + format.pivot_year / 10),
                            static_cast<char>('0' + format.pivot_year % 10)};
    Put(record, at, fl::kPivotYear, std::string_view(digits, 2));
  }
  PutByte(record, at, fl::kCase, static_cast<char>(format.group_case));
  PutByte(record, at, fl::kFill, static_cast<char>(format.fill));
  if (format.cut_short_on_purpose) PutByte(record, at, fl::kCutShort, 'Y');
}

// Bytes as ASCII: printable ones as they are, others as \xNN.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      out += escaped;
    }
  }
  return out;
}

std::string RowName(const FormatError& error) {
  return (error.table == kGroupIdTable ? "group row " : "field row ") + std::to_string(error.row);
}

}  // namespace

RowFormat StoredFormat(const TableRow& row, int table) {
  RowFormat format = row.format;
  const auto stored_text = [](std::string& text, size_t width) {
    if (text.size() > width) text.resize(width);
    text.resize(TrimTrailingSpaces(text).size());
  };
  if (format.cut == CutMethod::kDelimited || format.cut == CutMethod::kPattern) {
    stored_text(format.cut_text, fl::kCutText.size);
  } else {
    format.cut_text.clear();
  }
  stored_text(format.ends_at, fl::kEndsAt.size);
  format.implied_decimals = std::clamp(format.implied_decimals, 0, 9);
  if (!row.IsDate()) format.date = DateOrder::kNone;
  format.pivot_year = std::clamp(format.pivot_year, 0, 99);
  if (table == kGroupIdTable) {
    format.fill = FillRule::kAsOption;
  } else {
    format.group_case = GroupCase::kUpper;
  }
  return format;
}

bool HasFormatMark(RecordView record) {
  return std::string_view(record.data(), fl::kMark.size()) == fl::kMark;
}

void DecodeFormatRecord(RecordView record, ConversionSettings& settings) {
  settings.damaged_format.reset();
  for (ExtractTable& table : settings.tables) {
    for (TableRow& row : table.rows) row.format = RowFormat{};
  }
  if (!HasFormatMark(record)) return;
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
  if (!HasStoredFormats(settings)) return record;
  std::copy(fl::kMark.begin(), fl::kMark.end(), record.begin());
  for (const int table : {kGroupIdTable, kFieldTable}) {
    const ExtractTable& rows = settings.tables[static_cast<size_t>(table)];
    for (int n = 1; n <= kRowsInUse[static_cast<size_t>(table)]; ++n) {
      EncodeRow(rows.Row(n), table, n, record);
    }
  }
  return record;
}

bool HasStoredFormats(const ConversionSettings& settings) {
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
  if (error.reason.empty()) return text + "in the parameter file is blank";
  return text + "\"" + Printable(error.reason) + "\" in the parameter file is no setting";
}

std::string DescribeFormatError(const FormatError& error) {
  return RowName(error) + " " + error.setting + ": " + Printable(error.reason);
}

}  // namespace colsift
