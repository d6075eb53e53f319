/*
 * Goes through a whole report as a conversion would, writing no rows, and counts what becomes of
 * each line. CheckReport turns every raw line into its seen form, has the inspector classify that,
 * and hands data lines to SuspectReason, which looks for values likely to come out wrong. The
 * CheckSummary it fills then goes to CheckReportLines, which makes display text of it and needs
 * the same settings, since the labels of the counts come from them.
 */
#include "convert/conversion_check.h"


#include "convert/line_inspector.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift {
namespace {

// Columns count from 1, and those outside the line are blank, so a range that touches either end
// of the line never looks cut there. The unsigned compare keeps bytes from 0x80 up from turning
// negative and passing for blanks.
bool IsBlankColumn(std::string_view line, int column) {
  if (column < 1 || static_cast<size_t>(column) > line.size()) return true;
  return static_cast<unsigned char>(line[static_cast<size_t>(column - 1)]) <= ' ';
}

bool HasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

bool HasLetter(std::string_view text) {
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

std::string FieldName(int row, int16_t type) {
  const char* letter = type == kTypeCharacter ? " (C)" : type == kTypeNumeric ? " (N)" : "";
  return "field " + std::to_string(row) + letter;
}

// Right-aligns `number` in `width` columns.
std::string Aligned(uint64_t number, int width) {
  std::string text = std::to_string(number);
  // A number wider than the column stays whole; without this test the unsigned subtraction would
  // wrap to a huge count.
  if (text.size() < static_cast<size_t>(width)) {
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

// Gives the first reason found, in row order, or an empty string; later rows aren't looked at once
// one has matched. Within a row the value is tested before its edges.
std::string SuspectReason(const ConversionSettings& settings, std::string_view seen) {
  for (int row = 1; row <= kFieldRowsRead; ++row) {
    const TableRow& field = settings.FieldTable().Row(row);
    if (field.start < 1 || field.length < 1) continue;
    // The range may begin past the end of a short line, where substr would throw, so such a value
    // is taken as empty.
    const size_t offset = static_cast<size_t>(field.start - 1);
    const std::string_view value =
        offset >= seen.size() ? std::string_view{}
                              : TrimSpaces(seen.substr(offset, static_cast<size_t>(field.length)));
    const std::string name = FieldName(row, field.type);
    if (field.type == kTypeNumeric) {
      // An empty value passes. "N/A" is reported here, "12A" only by the letter test below.
      if (!value.empty() && !HasDigit(value)) return name + " holds no digit";
      if (HasLetter(value)) return name + " holds letters";
    } else if (field.type == kTypeCharacter) {
      if (value.find('"') != std::string_view::npos && !settings.options.quote_doubling) {
        return name + " holds a double quote";
      }
      if (value.find(',') != std::string_view::npos) return name + " holds a comma";
    } else if (value.find(',') != std::string_view::npos) {
      return name + " holds a comma that splits the row";
    }
    // A word that runs across either edge of the range is cut.
    const int first = field.start;
    // With Start 10 and Length 5 the range is 10 to 14, so columns 9 and 10, then 14 and 15, are
    // compared. Both of a pair must be filled: a blank on either side means the word ends at the
    // edge.
    const int last = field.start + field.length - 1;
    if (!IsBlankColumn(seen, first - 1) && !IsBlankColumn(seen, first)) {
      return name + " may be cut short: column " + std::to_string(first - 1) + " is not blank";
    }
    if (!IsBlankColumn(seen, last + 1) && !IsBlankColumn(seen, last)) {
      return name + " may be cut short: column " + std::to_string(last + 1) + " is not blank";
    }
  }
  return {};
}

CheckSummary CheckReport(const ConversionSettings& settings, platform::ReportReader& report,
                         const std::function<void(uint64_t)>& progress) {
  CheckSummary summary;
  LineInspector inspector(settings);
  GroupValues values;
  std::string raw;
  report.Rewind();
  while (report.NextLine(raw)) {
    const uint64_t number = ++summary.lines_read;
    if (progress && number % 65536 == 0) progress(number);
    const std::string seen = inspector.SeenLine(raw);
    const LineClass line = inspector.Classify(seen);
    switch (line.kind) {
      case LineKind::kBlank:
        ++summary.blank;
        break;
      case LineKind::kExcluded:
        ++summary.excluded;
        // Phrases are numbered from 1; a line excluded without such a number counts only in the
        // total.
        if (line.phrase >= 1) ++summary.by_phrase.at(static_cast<size_t>(line.phrase - 1));
        break;
      case LineKind::kTrigger:
        ++summary.triggers;
        // One line can trigger several rows, so these counts may add up to more than `triggers`.
        for (int row = 1; row <= 10; ++row) {
          if (line.Triggers(row)) ++summary.by_group_row.at(static_cast<size_t>(row - 1));
        }
        // The values aren't read here; the cut is made to learn whether it fails, as that ends the
        // check at this line. Other errors go on to the caller.
        try {
          inspector.TakeGroupValues(seen, values);
        } catch (const RunError& error) {
          if (error.ErrorNumber() != err::kIllegalFunctionCall) throw;
          summary.stopped_at_line = number;
          // Finds the first triggered row whose range is invalid. Length 0 is allowed for a group,
          // unlike for a field.
          for (int row = 1; row <= 10 && summary.stopped_group_row == 0; ++row) {
            const TableRow& group = settings.GroupIdTable().Row(row);
            if (line.Triggers(row) && (group.start < 1 || group.length < 0)) {
              summary.stopped_group_row = row;
            }
          }
          // The counts cover the lines up to and including this one.
          return summary;
        }
        break;
      case LineKind::kData:
        if (!inspector.WritesFields()) {
          ++summary.skipped;
          break;
        }
        ++summary.written;
        if (std::string reason = SuspectReason(settings, seen); !reason.empty()) {
          // Only the first suspects are kept, which bounds the memory; `suspect_count` goes on
          // counting the rest.
          if (summary.suspects.size() < CheckSummary::kMostSuspects) {
            summary.suspects.push_back({number, std::move(reason)});
          }
          ++summary.suspect_count;
        }
        break;
    }
  }
  return summary;
}

std::vector<std::string> CheckReportLines(const ConversionSettings& settings,
                                          const CheckSummary& summary) {
  std::vector<std::string> lines;
  // Labels are padded to 34 characters so that the numbers line up. A phrase row just fits: 8
  // spaces, 2 more, a 2-digit number, ". " and 20 characters of text make 34.
  const auto count_line = [&lines](const std::string& label, uint64_t number) {
    std::string line = "        " + label;
    if (line.size() < 34) line.append(34 - line.size(), ' ');
    lines.push_back(line + Aligned(number, 12));
  };
  lines.push_back("     Check of the conversion:");
  lines.push_back(" ");
  count_line("Lines read", summary.lines_read);
  count_line("Blank", summary.blank);
  count_line("Excluded", summary.excluded);
  for (int k = 1; k <= kPhraseCount; ++k) {
    const std::string_view phrase = TrimSpaces(settings.exclusions.Phrase(k));
    // Empty phrases are left out, but the others keep their own numbers.
    if (phrase.empty()) continue;
    count_line("  " + Aligned(static_cast<uint64_t>(k), 2) + ". " + std::string(phrase.substr(0, 20)),
               summary.by_phrase.at(static_cast<size_t>(k - 1)));
  }
  count_line("Group id lines", summary.triggers);
  for (int row = 1; row <= 10; ++row) {
    const std::string_view trigger = TrimSpaces(settings.GroupIdTable().Row(row).text);
    if (trigger.empty()) continue;
    count_line("  " + Aligned(static_cast<uint64_t>(row), 2) + ". " +
                   std::string(trigger.substr(0, 20)),
               summary.by_group_row.at(static_cast<size_t>(row - 1)));
  }
  count_line("Written", summary.written);
  count_line("Skipped (no field rows)", summary.skipped);
  lines.push_back(" ");
  // Lines count from 1, so 0 means that the check reached the end.
  if (summary.stopped_at_line != 0) {
    lines.push_back("     Line " + std::to_string(summary.stopped_at_line) + ": group row " +
                    std::to_string(summary.stopped_group_row) +
                    " can't be cut (Start below 1 or Length below 0);");
    lines.push_back("     the conversion stops there with error 5.");
    lines.push_back(" ");
  }
  lines.push_back("     Suspect Lines: " + std::to_string(summary.suspect_count) +
                  (summary.suspect_count > summary.suspects.size()
                       ? " (the first " + std::to_string(summary.suspects.size()) + " shown)"
                       : ""));
  if (!summary.suspects.empty()) lines.push_back(" ");
  for (const SuspectLine& suspect : summary.suspects) {
    lines.push_back("        Line " + Aligned(suspect.line, 8) + ": " + suspect.reason);
  }
  return lines;
}

}  // namespace colsift
