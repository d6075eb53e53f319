/*
 * Turns a sample of a report into proposed conversion settings, with a reason and a confidence for
 * each choice, and then tries them out on that same sample. The finders share one vector of lines
 * and pass their results on through each line's role, so they run in a fixed order: groups, page
 * headings, columns, then exclusions. Their results are copied into the tables and options of the
 * settings, and what finds no room goes to a list of things left out. Last, the conversion runs
 * over the sample bytes while an observer compares its decision on each line with the role that
 * the finders gave it.
 */
#include "propose/proposal.h"

#include <algorithm>
#include <string>

#include "convert/conversion_plan.h"
#include "engine/line_observer.h"
#include "patterns/line_patterns.h"
#include "propose/column_finder.h"
#include "propose/exclusion_finder.h"
#include "propose/group_finder.h"
#include "propose/report_lines.h"
#include "propose/report_text.h"

namespace colsift::propose {
namespace {

using Kind = ProposedItem::Kind;

// Reads the sample from memory, as the conversion reads a report.
class SampleSource : public ByteSource {
 public:
  explicit SampleSource(const std::string& bytes) : bytes_(bytes) {}
  // Hands out the next part of the bytes, at most `capacity` of them. At the end the difference is
  // 0, so nothing is copied and 0 is returned.
  size_t Read(char* buffer, size_t capacity) override {
    const size_t n = std::min(capacity, bytes_.size() - position_);
    std::copy_n(bytes_.data() + position_, n, buffer);
    position_ += n;
    return n;
  }

 private:
  // Not a copy: the sample must outlive the source.
  const std::string& bytes_;
  size_t position_ = 0;
};

// Counts what the conversion with the proposal does with each line of the sample.
class CheckObserver : public LineObserver {
 public:
  // Adds its counts straight to `check`, so both arguments must outlive the observer.
  CheckObserver(const std::vector<ReportLine>& lines, ProposalCheck& check)
      : lines_(lines), check_(check) {}
  void Observe(const LineDecision& line) override {
    ++check_.lines;
    switch (line.kind) {
      case LineKind::kBlank: ++check_.blank; break;
      case LineKind::kExcluded: ++check_.excluded; break;
      case LineKind::kTrigger: ++check_.group_lines; break;
      case LineKind::kData: break;
    }
    // A bool adds 1 or 0, here and in the sums below.
    check_.written += line.wrote;
    const size_t n = static_cast<size_t>(line.number) - 1;
    const bool data = n < lines_.size() && lines_[n].role == LineRole::kData;
    check_.data_lines += data;
    // The two ways to disagree: a data line that the settings lose, and any other line that they
    // let through.
    check_.data_not_written += data && !line.wrote;
    check_.other_written += !data && line.wrote;
  }

