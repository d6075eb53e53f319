/*
 * Reads report lines as rows of display columns and sorts out which of them are page furniture.
 * ReadLines lays each line out in cells, then derives its chunks, words, shape and key, and sets
 * only the blank, rule or other role. MarkPageHeadings must run on that result: it compares keys
 * and shapes over all the lines and turns some of the remaining lines into headings. The small
 * value tests at the top serve both steps and are also offered to callers.
 */
#include "propose/report_lines.h"

#include <algorithm>
#include <map>

#include "propose/report_text.h"

namespace colsift::propose {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The range stops at 'z', so bars don't count. A line made only of bars, which is also how
// LineCells shows box drawing, therefore stays blank.
bool NonBlankCell(char c) { return c >= '!' && c <= 'z'; }

// Blanks, bars and plus signs may stand between the rule characters but don't count towards the
// three needed: "+---+" is a rule, "| - |" is not.
bool IsRuleLine(std::string_view cells) {
  size_t rule = 0;
  for (const char c : cells) {
    if (c == '-' || c == '=' || c == '*' || c == '_') {
      ++rule;
    } else if (c != ' ' && c != '|' && c != '+') {
      return false;
    }
  }
  return rule >= 3;
}

// Works on its own copy because the bars are overwritten; the caller's cells keep them. A single
// blank stays inside a chunk, so "NET AMOUNT  12.50" gives [0,10) as text and [12,17) as a number.
std::vector<Chunk> ChunksOf(std::string cells) {
  // A bar between columns parts them as blanks do.
  std::replace(cells.begin(), cells.end(), '|', ' ');
  std::vector<Chunk> chunks;
  size_t i = 0;
  while (i < cells.size()) {
    while (i < cells.size() && cells[i] == ' ') ++i;
    if (i >= cells.size()) break;
    Chunk chunk;
    chunk.begin = i;
    while (i < cells.size() && !(cells[i] == ' ' && (i + 1 >= cells.size() || cells[i + 1] == ' '))) {
      ++i;
    }
    chunk.end = i;
    chunk.number = LooksNumeric(std::string_view(cells).substr(chunk.begin, chunk.end - chunk.begin));
    chunks.push_back(chunk);
  }
  return chunks;
}

// Lines that differ only in a number or in padding get the same key: "PAGE   12" and "PAGE 7" both
// become "PAGE 9". Punctuation splits a run of digits, so "1,234" becomes "9,9".
std::string KeyOf(std::string_view cells) {
  std::string key;
  for (const char c : Trimmed(cells)) {
    if (c == ' ' && !key.empty() && key.back() == ' ') continue;
    if (IsDigit(c)) {
      if (key.empty() || key.back() != '9') key += '9';
    } else {
      key += c;
    }
  }
  return key;
}

// Where the character of cell `c` ends: at the first later cell of another character.
size_t CharEnd(const std::vector<size_t>& offsets, size_t c) {
  // `offsets` has one entry more than there are cells, the end of the text, so this index is valid
  // for the last cell too. The bytes of a mark that takes no cell lie before the next offset and
  // so stay with the character in front.
  size_t k = c + 1;
  while (k + 1 < offsets.size() && offsets[k] == offsets[c]) ++k;
  return offsets[k];
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Only a to z change and no byte is added or removed, so a position in the result is the same
// position in `text`.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool LooksNumeric(std::string_view value) {
  value = Trimmed(value);
  if (value.empty()) return false;
  const std::string upper = UpperAscii(value);
  // `v` only views `upper`, which has to stay alive and unchanged while the marks are peeled off.
  std::string_view v = upper;
  // The marks come off in a fixed order: parentheses, CR or DR, the sign behind, the sign in
  // front, then the dollar sign. "-$5" is therefore a number, while "$-5" keeps its '-' and fails
  // in the loop below.
  if (v.size() >= 2 && v.front() == '(' && v.back() == ')') v = v.substr(1, v.size() - 2);
  if (v.size() >= 2 && (v.ends_with("CR") || v.ends_with("DR"))) v.remove_suffix(2);
  v = Trimmed(v);
  if (!v.empty() && (v.back() == '-' || v.back() == '+' || v.back() == '%')) v.remove_suffix(1);
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
  if (!v.empty() && v.front() == '$') v.remove_prefix(1);
  size_t digits = 0;
  size_t points = 0;
  // A comma is accepted anywhere but at the ends; groups of three are not required, so "1,2"
  // passes as well as "1,234".
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else if (c != ',' || i == 0 || i + 1 == v.size()) {
      return false;
    }
  }
  // The digit count is tested first, which keeps front() from being called on an empty view. The
  // value must start with a digit, or with a point and then a digit, as in ".50".
  return digits > 0 && points <= 1 && IsDigit(v.front() == '.' && v.size() > 1 ? v[1] : v.front());
}

