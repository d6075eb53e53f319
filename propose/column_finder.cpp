#include "propose/column_finder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "settings/conversion_settings.h"

namespace colsift::propose {
namespace {

// A cell that holds a value; a bar between columns holds none.
bool Filled(char c) { return c != ' ' && c != '|'; }

std::string_view Cut(const std::string& cells, size_t begin, size_t end) {
  if (begin >= cells.size()) return {};
  return std::string_view(cells).substr(begin, std::min(end, cells.size()) - begin);
}

// A sign printed behind a number (12.50-, 12.50CR, (12.50)): it stands in the gap after the
// number's column.
bool TrailingSign(const std::string& cells, size_t c) {
  const auto digit = [&](size_t at) { return cells[at] >= '0' && cells[at] <= '9'; };
  if (c == 0) return false;
  if ((cells[c] == '-' || cells[c] == ')' || cells[c] == 'C' || cells[c] == 'D') && digit(c - 1)) {
    return true;
  }
  return cells[c] == 'R' && c >= 2 && (cells[c - 1] == 'C' || cells[c - 1] == 'D') && digit(c - 2);
}

// The gutters of `data`: columns blank in all but about 1 % of the lines; with `signs`, a sign
// behind a number leaves its gutter blank.
std::vector<bool> Gutters(const std::vector<const ReportLine*>& data, size_t width,
                          bool signs = false) {
  std::vector<size_t> filled(width, 0);
  for (const ReportLine* line : data) {
    for (size_t c = 0; c < line->cells.size(); ++c) {
      filled[c] += Filled(line->cells[c]) && !(signs && TrailingSign(line->cells, c));
    }
  }
  std::vector<bool> gutter(width);
  for (size_t c = 0; c < width; ++c) gutter[c] = filled[c] * 100 <= data.size();
  return gutter;
}

std::vector<ProposedColumn> Runs(const std::vector<bool>& gutter) {
  std::vector<ProposedColumn> columns;
  for (size_t c = 0; c < gutter.size();) {
    if (gutter[c]) {
      ++c;
      continue;
    }
    ProposedColumn column;
    column.begin = c;
    while (c < gutter.size() && !gutter[c]) ++c;
    column.end = c;
    columns.push_back(column);
  }
  return columns;
}

// Counts what the values of `column` hold and decides its type.
void TypeColumn(ProposedColumn& column, const std::vector<std::string_view>& values) {
  std::set<size_t> widths;
  size_t zero_led = 0;
  for (const std::string_view raw : values) {
    const std::string_view value = Trimmed(raw);
    if (value.empty()) {
      ++column.blanks;
      continue;
    }
    ++column.values;
    if (value.find('"') != std::string_view::npos) ++column.quotes;
    if (IsDitto(value)) {
      ++column.dittos;
    } else if (LooksNumeric(value)) {
      ++column.numbers;
      const std::string upper = UpperAscii(value);
      if (upper.back() == '-' || upper.ends_with("CR") || upper.ends_with("DR") ||
          upper.front() == '(') {
        ++column.signed_values;
      }
      widths.insert(value.size());
      if (value.size() > 1 && value[0] == '0' && value[1] >= '0' && value[1] <= '9') ++zero_led;
    } else if (NoNumber(value)) {
      ++column.no_number;
    }
  }
  const size_t counted = column.values - column.dittos - column.no_number;
  // Nearly every value a number, and a code of one width with leading zeros is no number.
  const bool numbers = counted > 0 && column.numbers * 100 >= counted * 98;
  const bool code = zero_led > 0 && widths.size() == 1;
  column.leading_zeros = code ? zero_led : 0;
  column.type = numbers && !code ? kTypeNumeric : kTypeCharacter;
  const size_t shown = std::max<size_t>(counted, 1);
  if (column.type == kTypeNumeric) {
    column.reason = std::to_string(column.numbers) + " of " + std::to_string(counted) +
                    " values are numbers";
    column.confidence = static_cast<int>(std::min<size_t>(99, column.numbers * 100 / shown));
  } else if (code) {
    column.reason = std::to_string(zero_led) + " values of one width start with 0: a code";
    column.confidence = 85;
  } else {
    column.reason = std::to_string(counted - column.numbers) + " of " + std::to_string(counted) +
                    " values are text";
    column.confidence =
        static_cast<int>(std::min<size_t>(99, 50 + (counted - column.numbers) * 50 / shown));
  }
}

// 'a' for a letter, '9' for a digit, else the character itself.
char ClassOf(char c) {
  if (c >= '0' && c <= '9') return '9';
  if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || static_cast<unsigned char>(c) >= 0x80) return 'a';
  return c;
}

// True when a line outside the core fits the core's columns: each of its chunks stands over
// one column (a value may run wider than the core's values did), and only numbers (or no
// number) stand where the core has numbers.
bool Fits(const ReportLine& line, const std::vector<ProposedColumn>& columns,
          const std::string& first_classes) {
  // A line starts as data lines start: with a letter, a digit or the same mark (a comment's
  // # is none of these).
  if (line.chunks.empty() || first_classes.find(ClassOf(line.cells[line.chunks[0].begin])) ==
                                 std::string::npos) {
    return false;
  }
  for (const Chunk& chunk : line.chunks) {
    // A bar between columns stands in no column.
    if (std::none_of(line.cells.begin() + static_cast<std::ptrdiff_t>(chunk.begin),
                     line.cells.begin() + static_cast<std::ptrdiff_t>(chunk.end), Filled)) {
      continue;
    }
    size_t over = 0;
    for (const ProposedColumn& column : columns) {
      over += chunk.begin < column.end && column.begin < chunk.end;
    }
    // Past the last column, text that runs on is the last column's.
    const bool runs_on = over == 0 && !columns.empty() && chunk.begin >= columns.back().end &&
                         columns.back().type == kTypeCharacter;
    if (over != 1 && !runs_on) return false;
  }
  for (const ProposedColumn& column : columns) {
    if (column.type != kTypeNumeric) continue;
    const std::string_view value = Trimmed(Cut(line.cells, column.begin, column.end));
    // A label (TOTAL) stands where numbers do in a total or a heading; a code with a digit
    // (4A in hexadecimal) is data that the column's type will have to take.
    const bool digit = std::any_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!value.empty() && !digit && !NoNumber(value) && !IsDitto(value)) return false;
  }
  return true;
}

