/*
 * Turns the counts and findings of a finished check into indented text lines, reading the settings
 * and the summary and changing neither. The settings supply the texts of the exclusion phrases and
 * group ids, the summary their counts by row number, so both must come from the same conversion.
 * Totals come first, then a stop of the conversion if there was one, then the suspects, then the
 * findings on whole fields. The helpers above the report function keep names short and numbers in
 * one column.
 */
#include "preview/check_text.h"

#include "convert/conversion_plan.h"
#include "text/line_columns.h"
#include "editors/stored_text.h"
#include "screen/display_cells.h"

namespace colsift {
namespace {

// Right-aligns `number` in `width` columns.
std::string Aligned(uint64_t number, int width) {
  std::string text = std::to_string(number);
  if (text.size() < static_cast<size_t>(width)) {
    // Pads on the left only: 7 in 2 columns gives " 7". A number wider than `width` is kept whole
    // and pushes the line out instead of losing digits.
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
  return text;
}

// A phrase or group id text as the check names it: at most 20 columns of it, decoded with a
// code page.
std::string NamedText(std::string_view stored, CodePage page) {
  constexpr size_t kShownColumns = 20;
  // As bytes, one byte is one column, so the first 20 bytes are the name.
  if (page == CodePage::kBytes) return std::string(stored.substr(0, kShownColumns));
  const std::string text = StoredTextAsUtf8(stored, page);
  LineColumns columns;
  columns.Measure(text);
  // Cut turns the 20 columns into a length in bytes: 20 letters of two bytes each keep 40 bytes.
  // Measure has to run on the decoded text first.
  return text.substr(0, columns.Cut(0, kShownColumns).length);
}

}  // namespace

std::vector<std::string> CheckReportLines(const ConversionSettings& settings,
                                          const CheckSummary& summary) {
  std::vector<std::string> lines;
  const CodePage page = settings.options.code_page;
  const auto count_line = [&lines, page](const std::string& label, uint64_t number) {
    std::string line = "        " + label;
    // With a code page the lines are UTF-8: the numbers line up by columns, not bytes.
    const size_t columns = page == CodePage::kBytes ? line.size() : DisplayCells(line).size();
    // Labels are filled up to column 34 and the number takes the next 12. "Blank" with its indent
    // is 13 columns, so 21 blanks follow. The longest phrase name fits exactly: 8 of indent, 6 for
    // its number, 20 of text.
    if (columns < 34) line.append(34 - columns, ' ');
    lines.push_back(line + Aligned(number, 12));
  };
  lines.push_back("     Check of the conversion:");
  lines.push_back(" ");
  if (settings.options.code_page != CodePage::kBytes) {
    lines.push_back("        Code page                 " +
                    std::string(CodePageTitle(settings.options.code_page)));
  }
  count_line("Lines read", summary.lines_read);
  count_line("Blank", summary.blank);
  count_line("Excluded", summary.excluded);
  for (int k = 1; k <= kPhraseCount; ++k) {
    const std::string_view phrase = TrimSpaces(settings.exclusions.Phrase(k));
    // An empty row is left out but the others keep their numbers: with phrases 1 and 3 set, the
    // list shows 1 and 3.
    if (phrase.empty()) continue;
    count_line("  " + Aligned(static_cast<uint64_t>(k), 2) + ". " + NamedText(phrase, page),
               summary.by_phrase.at(static_cast<size_t>(k - 1)));
  }
  count_line("Group id lines", summary.triggers);
  for (int row = 1; row <= kGroupRows; ++row) {
    const std::string_view trigger = TrimSpaces(settings.GroupIdTable().Row(row).text);
    if (trigger.empty()) continue;
    // A group id line counts for each row it triggers, so these counts can add up to more than the
    // total above them.
    count_line("  " + Aligned(static_cast<uint64_t>(row), 2) + ". " + NamedText(trigger, page),
               summary.by_group_row.at(static_cast<size_t>(row - 1)));
  }
  count_line("Written", summary.written);
  count_line("Skipped (no field rows)", summary.skipped);
  if (settings.options.code_page != CodePage::kBytes) {
    // Counts lines, not bytes: a line with several bad bytes adds one.
    count_line("Bad bytes (U+FFFD)", summary.replaced);
  }
  if (summary.records_on) {
    // Written and skipped count records; then what the record rules did with the lines.
    count_line("Lines in records", summary.record_lines);
    count_line("Records at the line limit", summary.records_cut);
    // The sum of the three indented counts below it.
    count_line("Dropped by record rules",
               summary.neither_lines + summary.before_start + summary.beyond_limit);
    count_line("  not start or continued", summary.neither_lines);
    count_line("  continuing no record", summary.before_start);
    count_line("  past the line limit", summary.beyond_limit);
  }
  lines.push_back(" ");
  if (summary.stopped_at_line != 0) {
    lines.push_back("     Line " + std::to_string(summary.stopped_at_line) + ": group row " +
                    std::to_string(summary.stopped_group_row) +
                    " can't be cut (Start below 1 or Length below 0);");
    lines.push_back("     the conversion stops there with error 5.");
    lines.push_back(" ");
  }
  // The count goes on after the list of suspects is full; the note appears only when some were
  // counted but not kept.
  lines.push_back(std::string(summary.records_on ? "     Suspect Records: " : "     Suspect Lines: ") +
                  std::to_string(summary.suspect_count) +
                  (summary.suspect_count > summary.suspects.size()
                       ? " (the first " + std::to_string(summary.suspects.size()) + " shown)"
                       : ""));
  if (!summary.suspects.empty()) lines.push_back(" ");
  // One finding a line, the others of the same report line under the first, and what would
  // settle a finding below it.
  // A suspect record names its number (as wide as a line's label) and lists its lines under
  // its findings.
  for (const SuspectLine& suspect : summary.suspects) {
    // A suspect with record number 0 is named by its line, even when records are on. Both labels
    // come to 23 columns as long as their numbers fit.
    std::string label = suspect.record != 0 ? "        Record " + Aligned(suspect.record, 6) + ": "
                                            : "        Line " + Aligned(suspect.line, 8) + ": ";
    for (const SuspectFinding& finding : suspect.findings) {
      lines.push_back(label + finding.text);
      // Blanks of the same width replace the label after its first use, so what follows lines up
      // under the first finding.
      label.assign(label.size(), ' ');
      if (!finding.hint.empty()) lines.push_back(label + "  try: " + finding.hint);
    }
    for (const RecordLineText& line : suspect.lines) {
      lines.push_back(label + "line " + std::to_string(line.line) + ": " + line.text);
    }
    if (suspect.lines_not_listed != 0) {
      lines.push_back(label + "(" + std::to_string(suspect.lines_not_listed) + " lines more)");
    }
  }
  // These concern a field over all written lines, so they name no line and are not part of the
  // suspect count above.
  if (!summary.field_findings.empty()) {
    lines.push_back(" ");
    lines.push_back("     Suspect Fields: " + std::to_string(summary.field_findings.size()));
    lines.push_back(" ");
    for (const SuspectFinding& finding : summary.field_findings) {
      lines.push_back("        " + finding.text);
      if (!finding.hint.empty()) lines.push_back("          try: " + finding.hint);
    }
  }
  return lines;
}

}  // namespace colsift
