#include "propose/exclusion_finder.h"

#include <algorithm>
#include <map>

#include "settings/conversion_settings.h"

namespace colsift::propose {
namespace {

constexpr size_t kWidth = kPhraseWidth;

bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A line that a total stands on: a total word, or numbers alone.
bool IsTotalLine(const ReportLine& line, std::string& reason) {
  if (const std::string word = TotalWordOf(line); !word.empty()) {
    reason = "a total line: " + word;
    return true;
  }
  if (!line.chunks.empty() &&
      std::all_of(line.chunks.begin(), line.chunks.end(), [](const Chunk& c) { return c.number; })) {
    reason = "a total line: numbers alone under the number columns";
    return true;
  }
  return false;
}

// The kept lines upper-cased, one after another, each ended by a line feed that no phrase
// holds: one search finds whether any of them holds a phrase.
class KeptText {
 public:
  explicit KeptText(const std::vector<const ReportLine*>& kept) {
    for (const ReportLine* line : kept) text_ += line->upper + '\n';
  }
  // Does a kept line hold `upper_phrase` (compared upper-cased, as the conversion does)?
  bool Holds(const std::string& upper_phrase) const {
    return text_.find(upper_phrase) != std::string::npos;
  }

 private:
  std::string text_;
};

bool HitsKept(const KeptText& kept, const std::string& upper_phrase) {
  return kept.Holds(upper_phrase);
}

// Pieces of a line that may serve as its phrase, the most letters first (the shorter of two
// alike): the whole line without digits, its runs of text between two blanks or more, cut at
// digits (a changing number), 32 bytes at most.
std::vector<std::string> Pieces(const ReportLine& line) {
  std::vector<std::string> pieces;
  const std::string_view text = line.text;
  const std::string_view whole = Trimmed(text);
  if (whole.size() <= kWidth && std::none_of(whole.begin(), whole.end(), IsDigit)) {
    pieces.emplace_back(whole);
  }
  std::string piece;
  auto take = [&] {
    const std::string_view t = Trimmed(piece);
    if (std::count_if(t.begin(), t.end(), IsLetter) >= 2 ||
        (t.size() >= 3 && std::none_of(t.begin(), t.end(), IsLetter))) {
      pieces.emplace_back(t.substr(0, kWidth));
    }
    piece.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const bool gap = text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ';
    if (gap || IsDigit(text[i])) {
      take();
    } else {
      piece += text[i];
    }
  }
  take();
  for (std::string& p : pieces) p = std::string(Trimmed(p));
  const auto letters = [](const std::string& p) { return std::count_if(p.begin(), p.end(), IsLetter); };
  std::stable_sort(pieces.begin(), pieces.end(), [&](const std::string& a, const std::string& b) {
    return letters(a) != letters(b) ? letters(a) > letters(b) : a.size() < b.size();
  });
  return pieces;
}

// The phrase of a rule: three of its character, or more when a kept line holds those.
std::string RulePhrase(const ReportLine& line, const KeptText& kept) {
  const size_t first = line.text.find_first_of("-=*_");
  if (first == std::string::npos) return {};
  const char c = line.text[first];
  // The longest run of it in the line.
  size_t run = 0;
  for (size_t i = first, here = 0; i < line.text.size(); ++i) {
    here = line.text[i] == c ? here + 1 : 0;
    run = std::max(run, here);
  }
  for (size_t n = 3; n <= std::min(run, kWidth); ++n) {
    const std::string phrase(n, c);
    if (!HitsKept(kept, phrase)) return phrase;
  }
  return {};
}

// The character, as its bytes, that every data line holds and few others do.
std::string KeepOnlyMark(const std::vector<ReportLine>& lines) {
  std::map<std::string, size_t> in_data;
  size_t data = 0;
  for (const ReportLine& line : lines) {
    if (line.role != LineRole::kData) continue;
    ++data;
    std::map<std::string, bool> seen;
    for (size_t c = 0; c + 1 < line.offsets.size(); ++c) {
      const char cell = line.cells[c];
      if (cell != '|' && cell != '#' && cell != ';') continue;
      seen[line.text.substr(line.offsets[c], line.offsets[c + 1] - line.offsets[c])] = true;
    }
    for (const auto& [mark, yes] : seen) in_data[mark] += yes;
  }
  for (const auto& [mark, count] : in_data) {
    if (count != data || mark.empty()) continue;
    size_t others = 0, with = 0;
    for (const ReportLine& line : lines) {
      if (line.role == LineRole::kData || line.role == LineRole::kBlank ||
          line.role == LineRole::kGroup) {
        continue;
      }
      ++others;
      with += line.text.find(mark) != std::string::npos;
    }
    if (others >= 3 && with * 2 < others) return mark;
  }
  return {};
}

}  // namespace

std::string EscapePattern(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view(".[]*+?{}|()^$\\").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

ExclusionPlan FindExclusions(std::vector<ReportLine>& lines) {
  std::vector<const ReportLine*> kept;
  std::vector<ReportLine*> noise;
  for (ReportLine& line : lines) {
    if (line.role == LineRole::kData || line.role == LineRole::kGroup) {
      kept.push_back(&line);
    } else if (line.role != LineRole::kBlank) {
      if (line.role == LineRole::kOther && IsTotalLine(line, line.reason)) line.role = LineRole::kTotal;
      noise.push_back(&line);
    }
  }
  const KeptText kept_text(kept);
  ExclusionPlan plan;
  std::vector<ProposedPhrase> phrases;
  std::vector<bool> covered(noise.size(), false);
  auto cover = [&](ProposedPhrase phrase, auto&& drops) {
    for (size_t k = 0; k < noise.size(); ++k) {
      if (!covered[k] && drops(*noise[k])) {
        covered[k] = true;
        ++phrase.lines;
      }
    }
    if (phrase.lines > 0) phrases.push_back(phrase);
  };
  // A table inside prose: keep only the lines that hold the table's bar.
  const std::string mark = KeepOnlyMark(lines);
  if (!mark.empty()) {
    ProposedPhrase keep{"!" + EscapePattern(mark), true, 0,
                        "every data line holds " + mark + ", most other lines don't", 85};
    cover(keep, [&](const ReportLine& line) { return line.text.find(mark) == std::string::npos; });
  }
  // Comment lines: a first character that no kept line starts with.
  std::map<char, size_t> starts;
  for (const ReportLine* line : noise) {
    const std::string_view t = Trimmed(line->text);
    if (line->role != LineRole::kRule && !t.empty() && !IsLetter(t[0]) && !IsDigit(t[0])) {
      ++starts[t[0]];
    }
  }
  for (const auto& [start, count] : starts) {
    if (count < 2) continue;
    const char c = start;  // a copy: lambdas can't capture a structured binding everywhere
    const bool starts_kept = std::any_of(kept.begin(), kept.end(), [c](const ReportLine* line) {
      const std::string_view t = Trimmed(line->text);
      return !t.empty() && t[0] == c;
    });
    if (starts_kept) continue;
    const std::string plain(1, c);
    const bool inside = HitsKept(kept_text, plain);
    ProposedPhrase phrase{inside ? "^\\s*" + EscapePattern(plain) : plain, inside, 0,
                          std::to_string(count) + " lines start with " + plain, 90};
    cover(phrase, [&](const ReportLine& line) {
      const std::string_view t = Trimmed(line.text);
      return line.role != LineRole::kRule && !t.empty() && t[0] == c;
    });
  }
  // The rest, the most frequent kind of line first.
  std::map<std::string, size_t> kinds;
  for (const ReportLine* line : noise) ++kinds[line->key];
  std::vector<size_t> order(noise.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return kinds[noise[a]->key] > kinds[noise[b]->key];
  });
  // Past twice the record's phrases the rest can't be proposed anyway: they are counted.
  constexpr size_t kEnough = 2 * kPhraseCount;
  for (const size_t k : order) {
    if (covered[k] || phrases.size() >= kEnough) continue;
    const ReportLine& line = *noise[k];
    std::string chosen;
    if (line.role == LineRole::kRule) {
      chosen = RulePhrase(line, kept_text);
    } else {
      for (const std::string& piece : Pieces(line)) {
        if (!piece.empty() && !HitsKept(kept_text, UpperAscii(piece))) {
          chosen = piece;
          break;
        }
      }
    }
    if (chosen.empty()) {
      // Numbers alone: a pattern of digits, signs and blanks from start to end.
      if (line.role == LineRole::kTotal && line.reason.find("numbers alone") != std::string::npos) {
        const auto only_numbers = [](const ReportLine& l) {
          return !l.chunks.empty() && std::all_of(l.chunks.begin(), l.chunks.end(),
                                                  [](const Chunk& c) { return c.number; });
        };
        if (std::none_of(kept.begin(), kept.end(), [&](const ReportLine* l) { return only_numbers(*l); })) {
          ProposedPhrase phrase{"^[-+0-9.,() ]+$", true, 0, line.reason, 80};
          cover(phrase, only_numbers);
        }
      }
      continue;
    }
    std::string reason = line.reason;
    if (reason.empty()) {
      reason = line.role == LineRole::kRule ? "a rule of " + std::string(1, chosen[0])
                                            : "a line outside the data shape";
    }
    const std::string upper = UpperAscii(chosen);
    ProposedPhrase phrase{chosen, false, 0, reason,
                          line.role == LineRole::kHeading ? 90 : line.role == LineRole::kOther ? 60 : 80};
    cover(phrase, [&](const ReportLine& l) { return l.upper.find(upper) != std::string::npos; });
  }
  // The most telling first: a keep-only pattern, then by the lines each drops.
  std::stable_sort(phrases.begin(), phrases.end(), [](const ProposedPhrase& a, const ProposedPhrase& b) {
    const bool ak = a.phrase[0] == '!' && a.pattern, bk = b.phrase[0] == '!' && b.pattern;
    if (ak != bk) return ak;
    return a.lines > b.lines;
  });
  for (size_t k = 0; k < phrases.size(); ++k) {
    if (k < static_cast<size_t>(kPhraseCount)) {
      plan.patterns = plan.patterns || phrases[k].pattern;
      plan.phrases.push_back(phrases[k]);
    } else {
      plan.left_out.push_back("exclusion \"" + phrases[k].phrase + "\" (" +
                              std::to_string(phrases[k].lines) + " lines): no room for a 13th phrase");
      plan.uncovered += phrases[k].lines;
    }
  }
  plan.uncovered += static_cast<size_t>(std::count(covered.begin(), covered.end(), false));
  // With patterns on every phrase is a pattern: plain ones are escaped.
  if (plan.patterns) {
    for (ProposedPhrase& phrase : plan.phrases) {
      if (phrase.pattern) continue;
      // Escaped within the phrase's width: characters are dropped from its end to fit.
      std::string text = phrase.phrase;
      while (EscapePattern(text).size() > kWidth) text.pop_back();
      phrase.phrase = EscapePattern(std::string(Trimmed(text)));
    }
  }
  return plan;
}

}  // namespace colsift::propose