// The edges a dashed rule under the headings gives: its runs of dashes, when the data lines
// keep the gaps between them blank.
// The dashed rule under the headings: of the rule lines with data a few lines below, the one
// parted into the most runs; empty when none has two.
std::string HeadingRule(const std::vector<ReportLine>& lines) {
  std::map<std::string, size_t> rules;
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    if (lines[n].role != LineRole::kRule) continue;
    // A rule under headings has data below it within a few lines.
    for (size_t k = n + 1; k < lines.size() && k <= n + 3; ++k) {
      if (lines[k].role == LineRole::kData) {
        ++rules[lines[n].cells];
        break;
      }
    }
  }
  // The rule of the most runs: one under the headings has a run a column, one over a total
  // has a run or two.
  const auto runs = [](const std::string& rule) {
    size_t n = 0;
    for (size_t c = 0; c < rule.size(); ++c) n += rule[c] != ' ' && (c == 0 || rule[c - 1] == ' ');
    return n;
  };
  std::string best;
  size_t best_runs = 0, best_count = 0;
  for (const auto& [rule, count] : rules) {
    const size_t n = runs(rule);
    if (n > best_runs || (n == best_runs && count > best_count)) {
      best = rule;
      best_runs = n;
      best_count = count;
    }
  }
  return best_runs >= 2 ? best : std::string();
}

