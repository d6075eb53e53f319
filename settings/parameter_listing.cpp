/*
 * Builds the readable listing of a parameter description as one string, with no output of its own.
 * FormatParameterListing appends the sections in a set order, and the helpers add to the same
 * string, with AddLine ending each line. The title, phrases, two tables and file names are written
 * for every description. The sections for records over lines, row formats and options add nothing
 * when unused, so a description without them keeps its fixed line count.
 */
#include "settings/parameter_listing.h"

#include <string>
#include <vector>

#include "settings/field_format.h"
#include "settings/format_record.h"
#include "settings/table_layout.h"

namespace colsift {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// One blank rather than an empty text, so a separator line in the listing is a blank followed by
// CR LF.
constexpr std::string_view kSeparator = " ";
constexpr std::string_view kTableIndent = "        ";
// The number and the phrase fill the two places in this order, so the value list passed to
// FormatFields must keep it.
constexpr std::string_view kExclusionFormat = "          ##.  \\                              \\";

// The one place where line ends are added; a line passed in must not bring its own.
void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += kLineEnd;
}

// Lists the rows in use by their numbers from 1, blank ones too, so the section's length does not
// depend on what the rows hold. A table number out of range throws from at().
void AddTableRows(std::string& out, const ConversionSettings& settings, int table) {
  const TableLayout& layout = LayoutOfTable(table);
  const ExtractTable& rows = settings.tables.at(static_cast<size_t>(table));
  for (int n = 1; n <= kRowsInUse.at(static_cast<size_t>(table)); ++n) {
    std::string line(kTableIndent);
    line += FormatTableRow(layout, n, rows.Row(n));
    AddLine(out, line);
  }
}

// What a row's format says beyond a row without one, settings apart by two blanks:
// `cut delimited ","  decimal ","  implied 2`. Texts are written as held.
std::string DescribeRowFormat(const RowFormat& format) {
  // Settings are collected first and joined at the end, so no branch needs to know whether another
  // one wrote before it. A setting at its default adds no part.
  std::vector<std::string> parts;
  const auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  switch (format.cut) {
    case CutMethod::kColumns: break;
    case CutMethod::kWords: parts.push_back("cut words"); break;
    case CutMethod::kDelimited: parts.push_back("cut delimited " + quoted(format.cut_text)); break;
    case CutMethod::kPattern: parts.push_back("cut pattern " + quoted(format.cut_text)); break;
  }
  if (!format.ends_at.empty()) parts.push_back("ends at " + quoted(format.ends_at));
  if (format.decimal == DecimalMark::kComma) parts.push_back("decimal \",\"");
  // Zero is the default and stays unlisted; 2 gives "implied 2".
  if (format.implied_decimals != 0) {
    parts.push_back("implied " + std::to_string(format.implied_decimals));
  }
  if (format.signs == SignLetters::kBank) parts.push_back("signs bank letters");
  if (format.signs == SignLetters::kLedger) parts.push_back("signs ledger letters");
  switch (format.date) {
    case DateOrder::kNone: break;
    case DateOrder::kYmd: parts.push_back("date YMD"); break;
    case DateOrder::kMdy: parts.push_back("date MDY"); break;
    case DateOrder::kDmy: parts.push_back("date DMY"); break;
  }
  // Written with two digits like the years it divides: 5 gives "pivot 05", 30 gives "pivot 30",
  // and the default 70 gives nothing. The test does not look at the date order.
  if (format.pivot_year != kDefaultPivotYear) {
    parts.push_back("pivot " + std::string(format.pivot_year < 10 ? "0" : "") +
                    std::to_string(format.pivot_year));
  }
  if (format.group_case == GroupCase::kAsPrinted) parts.push_back("case as printed");
  switch (format.fill) {
    case FillRule::kAsOption: break;
    case FillRule::kDownAlways: parts.push_back("fill down always"); break;
    case FillRule::kNever: parts.push_back("fill never"); break;
    case FillRule::kUpward: parts.push_back("fill up"); break;
  }
  if (format.cut_short_on_purpose) parts.push_back("cut short on purpose");
  switch (format.line_choice) {
    case LineChoice::kLine:
      if (format.record_line > 1) parts.push_back("line " + std::to_string(format.record_line));
      break;
    case LineChoice::kLast: parts.push_back("the last line"); break;
    case LineChoice::kJoinedFrom: {
      std::string joined = "lines " + std::to_string(format.record_line) + " to the last joined by ";
      switch (format.join) {
        case JoinKind::kBlank: joined += "a blank"; break;
        case JoinKind::kNothing: joined += "nothing"; break;
        case JoinKind::kLineFeed: joined += "a line feed"; break;
        case JoinKind::kText: joined += quoted(format.join_text); break;
      }
      parts.push_back(std::move(joined));
      break;
    }
  }
  std::string line;
  // No part is empty, so an empty line means that this is the first part, which gets no blanks
  // before it.
  for (const std::string& part : parts) line += (line.empty() ? "" : "  ") + part;
  return line;
}

// One line a row that has a format, the field table's rows first as the tables are listed;
// nothing at all when no row has one, so that a description without formats lists as always.
bool AnyRowFormat(const ConversionSettings& settings) {
  for (const int table : {kFieldTable, kGroupIdTable}) {
    const ExtractTable& rows = settings.tables.at(static_cast<size_t>(table));
    for (int n = 1; n <= kRowsInUse.at(static_cast<size_t>(table)); ++n) {
      // The same test on the same rows as in AddRowFormats; the two must stay alike, or the
      // heading could stand without rows or rows be left out.
      if (!StoredFormat(rows.Row(n), table).IsPlain()) return true;
    }
  }
  return false;
}

