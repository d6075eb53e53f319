/*
 * Composes the readable listing of the settings as one string in memory. FormatParameterListing
 * adds the title, the phrases, both tables, the file names and, if needed, the options, with
 * AddLine ending each line. Phrases and table rows go through format texts that cut or fill them,
 * while the title and the file names keep their full length.
 */
#include "settings/parameter_listing.h"

#include "settings/field_format.h"
#include "settings/table_layout.h"

namespace colsift {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSeparator = " ";
constexpr std::string_view kTableIndent = "        ";
// The text field is 32 positions wide with both backslashes, the same as kPhraseWidth; a narrower
// one would cut phrases.
constexpr std::string_view kExclusionFormat = "          ##.  \\                              \\";

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += kLineEnd;
}

void AddTableRows(std::string& out, const ConversionSettings& settings, int table) {
  const TableLayout& layout = LayoutOfTable(table);
  const ExtractTable& rows = settings.tables.at(static_cast<size_t>(table));
  // The group id table prints 10 of its 20 slots, the field table all 20.
  for (int n = 1; n <= kRowsInUse.at(static_cast<size_t>(table)); ++n) {
    std::string line(kTableIndent);
    line += FormatTableRow(layout, n, rows.Row(n));
    AddLine(out, line);
  }
}

}  // namespace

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

  AddLine(out, " Input  Filename: " + settings.input_file_name);
  AddLine(out, " Output Filename: " + settings.output_file_name);
  // This separator ends a plain listing. Its kListingLines are 2 for the title, 15 for the
  // phrases, 24 for the fields, 14 for the group ids and 3 for the names.
  AddLine(out, kSeparator);

  // Only a description that uses options gets their section, so a plain one lists as always.
  if (settings.options.Any()) {
    AddLine(out, "     Options:");
    AddLine(out, kSeparator);
    for (int i = 0; i < kOptionCount; ++i) {
      if (!OptionFlag(settings.options, i)) continue;
      std::string line(kTableIndent);
      line += kOptionList.at(static_cast<size_t>(i)).title;
      AddLine(out, line);
    }
    // The code page isn't in kOptionList, so the loop above can't print it. When no switch is on,
    // this is the only line between the separators.
    if (settings.options.code_page != CodePage::kBytes) {
      AddLine(out, std::string(kTableIndent) + "Code page of the report: " +
                       std::string(CodePageTitle(settings.options.code_page)));
    }
    AddLine(out, kSeparator);
  }
  return out;
}

}  // namespace colsift