std::vector<ProposedColumn> RuleColumns(const std::string& rule,
                                        const std::vector<const ReportLine*>& data,
                                        size_t width) {
  if (rule.empty()) return {};
  std::vector<bool> gap(std::max(width, rule.size()), true);
  for (size_t c = 0; c < rule.size(); ++c) gap[c] = rule[c] == ' ' || rule[c] == '|';
  std::vector<ProposedColumn> columns = Runs(std::vector<bool>(gap.begin(), gap.begin() + static_cast<std::ptrdiff_t>(rule.size())));
  if (columns.size() < 2) return {};
  const std::vector<bool> gutter = Gutters(data, width, true);
  for (size_t k = 0; k + 1 < columns.size(); ++k) {
    for (size_t c = columns[k].end; c < columns[k + 1].begin && c < width; ++c) {
      if (!gutter[c]) return {};
    }
  }
  return columns;
}

// The columns as the first `count` words of `data`, the last taking the rest of a line that
// has more.
std::vector<ProposedColumn> BuildWordColumns(const std::vector<const ReportLine*>& data,
                                             size_t count, ColumnLayout& layout,
                                             const std::string& reason) {
  layout.words = true;
  layout.words_reason = reason;
  std::vector<std::vector<std::pair<size_t, size_t>>> words;
  for (const ReportLine* line : data) words.push_back(line->words);
  std::vector<ProposedColumn> columns;
  bool more = false;
  for (const auto& line_words : words) more = more || line_words.size() > count;
  for (size_t w = 0; w < count; ++w) {
    ProposedColumn column;
    column.begin = w;
    column.end = w + 1;
    std::vector<std::string_view> values;
    for (size_t k = 0; k < data.size(); ++k) {
      if (w < words[k].size()) values.push_back(Cut(data[k]->cells, words[k][w].first, words[k][w].second));
    }
    TypeColumn(column, values);
    if (w + 1 == count && more) {
      column.end = column.begin + 99;
      column.type = kTypeCharacter;
    }
    columns.push_back(column);
  }
  return columns;
}

// The number of words most data lines have at least (all but 5 %), at most a field a word.
size_t CommonWordCount(const std::vector<const ReportLine*>& data) {
  std::vector<size_t> counts;
  for (const ReportLine* line : data) counts.push_back(line->words.size());
  if (counts.empty()) return 0;
  std::sort(counts.begin(), counts.end());
  return std::min<size_t>(counts[counts.size() / 20], kFieldRows);
}

// The columns as words when the columns move with their values: some word of the lines that
// all have it starts and ends at varying columns, while the words stay in their order. Nothing
// when the gutters explain the lines as well: as many columns as words.
std::optional<std::vector<ProposedColumn>> WordColumns(const std::vector<const ReportLine*>& data,
                                                       size_t gutter_columns,
                                                       ColumnLayout& layout) {
  if (data.size() < 3) return std::nullopt;
  std::vector<std::vector<std::pair<size_t, size_t>>> words;
  std::vector<size_t> counts;
  for (const ReportLine* line : data) {
    words.push_back(line->words);
    counts.push_back(words.back().size());
  }
  const size_t count = CommonWordCount(data);
  if (count < 2 || gutter_columns >= count) return std::nullopt;
  // A fixed layout ends its lines in a column of its own, whatever the words before it:
  // the last words stand aligned at their start or at their end.
  {
    std::map<size_t, size_t> starts, ends;
    for (const auto& line_words : words) {
      if (line_words.empty()) continue;
      ++starts[line_words.back().first];
      ++ends[line_words.back().second];
    }
    for (const auto* m : {&starts, &ends}) {
      for (const auto& [at, n] : *m) {
        if (n * 10 >= data.size() * 7) return std::nullopt;
      }
    }
  }
  size_t moving = 0;
  for (size_t w = 0; w < count; ++w) {
    std::map<size_t, size_t> starts, ends;
    size_t lines = 0;
    for (const auto& line_words : words) {
      if (w >= line_words.size()) continue;
      ++lines;
      ++starts[line_words[w].first];
      ++ends[line_words[w].second];
    }
    auto most = [](const std::map<size_t, size_t>& m) {
      size_t best = 0;
      for (const auto& [at, n] : m) best = std::max(best, n);
      return best;
    };
    if (most(starts) * 10 < lines * 7 && most(ends) * 10 < lines * 7) ++moving;
  }
  if (moving == 0) return std::nullopt;
  return BuildWordColumns(data, count, layout,
                          std::to_string(moving) + " words start and end at varying columns; " +
                              "the data lines have " + std::to_string(count) + " words or more");
}

