#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "settings/conversion_options.h"
#include "settings/row_format.h"

namespace colsift {

// FieldType codes of TableRow::type. Any other stored value behaves like kNone.
inline constexpr int16_t kTypeNone = 0;
inline constexpr int16_t kTypeCharacter = 1;  // "C": written in double quotes
inline constexpr int16_t kTypeNumeric = 2;    // "N": reduced by NumericOnly

struct TableRow {
  TableRow() = default;
  TableRow(std::string row_text, int16_t row_start, int16_t row_length,
           int16_t row_type = kTypeNone, RowFormat row_format = {})
      : text(std::move(row_text)),
        start(row_start),
        length(row_length),
        type(row_type),
        format(std::move(row_format)) {}

  std::string text;    // trigger sequence (group id table) or description (field table)
  int16_t start = 0;   // 1-based column of the first character to cut
  int16_t length = 0;  // number of characters to cut
  int16_t type = kTypeNone;
  // Kept in the second record of the parameter file; moves with the row.
  RowFormat format;

  // Type "D": stored as "C" in the first record, with the date order in the second, so that a
  // reader of the first record alone takes the value as text.
  bool IsDate() const { return type == kTypeCharacter && format.date != DateOrder::kNone; }
  bool operator==(const TableRow&) const = default;
};

inline constexpr int kTableSlots = 20;
inline constexpr int kGroupIdTable = 0;
inline constexpr int kFieldTable = 1;
// Rows that the editor shows, the listing prints and the conversion reads, by table.
inline constexpr int kGroupRows = 10;
inline constexpr int kFieldRows = 20;
inline constexpr std::array<int, 2> kRowsInUse = {kGroupRows, kFieldRows};
// Widths of the Text of a row, by table.
inline constexpr std::array<int, 2> kTextWidth = {22, 12};

struct ExtractTable {
  std::array<TableRow, kTableSlots> rows;  // rows[0] is table row 1

  TableRow& Row(int n) { return rows.at(static_cast<size_t>(n - 1)); }
  const TableRow& Row(int n) const { return rows.at(static_cast<size_t>(n - 1)); }
  bool operator==(const ExtractTable&) const = default;
};

inline constexpr int kPhraseCount = 12;
inline constexpr int kPhraseWidth = 32;

struct ExclusionList {
  std::array<std::string, kPhraseCount> phrases;  // phrases[0] is phrase 1

  std::string& Phrase(int k) { return phrases.at(static_cast<size_t>(k - 1)); }
  const std::string& Phrase(int k) const { return phrases.at(static_cast<size_t>(k - 1)); }
  bool operator==(const ExclusionList&) const = default;
};

// The complete description of how one kind of report is read. One instance per run.
struct ConversionSettings {
  ExclusionList exclusions;
  std::array<ExtractTable, 2> tables;  // kGroupIdTable, kFieldTable
  std::string input_file_name;
  std::string output_file_name;
  ConversionOptions options;
  std::string parameter_file_name;  // not part of the record
  // A value of the parameter file's second record that is no setting, found when it was
  // loaded: the description is refused, as for a text that is no pattern, until it is mended.
  std::optional<FormatError> damaged_format;
  // How a record lies over lines; kept in the parameter file's second record beside the formats.
  RecordLines records;

  ExtractTable& GroupIdTable() { return tables[kGroupIdTable]; }
  const ExtractTable& GroupIdTable() const { return tables[kGroupIdTable]; }
  ExtractTable& FieldTable() { return tables[kFieldTable]; }
  const ExtractTable& FieldTable() const { return tables[kFieldTable]; }
  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace colsift