bool NoNumber(std::string_view value) {
  value = Trimmed(value);
  return value.empty() || value.find_first_not_of("-.") == std::string_view::npos;
}

bool IsDitto(std::string_view value) {
  value = Trimmed(value);
  return value == "\"" || value == "''" || UpperAscii(value) == "DITTO";
}

// Compares whole words between blanks, so "TOTALLY" doesn't match, and the forms with a colon need
// entries of their own. The first match is returned: "GRAND TOTAL" gives "GRAND".
std::string TotalWordOf(const ReportLine& line) {
  static constexpr std::string_view kWords[] = {"TOTAL",  "TOTALS", "SUBTOTAL", "SUB-TOTAL",
                                                "GRAND",  "COUNT",  "TOTAL:",   "COUNT:",
                                                "TOTALS:"};
  const std::string& upper = line.upper;
  size_t i = 0;
  while (i < upper.size()) {
    while (i < upper.size() && upper[i] == ' ') ++i;
    const size_t begin = i;
    while (i < upper.size() && upper[i] != ' ') ++i;
    const std::string_view word = std::string_view(upper).substr(begin, i - begin);
    if (std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords)) {
      return std::string(word);
    }
  }
  return {};
}

std::vector<ReportLine> ReadLines(const std::vector<std::string>& lines,
                                  const std::vector<size_t>& stretch_starts, CodePage code_page) {
  std::vector<ReportLine> read(lines.size());
  // Line numbers only grow, so `stretch` only moves forward; this relies on `stretch_starts` being
  // in ascending order.
  size_t stretch = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    while (stretch + 1 < stretch_starts.size() && stretch_starts[stretch + 1] <= n) ++stretch;
    ReportLine& line = read[n];
    line.stretch = stretch;
    // The text the conversion tests: form feeds at the start dropped, tabs at stops of 8
    // display columns, each a blank a column it fills.
    size_t i = 0;
    while (i < lines[n].size() && lines[n][i] == '\f') ++i;
    const std::string raw = lines[n].substr(i);
    std::vector<size_t> raw_offsets;
    line.cells = LineCells(raw, code_page, true, &raw_offsets);
    // `text` is rebuilt from the cells, so the trailing blanks that LineCells cuts off are missing
    // from it too.
    for (size_t c = 0; c < line.cells.size(); ++c) {
      const size_t at = raw_offsets[c];
      line.offsets.push_back(static_cast<uint32_t>(line.text.size()));
      if (raw[at] == '\t') {
        line.text += ' ';
      } else if (c == 0 || raw_offsets[c - 1] != at) {
        line.text.append(raw, at, raw_offsets[c + 1] > at ? CharEnd(raw_offsets, c) - at : 1);
      }
    }
    line.offsets.push_back(static_cast<uint32_t>(line.text.size()));
    line.upper = UpperAscii(line.text);
    // Lines that leave here, and rule lines below, have text and offsets but no chunks, words,
    // shape or key.
    if (!std::any_of(line.cells.begin(), line.cells.end(), NonBlankCell)) continue;
    if (IsRuleLine(line.cells)) {
      line.role = LineRole::kRule;
      continue;
    }
    line.role = LineRole::kOther;
    line.chunks = ChunksOf(line.cells);
    // Words end at a single blank and keep their bars, unlike chunks, which end at two blanks or
    // at a bar.
    for (size_t c = 0; c < line.cells.size();) {
      if (line.cells[c] == ' ') {
        ++c;
        continue;
      }
      const size_t begin = c;
      while (c < line.cells.size() && line.cells[c] != ' ') ++c;
      line.words.emplace_back(begin, c);
    }
    // "ACME CORP  12  3.50" has the shape "TNN".
    for (const Chunk& chunk : line.chunks) line.shape += chunk.number ? 'N' : 'T';
    line.key = KeyOf(line.cells);
  }
  return read;
}

