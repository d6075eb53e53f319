#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"
#include "settings/parameter_record.h"

namespace colsift {

// The second 1600-byte record of a parameter file (file offsets 1600 to 3199): the format of
// every row of both tables. It is Colsift's only when it starts with its mark; any other bytes
// there belong to someone else and are never read. A blank byte means "as a row without a
// format", so a record of blanks holds no format at all.
namespace format_layout {

inline constexpr std::string_view kMark = "COLSIFT2";
inline constexpr RecordBlock kMarkBlock{0, kMark.size()};
// How records lie over lines (RecordLines), at offsets within record 2. A blank line limit
// is the default; a continuation text or wrap mark is read only with the rule that uses it.
inline constexpr RecordBlock kRecordLines{kMarkBlock.End(), 84};
inline constexpr RecordBlock kStartText{kRecordLines.offset, kRecordTextWidth};
inline constexpr RecordBlock kContinuationRule{kStartText.End(), 1};
inline constexpr RecordBlock kContinuationText{kContinuationRule.End(), kRecordTextWidth};
inline constexpr RecordBlock kWrapMark{kContinuationText.End(), kWrapMarkWidth};
inline constexpr RecordBlock kLineLimit{kWrapMark.End(), 4};  // digits, right-aligned
inline constexpr RecordBlock kRecordLinesSpare{kLineLimit.End(), 11};  // written blank, not read
static_assert(kRecordLinesSpare.End() == kRecordLines.End());
inline constexpr RecordBlock kSpare{kRecordLines.End(), 8};  // written blank, not read

// One row's format, offsets within it.
inline constexpr RecordBlock kCut{0, 1};
inline constexpr RecordBlock kCutText{kCut.End(), kCutTextWidth};
inline constexpr RecordBlock kEndsAt{kCutText.End(), 4};
inline constexpr RecordBlock kDecimalMark{kEndsAt.End(), 1};
inline constexpr RecordBlock kImpliedDecimals{kDecimalMark.End(), 1};
inline constexpr RecordBlock kSignLetters{kImpliedDecimals.End(), 1};
inline constexpr RecordBlock kDateOrder{kSignLetters.End(), 1};
inline constexpr RecordBlock kPivotYear{kDateOrder.End(), 2};
inline constexpr RecordBlock kCase{kPivotYear.End(), 1};  // group rows
inline constexpr RecordBlock kFill{kCase.End(), 1};       // field rows
inline constexpr RecordBlock kCutShort{kFill.End(), 1};
inline constexpr size_t kRowFormatSize = kCutShort.End();
// A field row's format is followed by how its value is taken from a record's lines: which
// line (' ' line 1, '2'-'9' that line, 'L' the last, 'A'-'I' lines 1-9 to the last joined),
// what joins them (JoinKind's byte) and the join text. A join text that ends in a blank is
// stored with its length '1'-'4' in place of 'T', as trailing blanks are otherwise none.
inline constexpr RecordBlock kFieldRecordLines{kRowFormatSize, 6};
inline constexpr RecordBlock kLineChoice{kFieldRecordLines.offset, 1};
inline constexpr RecordBlock kJoin{kLineChoice.End(), 1};
inline constexpr RecordBlock kJoinText{kJoin.End(), kJoinTextWidth};
static_assert(kJoinText.End() == kFieldRecordLines.End());
inline constexpr size_t kFieldSlotSize = kFieldRecordLines.End();

inline constexpr RecordBlock kGroupFormats{kSpare.End(), kGroupRows * kRowFormatSize};
inline constexpr RecordBlock kFieldFormats{kGroupFormats.End(), kFieldRows * kFieldSlotSize};

static_assert(kContinuationRule.offset == 40 && kContinuationText.offset == 41 &&
              kWrapMark.offset == 73 && kLineLimit.offset == 77 && kRecordLinesSpare.offset == 81);
static_assert(kRecordLines.offset == 8 && kSpare.offset == 92 && kGroupFormats.offset == 100 &&
              kFieldFormats.offset == 560);
static_assert(kEndsAt.offset == 33 && kDecimalMark.offset == 37 && kPivotYear.offset == 41 &&
              kCase.offset == 43 && kFill.offset == 44 && kRowFormatSize == 46);
static_assert(kFieldFormats.End() == kRecordSize, "the blocks must fill the record exactly");

// Offset of the format of `row` (1-based) of `table` (kGroupIdTable or kFieldTable).
constexpr size_t RowFormatOffset(int table, int row) {
  return table == kGroupIdTable
             ? kGroupFormats.offset + static_cast<size_t>(row - 1) * kRowFormatSize
             : kFieldFormats.offset + static_cast<size_t>(row - 1) * kFieldSlotSize;
}
static_assert(RowFormatOffset(kGroupIdTable, 10) == 514 && RowFormatOffset(kFieldTable, 20) == 1548);

}  // namespace format_layout

// FormatError::table of a setting of how records lie over lines, which belongs to no row
// (FormatError::row 0): named "records".
inline constexpr int kRecordsTable = -1;

// Whether `record` is a record 2 of Colsift's: it starts with the mark.
bool HasFormatMark(RecordView record);

// Sets how records lie over lines (ConversionSettings::records), the format of every row and
// the damaged format from `record` (record 2 of the file), after the first record has been
// decoded into `settings` (a date order needs a row of type C). A record without the mark
// gives one line a record and every row no format. A byte that is no setting leaves that
// setting as without a format, the rest as read, and names the first such setting (the
// records' settings first, then group id table rows, then field rows; in a row, by offset) in
// ConversionSettings::damaged_format with the bytes found. A setting that contradicts another
// (a rule whose text, mark or start text is blank; a line limit below 2) is damaged so too.
// Texts are kept as stored, in the report's code page, without trailing blanks. Rows 11 to 20
// of the group id table have no room in the record and get no format.
void DecodeFormatRecord(RecordView record, ConversionSettings& settings);

// The format of `row` of `table` as record 2 keeps it: without the settings that mean nothing
// for the row (the date order of a row whose type is not C, the case of a field row, the fill
// of a group row, the text of a cut by columns or words), texts cut to their slots and
// without trailing blanks, numbers brought within their ranges.
RowFormat StoredFormat(const TableRow& row, int table);

// How records lie over lines as record 2 keeps them: the texts cut to their slots without
// trailing blanks, a continuation text or wrap mark only with the rule that uses it, a rule
// whose text, mark or start text is missing dropped, the line limit within 2 to 9999.
RecordLines StoredRecordLines(const RecordLines& records);

// Whether the records' settings or some row the record has room for has a format that the
// record would hold.
bool HasStoredFormats(const ConversionSettings& settings);

// Record 2 of `settings`: the mark, StoredRecordLines and each row's StoredFormat over
// blanks, or all blanks when HasStoredFormats is false.
ParameterRecord EncodeFormatRecord(const ConversionSettings& settings);

// "field row 3: the date order \"X\" in the parameter file is no setting", or for a blank
// delimiter or pattern "group row 2: the pattern in the parameter file is blank", for a
// setting of kRecordsTable "records: the line limit \"   1\" ...": a damaged
// format as ConversionSettings::damaged_format names it, in plain ASCII (other bytes as \xNN).
std::string DescribeDamagedFormat(const FormatError& error);

// "field row 3 pattern: missing )" or "records start text: missing )": a format that can't be used, with what is wrong with it.
std::string DescribeFormatError(const FormatError& error);

}  // namespace colsift