bool HasDigit(const ReportLine& line) {
  return std::any_of(line.cells.begin(), line.cells.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<const ReportLine*> CoreLines(const std::vector<ReportLine>& lines,
                                         const std::string& core) {
  std::vector<const ReportLine*> found;
  for (const ReportLine& line : lines) {
    if ((line.role == LineRole::kData || line.role == LineRole::kOther) && line.shape == core) {
      found.push_back(&line);
    }
  }
  return found;
}

// The lines that the words of the core explain: as many words as the core's lines have, with
// numbers (or no number) where the core's words are numbers; from the first data line of
// their stretch on.
std::vector<const ReportLine*> WordLines(const std::vector<ReportLine>& lines,
                                         const std::string& core,
                                         const std::vector<size_t>& first_data) {
  const std::vector<const ReportLine*> core_lines = CoreLines(lines, core);
  const size_t count = CommonWordCount(core_lines);
  if (count < 2) return {};
  // Words stand for columns only when the core's lines have one number of words (all but a
  // fifth of them): text values of a varying number of words would shift every word after.
  std::map<size_t, size_t> counts;
  for (const ReportLine* line : core_lines) ++counts[line->words.size()];
  size_t modal = 0;
  for (const auto& [words, n] : counts) modal = std::max(modal, n);
  if (modal * 5 < core_lines.size() * 4) return {};
  std::vector<bool> numeric(count);
  for (size_t w = 0; w < count; ++w) {
    size_t numbers = 0, values = 0;
    for (const ReportLine* line : core_lines) {
      const auto words = line->words;
      if (w >= words.size()) continue;
      ++values;
      numbers += LooksNumeric(Cut(line->cells, words[w].first, words[w].second));
    }
    numeric[w] = values > 0 && numbers * 100 >= values * 98;
  }
  std::vector<const ReportLine*> found;
  for (size_t n = 0; n < lines.size(); ++n) {
    const ReportLine& line = lines[n];
    if (line.role != LineRole::kData && line.role != LineRole::kOther) continue;
    if (n < first_data[line.stretch] && !HasDigit(line)) continue;
    const auto words = line.words;
    if (words.size() < count) continue;
    bool fits = true;
    for (size_t w = 0; w < count && fits; ++w) {
      const std::string_view value = Cut(line.cells, words[w].first, words[w].second);
      fits = !numeric[w] || LooksNumeric(value) || NoNumber(value);
    }
    if (fits) found.push_back(&line);
  }
  return found;
}

}  // namespace

ColumnLayout FindColumns(std::vector<ReportLine>& lines) {
  ColumnLayout layout;
  std::map<std::string, size_t> shapes;
  for (const ReportLine& line : lines) {
    if (line.role == LineRole::kOther) ++shapes[line.shape];
  }
  if (shapes.empty()) return layout;
  const std::string core =
      std::max_element(shapes.begin(), shapes.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  std::vector<const ReportLine*> data;
  size_t width = 0;
  for (ReportLine& line : lines) {
    if (line.role == LineRole::kOther && line.shape == core) {
      line.role = LineRole::kData;
      data.push_back(&line);
      width = std::max(width, line.cells.size());
    }
  }
  std::vector<bool> gutter = Gutters(data, width);
  std::vector<ProposedColumn> columns = Runs(gutter);
  for (ProposedColumn& column : columns) {
    std::vector<std::string_view> values;
    for (const ReportLine* line : data) values.push_back(Cut(line->cells, column.begin, column.end));
    TypeColumn(column, values);
  }
  std::string first_classes;
  for (const ReportLine* line : data) {
    if (!line->chunks.empty()) first_classes += ClassOf(line->cells[line->chunks[0].begin]);
  }
  // Lines of another pattern join the data when they fit its columns, unless they are words
  // alone above the first data line of their stretch (headings).
  std::vector<size_t> first_data(lines.size() + 1, lines.size());
  for (size_t n = lines.size(); n-- > 0;) {
    if (lines[n].role == LineRole::kData) first_data[lines[n].stretch] = std::min(first_data[lines[n].stretch], n);
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    ReportLine& line = lines[n];
    if (line.role != LineRole::kOther || (n < first_data[line.stretch] && !HasDigit(line))) {
      continue;
    }
    // A total fits the columns it adds up, but it is no data line.
    if (Fits(line, columns, first_classes) && TotalWordOf(line).empty()) {
      line.role = LineRole::kData;
      data.push_back(&line);
      width = std::max(width, line.cells.size());
    }
  }
  // Words explain more lines than the gutters do when a wide value pushes the columns after it
  // to the right in some lines: those lines then fit no column, yet their words are in order.
  if (std::vector<const ReportLine*> by_words = WordLines(lines, core, first_data);
      by_words.size() > data.size()) {
    for (const ReportLine* line : data) const_cast<ReportLine*>(line)->role = LineRole::kOther;
    for (const ReportLine* line : by_words) const_cast<ReportLine*>(line)->role = LineRole::kData;
    layout.data_lines = by_words.size();
    layout.columns = BuildWordColumns(
        by_words, CommonWordCount(CoreLines(lines, core)), layout,
        std::to_string(by_words.size() - data.size()) +
            " lines have their columns moved by a wide value, their words in order");
    return layout;
  }
  layout.data_lines = data.size();
  gutter = Gutters(data, width);
  columns = Runs(gutter);
  const std::string rule = HeadingRule(lines);
  if (std::vector<ProposedColumn> ruled = RuleColumns(rule, data, width); !ruled.empty()) {
    // Values may run past their dashes: a column ends where the next one's gap starts.
    for (size_t k = 0; k < ruled.size(); ++k) {
      const size_t limit = k + 1 < ruled.size() ? ruled[k + 1].begin : width;
      size_t end = ruled[k].end;
      for (size_t c = ruled[k].end; c < limit; ++c) {
        if (!gutter[c]) end = c + 1;
      }
      ruled[k].end = std::max(ruled[k].end, end);
    }
    columns = ruled;
    layout.from_rule = true;
  }
  // Lines with a character in a gutter.
  for (const ReportLine* line : data) {
    bool crosses = false;
    for (size_t c = 0; c < line->cells.size() && c < width && !crosses; ++c) {
      crosses = Filled(line->cells[c]) && gutter[c] && !layout.from_rule;
    }
    if (crosses) {
      ++layout.crossing;
      if (layout.first_crossing == 0) layout.first_crossing = static_cast<size_t>(line - lines.data()) + 1;
    }
  }
  if (!layout.from_rule) {
    if (std::optional<std::vector<ProposedColumn>> words = WordColumns(data, columns.size(), layout)) {
      layout.columns = *words;
      return layout;
    }
  }
  // Columns stand two blanks apart or more: a gutter of one blank is the blank between the
  // words of one value (`INV 1001`), unless a dashed rule says otherwise.
  for (ProposedColumn& column : columns) {
    std::vector<std::string_view> values;
    for (const ReportLine* line : data) values.push_back(Cut(line->cells, column.begin, column.end));
    TypeColumn(column, values);
  }
  std::vector<ProposedColumn> merged;
  for (const ProposedColumn& column : columns) {
    // Two numbers one blank apart are two columns (a sign behind the first one fills the gap).
    // A gap of the dashed rule parts two columns even where a few lines cross the rule's
    // other gaps.
    const bool rule_gap = merged.empty() || (merged.back().end < rule.size() &&
                                             rule[merged.back().end] == ' ' &&
                                             rule[column.begin] != ' ');
    if (!layout.from_rule && !merged.empty() && column.begin == merged.back().end + 1 &&
        !(merged.back().type == kTypeNumeric && column.type == kTypeNumeric) && !rule_gap) {
      merged.back().end = column.end;
      continue;
    }
    merged.push_back(column);
  }
  for (ProposedColumn& column : merged) {
    ProposedColumn fresh;
    fresh.begin = column.begin;
    fresh.end = column.end;
    column = fresh;
    std::vector<std::string_view> values;
    for (const ReportLine* line : data) values.push_back(Cut(line->cells, column.begin, column.end));
    TypeColumn(column, values);
  }
  // The last text column takes what runs on to the end of the longest line.
  if (!merged.empty() && merged.back().type == kTypeCharacter) {
    for (const ReportLine* line : data) merged.back().end = std::max(merged.back().end, line->cells.size());
  }
  layout.columns = merged;
  return layout;
}

void NameColumns(const std::vector<ReportLine>& lines, ColumnLayout& layout) {
  // The heading lines: the lines of words (not rules) just above the first data line, as far
  // up as a blank line or a line with a digit, at most three.
  std::vector<const ReportLine*> heading;
  for (size_t n = 0; n < lines.size() && heading.empty(); ++n) {
    if (lines[n].role != LineRole::kData) continue;
    for (size_t k = n; k-- > 0 && heading.size() < 3;) {
      const LineRole role = lines[k].role;
      if (role == LineRole::kRule) continue;
      if (role == LineRole::kBlank || role == LineRole::kData || role == LineRole::kGroup) break;
      // A title above the headings carries a page number or a date; headings are words, and
      // a comment starts with a mark.
      const std::string& cells = lines[k].cells;
      const size_t first = cells.find_first_not_of(' ');
      if (first == std::string::npos || ClassOf(cells[first]) != 'a') break;
      if (std::any_of(cells.begin(), cells.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        break;
      }
      heading.insert(heading.begin(), &lines[k]);
    }
  }
  if (heading.empty()) return;
  std::vector<std::string> names(layout.columns.size());
  for (const ReportLine* line : heading) {
    const auto words = line->words;
    for (size_t w = 0; w < words.size(); ++w) {
      size_t best = layout.columns.size();
      if (layout.words) {
        best = w < layout.columns.size() ? w : layout.columns.size();
        if (heading.size() > 1) continue;  // words of several lines can't be paired
      } else {
        size_t best_overlap = 0;
        for (size_t k = 0; k < layout.columns.size(); ++k) {
          const ProposedColumn& column = layout.columns[k];
          const size_t begin = std::max(words[w].first, column.begin);
          const size_t end = std::min(words[w].second, column.end);
          const size_t overlap = end > begin ? end - begin : 0;
          if (overlap > best_overlap) {
            best_overlap = overlap;
            best = k;
          }
        }
      }
      if (best >= names.size()) continue;
      // The name as the report has it, in its own bytes.
      const size_t from = line->offsets[words[w].first];
      const size_t to = line->offsets[words[w].second];
      std::string word = UpperAscii(std::string_view(line->text).substr(from, to - from));
      if (!names[best].empty()) names[best] += ' ';
      names[best] += word;
    }
  }
  for (size_t k = 0; k < names.size(); ++k) {
    layout.columns[k].name = names[k].substr(0, static_cast<size_t>(kTextWidth[kFieldTable]));
  }
}

}  // namespace colsift::propose