// Asks AnyRowFormat before writing anything, because the heading comes before the first row is
// looked at. A group row 2 that only keeps its case is listed as "Group 2: case as printed".
void AddRowFormats(std::string& out, const ConversionSettings& settings) {
  if (!AnyRowFormat(settings)) return;
  AddLine(out, "     Row Formats:");
  AddLine(out, kSeparator);
  // The order of this list, not the table numbers, puts the field rows first.
  for (const int table : {kFieldTable, kGroupIdTable}) {
    const ExtractTable& rows = settings.tables.at(static_cast<size_t>(table));
    for (int n = 1; n <= kRowsInUse.at(static_cast<size_t>(table)); ++n) {
      const RowFormat format = StoredFormat(rows.Row(n), table);
      if (format.IsPlain()) continue;
      AddLine(out, std::string(kTableIndent) + (table == kFieldTable ? "Field " : "Group ") +
                       std::to_string(n) + ": " + DescribeRowFormat(format));
    }
  }
  AddLine(out, kSeparator);
}

// How records lie over lines, when they span lines: what starts one, what continues it and
// its line limit; nothing for one line a record.
void AddRecordLines(std::string& out, const ConversionSettings& settings) {
  // The test and the texts below both use the form that StoredRecordLines returns, not the
  // settings as they stand.
  const RecordLines records = StoredRecordLines(settings.records);
  if (!records.IsOn()) return;
  const auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  AddLine(out, "     Records Over Lines:");
  AddLine(out, kSeparator);
  const std::string indent(kTableIndent);
  // An empty start text gets here only together with a continuation rule, since IsOn needs one of
  // the two.
  AddLine(out, indent + "Record start: " +
                   (records.start_text.empty() ? std::string("a data line that is no continuation")
                                               : "a line with " + quoted(records.start_text)));
  std::string continuation = indent + "Continuation: ";
  // The effective rule is used so that a start text without a rule is described by what it does:
  // kNone then becomes kNotStart and takes the default branch. A plain kNone can't arrive here,
  // because IsOn has already returned for it.
  switch (records.EffectiveContinuation()) {
    case ContinuationRule::kMarked:
      continuation += "a line with " + quoted(records.continuation_text);
      break;
    case ContinuationRule::kAfterWrapMark:
      continuation += "the line after one that ends with " + quoted(records.wrap_mark);
      break;
    default: continuation += "a data line that is no record start"; break;
  }
  AddLine(out, continuation);
  AddLine(out, indent + "Line limit: " + std::to_string(records.line_limit));
  AddLine(out, kSeparator);
}

}  // namespace

// Date and time come from the caller, so the text depends on the arguments alone and the clock is
// not read here.
std::string FormatParameterListing(const ConversionSettings& settings, std::string_view date,
                                   std::string_view time) {
  std::string out;
  std::string title = "              Parameter File For ";
  title += settings.parameter_file_name;
  title += " on ";
  title += date;
  title += " at ";
  title += time;
  AddLine(out, title);
  AddLine(out, kSeparator);

  AddLine(out, "     Exclusion Criteria:");
  AddLine(out, kSeparator);
  // All phrases are listed, blank ones too, which keeps the numbering and the line count the same
  // for every description.
  for (int k = 1; k <= kPhraseCount; ++k) {
    AddLine(out, FormatFields(kExclusionFormat, {FieldValue(long{k}),
                                                 FieldValue(settings.exclusions.Phrase(k))}));
  }
  AddLine(out, kSeparator);

  AddLine(out, "     Field Definitions:");
  AddLine(out, kSeparator);
  AddLine(out, "        Fld  Description  Start  Length  Type");
  AddTableRows(out, settings, kFieldTable);
  AddLine(out, kSeparator);

  AddLine(out, "     Group Id Table:");
  AddLine(out, kSeparator);
  AddLine(out, "        No.  Id Sequence Text       Start  Length  Type");
  AddTableRows(out, settings, kGroupIdTable);
  AddLine(out, kSeparator);

  // Each of these writes either nothing or a whole section with its own closing separator, so the
  // file names below follow a separator in every case.
  AddRecordLines(out, settings);
  AddRowFormats(out, settings);

  AddLine(out, " Input  Filename: " + settings.input_file_name);
  AddLine(out, " Output Filename: " + settings.output_file_name);
  AddLine(out, kSeparator);

  // Only a description that uses options gets their section, so a plain one lists as always.
  if (settings.options.Any()) {
    AddLine(out, "     Options:");
    AddLine(out, kSeparator);
    // Options are listed in the order of kOptionList; OptionFlag and the title are looked up by
    // the same index, so a title can't land on another option's flag.
    for (int i = 0; i < kOptionCount; ++i) {
      if (!OptionFlag(settings.options, i)) continue;
      std::string line(kTableIndent);
      line += kOptionList.at(static_cast<size_t>(i)).title;
      AddLine(out, line);
    }
    // The code page is a choice rather than an on/off flag, so the loop above does not reach it.
    // With kBytes there is no code page to name and no line is added.
    if (settings.options.code_page != CodePage::kBytes) {
      AddLine(out, std::string(kTableIndent) + "Code page of the report: " +
                       std::string(CodePageTitle(settings.options.code_page)));
    }
    AddLine(out, kSeparator);
  }
  return out;
}

}  // namespace colsift