// Counts first and marks afterwards, because whether a line is a heading depends on how its key is
// spread over all the lines.
size_t MarkPageHeadings(std::vector<ReportLine>& lines) {
  struct Seen {
    size_t count = 0;
    size_t last = 0;
    bool adjacent = false;  // two of them within two lines: a run of data, not a heading
    bool letters = false;
  };
  std::map<std::string, Seen> seen;
  size_t nonblank = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const ReportLine& line = lines[n];
    if (line.role != LineRole::kOther) continue;
    ++nonblank;
    Seen& s = seen[line.key];
    // Once set, the flag stays, so a single close pair rules the key out wherever else it occurs.
    // The distance counts blank and rule lines too.
    if (s.count > 0 && n - s.last <= 2) s.adjacent = true;
    s.last = n;
    ++s.count;
    // A key without letters, such as a bare page number, doesn't qualify as a repeated heading.
    s.letters = std::any_of(line.key.begin(), line.key.end(),
                            [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
  }
  // The data's own shape: a line of it that repeats with other numbers is data, not a heading.
  std::map<std::string, size_t> shapes;
  for (const ReportLine& line : lines) {
    if (line.role == LineRole::kOther) ++shapes[line.shape];
  }
  std::string data_shape;
  size_t most = 0;
  for (const auto& [shape, count] : shapes) {
    // On a tie the shape that sorts first wins, so "N" is taken before "T".
    if (count > most) {
      most = count;
      data_shape = shape;
    }
  }
  size_t pages = 0;
  for (ReportLine& line : lines) {
    if (line.role != LineRole::kOther) continue;
    // A line of the data's shape is passed over only when it holds a digit; one of words alone can
    // still be a heading.
    if (line.shape == data_shape && line.key.find('9') != std::string::npos) continue;
    // A total repeats too, and is a total.
    if (!TotalWordOf(line).empty()) continue;
    // The limit of a third below means that a line seen 6 times needs at least 18 non-blank lines,
    // rules not counted, to pass as a heading.
    const Seen& s = seen[line.key];
    // A heading comes once a page: a few times in the report, never in a run.
    if (s.count >= 2 && !s.adjacent && s.letters && s.count * 3 <= nonblank) {
      line.role = LineRole::kHeading;
      // Only repeated lines raise the count; headings found over a rule leave it alone, so the
      // result is 0 when nothing repeats.
      pages = std::max(pages, s.count);
      line.reason = "the line repeats once a page, " + std::to_string(s.count) + " pages";
    }
  }
  // Column headings stand over a dashed rule: the lines of words right above one, two at
  // most (a heading may wrap).
  for (size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].role != LineRole::kRule) continue;
    for (size_t k = n; k-- > 0 && k + 2 >= n;) {
      ReportLine& above = lines[k];
      if (above.role != LineRole::kOther && above.role != LineRole::kHeading) break;
      // A digit ends the search, which keeps data rows above a closing rule from being taken for
      // column headings.
      if (std::any_of(above.cells.begin(), above.cells.end(), IsDigit)) break;
      // A line already marked as repeating keeps its reason, and the search goes on to the line
      // above it.
      if (above.role == LineRole::kOther) {
        above.role = LineRole::kHeading;
        above.reason = "column headings over a dashed rule";
      }
    }
  }
  return pages;
}

}  // namespace colsift::propose
