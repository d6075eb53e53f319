#include "propose/group_finder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "settings/conversion_settings.h"

namespace colsift::propose {
namespace {

bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

struct Labelled {
  std::string label;  // upper-cased, as typed in the table
  size_t value_begin = 0;  // cells
  size_t value_end = 0;
  std::string value;
};

// The label and value of a line that reads "Label: value" or "Label of value".
std::optional<Labelled> LabelOf(const ReportLine& line) {
  const std::string& cells = line.cells;
  const size_t start = cells.find_first_not_of(' ');
  if (start == std::string::npos || !IsLetter(cells[start])) return std::nullopt;
  size_t label_end = std::string::npos;  // one past the label's last cell
  const size_t colon = cells.find(':', start);
  // A label is a few words: at most 30 cells, letters and blanks before its colon.
  if (colon != std::string::npos && colon - start <= 30 && IsLetter(cells[colon - 1])) {
    bool words = true;
    for (size_t c = start; c < colon; ++c) words = words && (IsLetter(cells[c]) || cells[c] == ' ');
    if (words) label_end = colon + 1;
  }
  if (label_end == std::string::npos) {
    const std::string upper = UpperAscii(cells);
    const size_t of = upper.find(" OF ", start);
    if (of != std::string::npos && of - start <= 20) {
      bool words = true;
      for (size_t c = start; c < of; ++c) words = words && IsLetter(cells[c]);
      if (words) label_end = of + 3;
    }
  }
  if (label_end == std::string::npos) return std::nullopt;
  const size_t value_begin = cells.find_first_not_of(' ', label_end);
  if (value_begin == std::string::npos) return std::nullopt;
  // The value runs to the end of the line: a customer's number and name are one value.
  const size_t value_end = cells.size();
  // A value without a letter is a page number or a date, which a heading repeats.
  if (std::none_of(cells.begin() + static_cast<std::ptrdiff_t>(value_begin),
                   cells.begin() + static_cast<std::ptrdiff_t>(value_end), IsLetter)) {
    return std::nullopt;
  }
  Labelled labelled;
  const size_t from = line.offsets[start];
  const size_t to = line.offsets[label_end];
  labelled.label = std::string(Trimmed(std::string_view(line.upper).substr(from, to - from)));
  labelled.value_begin = value_begin;
  labelled.value_end = value_end;
  labelled.value = cells.substr(value_begin, value_end - value_begin);
  if (labelled.label.size() > static_cast<size_t>(kTextWidth[kGroupIdTable])) return std::nullopt;
  return labelled;
}

}  // namespace

std::vector<ProposedGroup> FindGroups(std::vector<ReportLine>& lines) {
  struct Candidate {
    std::vector<size_t> lines;
    std::set<std::string> values;
    size_t begin = ~size_t{0};
    size_t end = 0;
  };
  std::map<std::string, Candidate> candidates;
  for (size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].role != LineRole::kOther) continue;
    const std::optional<Labelled> labelled = LabelOf(lines[n]);
    if (!labelled) continue;
    // A run of lines follows a group heading.
    bool followed = false;
    for (size_t k = n + 1; k < lines.size() && k <= n + 4 && !followed; ++k) {
      followed = lines[k].role == LineRole::kOther && !LabelOf(lines[k]);
    }
    if (!followed) continue;
    Candidate& candidate = candidates[labelled->label];
    candidate.lines.push_back(n);
    candidate.values.insert(labelled->value);
    candidate.begin = std::min(candidate.begin, labelled->value_begin);
    candidate.end = std::max(candidate.end, labelled->value_end);
  }
  std::vector<ProposedGroup> groups;
  for (const auto& [label, candidate] : candidates) {
    if (candidate.lines.size() < 2 || candidate.values.size() < 2) continue;
    ProposedGroup group;
    group.trigger = label;
    group.begin = candidate.begin;
    group.end = candidate.end;
    group.lines = candidate.lines.size();
    group.values = candidate.values.size();
    group.reason = std::to_string(group.lines) + " lines with the label start runs of lines, " +
                   std::to_string(group.values) + " different values";
    group.confidence = static_cast<int>(std::min<size_t>(95, 60 + group.values * 5));
    for (const size_t n : candidate.lines) lines[n].role = LineRole::kGroup;
    groups.push_back(group);
  }
  // The most telling first: the most lines.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const ProposedGroup& a, const ProposedGroup& b) { return a.lines > b.lines; });
  return groups;
}

void DropGroupsInData(std::vector<ReportLine>& lines, std::vector<ProposedGroup>& groups) {
  std::vector<ProposedGroup> kept;
  for (const ProposedGroup& group : groups) {
    bool in_data = false;
    for (const ReportLine& line : lines) {
      in_data = in_data || (line.role == LineRole::kData &&
                            line.upper.find(group.trigger) != std::string::npos);
    }
    if (!in_data) {
      kept.push_back(group);
      continue;
    }
    for (ReportLine& line : lines) {
      if (line.role == LineRole::kGroup && line.upper.find(group.trigger) != std::string::npos) {
        line.role = LineRole::kOther;
      }
    }
  }
  groups = kept;
}

}  // namespace colsift::propose