 private:
  const std::vector<ReportLine>& lines_;
  ProposalCheck& check_;
};

// Turns a 0-based range with an end one past the last cell into the 1-based text shown to the
// user. Only the begin needs 1 added: cells 4 up to 9 read "columns 5-9".
std::string Columns(size_t begin, size_t end) {
  return "columns " + std::to_string(begin + 1) + "-" + std::to_string(end);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Switches an option on through a pointer to its member and lists it with its reason. An option
// that is already on is left alone, so none is listed twice and the first reason given stays.
void AddOption(Proposal& proposal, bool ConversionOptions::*flag, const std::string& name,
               const std::string& reason, int confidence) {
  if (proposal.settings.options.*flag) return;
  proposal.settings.options.*flag = true;
  proposal.items.push_back({Kind::kOption, 0, "option --" + name, reason, confidence});
}

// Fills the fields, and the options their values call for.
void TakeColumns(Proposal& proposal, const ColumnLayout& layout) {
  ExtractTable& fields = proposal.settings.FieldTable();
  size_t number = 0;
  for (const ProposedColumn& column : layout.columns) {
    // With the table full `number` no longer grows, so every later column ends up here as well.
    if (number == static_cast<size_t>(kFieldRows)) {
      proposal.left_out.push_back("field " + Columns(column.begin, column.end) +
                                  ": no room for a 21st field");
      continue;
    }
    ++number;
    TableRow& row = fields.Row(static_cast<int>(number));
    row.text = column.name;
    // The table counts from 1: a column with begin 4 and end 9 gets start 5 and length 5. With
    // words the same sums give a word number and a count of words.
    row.start = static_cast<int16_t>(column.begin + 1);
    row.length = static_cast<int16_t>(column.end - column.begin);
    row.type = column.type;
    std::string label = "field " + std::to_string(number);
    if (!column.name.empty()) label += " " + column.name;
    // A single word is named alone, as "word 3". A column that takes several words reads "words 3
    // on".
    std::string where = layout.words ? (column.end - column.begin == 1
                                            ? "word " + std::to_string(column.begin + 1)
                                            : "words " + std::to_string(column.begin + 1) + " on")
                                     : Columns(column.begin, column.end);
    std::string reason = where + ", " + (column.type == kTypeNumeric ? "N" : "C");
    // Signs matter more to the reader than the general reason, so they take its place.
    if (column.type == kTypeNumeric && column.signed_values > 0) {
      reason += ", signs: " + std::to_string(column.signed_values) + " of " +
                std::to_string(column.numbers) + " values end in -, CR or DR or stand in ()";
    } else {
      reason += ": " + column.reason;
    }
    proposal.items.push_back({Kind::kField, static_cast<int>(number), label, reason,
                              column.confidence});
  }
  size_t signs = 0, numbers = 0, empty = 0, dittos = 0, quotes = 0;
  for (const ProposedColumn& column : layout.columns) {
    if (column.type == kTypeNumeric) {
      signs += column.signed_values;
      numbers += column.numbers;
      empty += column.no_number + column.blanks;
    }
    dittos += column.dittos;
    // Quotes count in character columns only, while ditto marks count in columns of both types.
    quotes += column.type == kTypeCharacter ? column.quotes : 0;
  }
  if (layout.words) AddOption(proposal, &ConversionOptions::words, "words", layout.words_reason, 80);
  if (signs > 0) {
    AddOption(proposal, &ConversionOptions::signs, "signs",
              std::to_string(signs) + " of " + std::to_string(numbers) +
                  " numbers end in -, CR or DR or stand in parentheses",
              90);
  }
  // A blank under a repeated value: the first column blank in part of the lines, or ditto
  // marks in any column.
  const ProposedColumn* first = layout.columns.empty() ? nullptr : &layout.columns.front();
  const size_t lines = layout.data_lines;
  // Whole-number arithmetic for a share between 10% and 90%, both included: of 200 data lines, 20
  // to 180 must be blank in the first column. Fewer look like stray gaps, and more leave hardly
  // any value to repeat. With words the test is off, since there the columns move with their
  // values.
  const bool first_blanks = first != nullptr && !layout.words && first->blanks * 10 >= lines &&
                            first->blanks * 10 <= lines * 9;
  // One ditto mark is more likely a value of its own (the character '"' in a table of them).
  if (dittos >= 2 || first_blanks) {
    const std::string reason =
        dittos > 0 ? std::to_string(dittos) + " values are ditto marks"
                   : "the first column is blank on " + std::to_string(first->blanks) + " of " +
                         std::to_string(lines) + " data lines, under a value above";
    AddOption(proposal, &ConversionOptions::fill_down, "fill-down", reason, 70);
  }
  if (empty > 0) {
    AddOption(proposal, &ConversionOptions::empty_numbers, "empty-numbers",
              std::to_string(empty) + " values of number columns hold no digit", 75);
  }
  if (quotes > 0) {
    AddOption(proposal, &ConversionOptions::quote_doubling, "rfc4180",
              std::to_string(quotes) + " text values hold a double quote", 85);
  }
}

// Runs the real conversion with the proposed settings over the sample and puts the result into
// sentences. It needs the settings in their final state, because a later change would make the
// counts untrue.
void RunCheck(Proposal& proposal, const ReportSample& sample,
              const std::vector<ReportLine>& lines, const ColumnLayout& layout) {
  ProposalCheck& check = proposal.check;
  SampleSource source(sample.bytes);
  CheckObserver observer(lines, check);
  ObserveConversion(proposal.settings, source, observer);
  check.crossing = layout.crossing;
  // Can't wrap below zero: a line counted as blank was counted in `lines` first.
  const uint64_t nonblank = check.lines - check.blank;
  check.findings.push_back(std::to_string(check.lines) + " lines read, " +
                           std::to_string(check.blank) + " blank, " +
                           std::to_string(check.excluded) + " excluded, " +
                           std::to_string(check.group_lines) + " group lines, " +
                           std::to_string(check.written) + " written");
  if (check.data_not_written > 0) {
    check.findings.push_back(std::to_string(check.data_not_written) + " of " +
                             std::to_string(check.data_lines) +
                             " lines of the data shape are not written");
  }
  if (check.other_written > 0) {
    check.findings.push_back(std::to_string(check.other_written) +
                             " lines outside the data shape are written");
  }
  if (layout.crossing > 0) {
    check.findings.push_back(std::to_string(layout.crossing) +
                             " data lines have a character where the others have a gutter, "
                             "the first line " + std::to_string(layout.first_crossing));
  }
  // Fewer than half: of 100 lines that are not blank, 49 written give this finding and 50 don't. A
  // sample with nothing but blank lines never gets it.
  if (check.written * 2 < nonblank) {
    check.findings.push_back("most lines are not written: " +
                             std::to_string(nonblank - check.written) + " of " +
                             std::to_string(nonblank) + " lines that are not blank (" +
                             std::to_string(check.excluded) + " excluded, " +
                             std::to_string(check.group_lines) + " group lines)");
  }
}

}  // namespace

// Builds the whole proposal. A null `forced_code_page` means that the code page is taken from the
// bytes. Both refusals return before `found` is set, with the reason in `refusal` and without a
// check run.
Proposal ProposeFromSample(const ReportSample& sample, const CodePage* forced_code_page) {
  Proposal proposal;
  proposal.whole_report = sample.whole;
  proposal.sample_lines = sample.lines.size();
  const TextFindings text = ExamineText(sample.bytes, sample.lines);
  if (text.binary) {
    proposal.refusal = "the report holds binary data (zero bytes or control characters): "
                       "no data shape found";
    return proposal;
  }
  // A reference, so an option that AddOption switches on further down is seen through it too.
  ConversionOptions& options = proposal.settings.options;
  // Must be settled before ReadLines, which takes the code page to read the lines. A forced one
  // wins over the one found.
  options.code_page = forced_code_page ? *forced_code_page : text.code_page;
  if (forced_code_page) {
    proposal.items.push_back({Kind::kCodePage, 0,
                              "code page " + std::string(CodePageName(options.code_page)),
                              "given by --encoding", 100});
  } else if (text.code_page != CodePage::kBytes) {
    proposal.items.push_back({Kind::kCodePage, 0,
                              "code page " + std::string(CodePageName(text.code_page)),
                              text.code_page_reason, text.code_page_confidence});
  }
  std::vector<ReportLine> lines = ReadLines(sample.lines, sample.stretch_starts, options.code_page);
  // Group lines first: a customer whose heading is printed again on each page it runs over
  // is a group, not a page heading.
  std::vector<ProposedGroup> groups = FindGroups(lines);
  MarkPageHeadings(lines);
  // Takes its data from the lines still kOther, so the group and heading lines must have their
  // roles by now.
  ColumnLayout layout = FindColumns(lines);
  if (layout.columns.empty()) {
    proposal.refusal = sample.lines.empty() ? "the report is empty: no data shape found"
                                            : "no data shape found: no lines share a pattern "
                                              "of columns";
    return proposal;
  }
  proposal.found = true;
  // Needs the kData roles that FindColumns has just set. It also has to come before
  // FindExclusions, which protects kGroup lines: those turned back to kOther can then get a phrase
  // that drops them.
  DropGroupsInData(lines, groups);
  NameColumns(lines, layout);
  const ExclusionPlan exclusions = FindExclusions(lines);
  if (text.lines_with_tabs > 0) {
    AddOption(proposal, &ConversionOptions::expand_tabs, "expand-tabs",
              std::to_string(text.lines_with_tabs) + " lines hold tabs", 95);
  }
  if (text.lines_with_form_feeds > 0) {
    AddOption(proposal, &ConversionOptions::strip_form_feeds, "strip-formfeed",
              std::to_string(text.lines_with_form_feeds) + " lines start with a form feed", 95);
  }
  // Has to come before the group rows below, which read this option to decide whether to escape
  // their triggers.
  if (exclusions.patterns) {
    AddOption(proposal, &ConversionOptions::patterns, "patterns",
              "a phrase needs an anchor or keeps only the table's lines", 80);
  }
  int number = 0;
  for (const ProposedPhrase& phrase : exclusions.phrases) {
    // Needs no check for room, since FindExclusions hands over no more than kPhraseCount phrases.
    proposal.settings.exclusions.Phrase(++number) = phrase.phrase;
    proposal.items.push_back({Kind::kExclusion, number,
                              "exclusion " + std::to_string(number) + " " + Quoted(phrase.phrase),
                              phrase.reason + " (" + std::to_string(phrase.lines) + " lines)",
                              phrase.confidence});
  }
  number = 0;
  for (const ProposedGroup& group : groups) {
    if (number == kGroupRows) {
      proposal.left_out.push_back("group row " + Quoted(group.trigger) + ": no room for an 11th");
      continue;
    }
    TableRow& row = proposal.settings.GroupIdTable().Row(++number);
    // With patterns on, the trigger is escaped so that its operator characters stand for
    // themselves.
    row.text = options.patterns ? EscapePattern(group.trigger) : group.trigger;
    row.start = static_cast<int16_t>(group.begin + 1);
    row.length = static_cast<int16_t>(group.end - group.begin);
    row.type = kTypeCharacter;
    proposal.items.push_back({Kind::kGroupRow, number,
                              "group row " + std::to_string(number) + " " + Quoted(row.text),
                              Columns(group.begin, group.end) + ": " + group.reason,
                              group.confidence});
  }
  TakeColumns(proposal, layout);
  proposal.left_out.insert(proposal.left_out.end(), exclusions.left_out.begin(),
                           exclusions.left_out.end());
  if (exclusions.uncovered > 0) {
    proposal.left_out.push_back(std::to_string(exclusions.uncovered) +
                                " lines outside the data shape have no phrase that drops them");
  }
  // A text that the matcher can't take is left out rather than saved.
  while (const std::optional<PatternError> bad = FirstPatternError(proposal.settings)) {
    // A reference into the settings, so clearing it below empties the stored text itself. That is
    // what moves the loop on: each pass removes the text just reported, and the search starts
    // again from the changed settings.
    std::string& refused = bad->owner == PatternError::Owner::kPhrase
                               ? proposal.settings.exclusions.Phrase(bad->number)
                               : proposal.settings.GroupIdTable().Row(bad->number).text;
    proposal.left_out.push_back(DescribePatternError(*bad) + ": left out");
    refused.clear();
  }
  // Comes last, so that the check sees the settings without the texts cleared above.
  RunCheck(proposal, sample, lines, layout);
  return proposal;
}

// Reads the sample and proposes from it in one expression. The temporary sample lives until the
// call returns, which is long enough for the references held during the check.
Proposal ProposeDescription(ByteSource& source, const SampleBounds& bounds,
                            const CodePage* forced_code_page) {
  return ProposeFromSample(ReadSample(source, bounds), forced_code_page);
}

}  // namespace colsift::propose
