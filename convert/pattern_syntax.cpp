#include "patterns/pattern_syntax.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace colsift {
namespace {

bool IsAsciiPunct(unsigned char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsClassEscape(unsigned char c) {
  return c == 'd' || c == 's' || c == 'w' || c == 'D' || c == 'S' || c == 'W';
}

// Appends one byte to the library's expression, as \xHH outside printable ASCII.
void AppendByte(std::string& out, unsigned char c) {
  if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));
  } else {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
}

class Reader {
 public:
  Reader(std::string_view pattern, bool utf8) : p_(pattern), utf8_(utf8) {}

  ParsedPattern Read() {
    frames_.push_back({});
    while (i_ < p_.size() && result_.error.empty()) Step();
    if (result_.error.empty() && frames_.size() > 1) result_.error = "missing )";
    if (result_.error.empty() && frames_.front().size > kMostPatternSize) {
      result_.error = "too large: size " + std::to_string(frames_.front().size) + " is over " +
                      std::to_string(kMostPatternSize);
    }
    if (!result_.error.empty()) return {result_.error, {}, {}, 0};
    result_.size = static_cast<int>(frames_.front().size);
    if (plain_) result_.plain_text = std::move(plain_text_);
    return std::move(result_);
  }

 private:
  // The group being read: the largest repeat product of what it holds so far, and its size
  // (ParsedPattern::size) with every branch.
  struct Frame {
    int inner = 1;
    int64_t size = 0;
  };

  // One character of the pattern: a byte, or in UTF-8 a whole sequence.
  struct Char {
    uint32_t code = 0;
    size_t size = 1;
  };

  unsigned char At(size_t k) const { return static_cast<unsigned char>(p_[k]); }

  // Reads the character at `at`; false, with the message left, for a sequence that is not
  // UTF-8 in UTF-8 mode. (The library checks the finer rules: overlong forms, surrogates.)
  bool ReadChar(size_t at, Char& ch) {
    const unsigned char lead = At(at);
    ch = {lead, 1};
    if (!utf8_ || lead < 0x80) return true;
    const size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
    bool valid = size != 0 && at + size <= p_.size();
    uint32_t code = lead & (0x7Fu >> size);
    for (size_t k = 1; valid && k < size; ++k) {
      valid = (At(at + k) & 0xC0) == 0x80;
      code = code << 6 | (At(at + k) & 0x3Fu);
    }
    if (!valid) {
      Fail("not valid UTF-8");
      return false;
    }
    ch = {code, size};
    return true;
  }

  // The character at `at` for the library: a UTF-8 sequence as it is, a byte as AppendByte
  // writes it.
  void AppendChar(std::string& out, size_t at, const Char& ch) const {
    if (ch.size > 1) {
      out.append(p_.substr(at, ch.size));
    } else {
      AppendByte(out, At(at));
    }
  }

  // A character as it can stand in a one-line message on screen or on standard error.
  std::string Shown(uint32_t code) const {
    if (code >= 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
    char text[16];
    std::snprintf(text, sizeof text, utf8_ && code >= 0x80 ? "U+%04X" : "\\x%02X",
                  static_cast<unsigned>(code));
    return text;
  }
  bool Next(char c) const { return i_ + 1 < p_.size() && p_[i_ + 1] == c; }

  void Fail(std::string message) { result_.error = std::move(message); }

  // An atom has been read: it may take a repeat, weighs `weight` repeats and adds `size`.
  void Atom(int weight, int64_t size) {
    can_repeat_ = true;
    last_weight_ = weight;
    last_size_ = size;
    frames_.back().inner = std::max(frames_.back().inner, weight);
    frames_.back().size += size;
    at_branch_start_ = false;
  }

  // The size of one character atom: wide when it may take a character beyond ASCII, and
  // heavier still with a k or an s, whose other cases are the Kelvin sign and the long s.
  int CharSize(bool wide, bool folds = false) const {
    if (!utf8_) return 1;
    return folds ? kFoldingWeight : wide ? kWideWeight : 1;
  }
  static bool FoldsBeyondAscii(uint32_t code) {
    return code == 'k' || code == 'K' || code == 's' || code == 'S';
  }
  // Whether the range lo-hi holds a k or an s of either case.
  static bool RangeFolds(uint32_t lo, uint32_t hi) {
    for (const uint32_t c : {'k', 'K', 's', 'S'}) {
      if (lo <= c && c <= hi) return true;
    }
    return false;
  }

  void NotPlain() { plain_ = false; }

  void Step() {
    const unsigned char c = At(i_);
    switch (c) {
      case '\\': return Escape();
      case '(': return Open();
      case ')': return Close();
      case '|':
        NotPlain();
        result_.expression.push_back('|');
        ++i_;
        can_repeat_ = false;
        at_branch_start_ = true;
        return;
      case '[': return Class();
      case '*':
      case '+':
      case '?': return Repeat(std::string(1, static_cast<char>(c)), 1, c == '+' ? 1 : 0, 1);
      case '{': return Count();
      case '^':
        NotPlain();
        if (!at_branch_start_) return Fail("^ not at the start of the pattern or a branch");
        result_.expression.push_back('^');
        ++i_;
        can_repeat_ = false;
        return;
      case '$':
        NotPlain();
        if (i_ + 1 < p_.size() && p_[i_ + 1] != ')' && p_[i_ + 1] != '|')
          return Fail("$ not at the end of the pattern or a branch");
        result_.expression.push_back('$');
        ++i_;
        can_repeat_ = false;
        return;
      case '.':
        NotPlain();
        result_.expression.push_back('.');
        ++i_;
        return Atom(1, CharSize(true));
      default: {
        Char ch;
        if (!ReadChar(i_, ch)) return;
        AppendChar(result_.expression, i_, ch);
        plain_text_.append(p_.substr(i_, ch.size));
        i_ += ch.size;
        return Atom(1, CharSize(ch.code >= 0x80, FoldsBeyondAscii(ch.code)));
      }
    }
  }

  // Checks the byte after a backslash, at `at`: true when it is taken, with `is_class` set for
  // \d \s \w and their negations (else it is punctuation standing for itself); false, with
  // the message left, when it is not.
  bool ReadEscape(size_t at, bool& is_class) {
    if (at >= p_.size()) {
      Fail("\\ at the end of the pattern");
      return false;
    }
    const unsigned char e = At(at);
    is_class = IsClassEscape(e);
    if (is_class || IsAsciiPunct(e)) return true;
    Char ch;
    if (!ReadChar(at, ch)) return false;
    if (IsDigit(e)) {
      Fail("back-references (\\" + Shown(e) + ") are not supported");
    } else {
      Fail("unknown escape \\" + Shown(ch.code));
    }
    return false;
  }

  void Escape() {
    bool is_class = false;
    if (!ReadEscape(i_ + 1, is_class)) return;
    const unsigned char e = At(i_ + 1);
    result_.expression.push_back('\\');
    result_.expression.push_back(static_cast<char>(e));
    if (is_class) {
      NotPlain();
    } else {
      plain_text_.push_back(static_cast<char>(e));
    }
    i_ += 2;
    // \D \S \W take every character beyond ASCII.
    Atom(1, CharSize(e == 'D' || e == 'S' || e == 'W'));
  }

  void Open() {
    NotPlain();
    if (Next('?')) {
      const std::string_view rest = p_.substr(i_ + 2);
      if (rest.starts_with('=') || rest.starts_with('!') || rest.starts_with("<=") ||
          rest.starts_with("<!"))
        return Fail("lookaround (?=, (?!, (?<=, (?<! is not supported");
      return Fail("(? groups are not supported");
    }
    result_.expression.push_back('(');
    ++i_;
    frames_.push_back({});
    can_repeat_ = false;
    at_branch_start_ = true;
  }

  void Close() {
    NotPlain();
    if (frames_.size() == 1) return Fail("unmatched )");
    const int inner = frames_.back().inner;
    const int64_t size = frames_.back().size;
    frames_.pop_back();
    result_.expression.push_back(')');
    ++i_;
    Atom(inner, size);
  }

  void Class() {
    NotPlain();
    size_t k = i_ + 1;
    std::string out = "[";
    // A negated class, or one with a character beyond ASCII, may take many of them.
    bool wide = false;
    bool folds = false;
    if (k < p_.size() && p_[k] == '^') {
      out.push_back('^');
      wide = true;
      ++k;
    }
    if (k < p_.size() && p_[k] == ']') return Fail("empty [] (write \\] for a ])");
    // The last character read, when a '-' may make it the start of a range; else -1.
    int64_t range_start = -1;
    const auto start_shown = [&] { return Shown(static_cast<uint32_t>(range_start)); };
    while (k < p_.size() && p_[k] != ']') {
      const unsigned char c = At(k);
      if (c == '[' && k + 1 < p_.size() &&
          (p_[k + 1] == ':' || p_[k + 1] == '.' || p_[k + 1] == '='))
        return Fail("[:name:] classes are not supported");
      if (c == '-' && range_start >= 0 && k + 1 < p_.size() && p_[k + 1] != ']') {
        Char hi;
        out.push_back('-');
        if (p_[k + 1] == '\\') {
          bool is_class = false;
          if (!ReadEscape(k + 2, is_class)) return;
          if (is_class) return Fail("bad range " + start_shown() + "-\\" + Shown(At(k + 2)));
          hi = {At(k + 2), 2};
          out.push_back('\\');
          out.push_back(p_[k + 2]);
        } else {
          if (!ReadChar(k + 1, hi)) return;
          AppendChar(out, k + 1, hi);
        }
        if (hi.code < range_start)
          return Fail("range " + start_shown() + "-" + Shown(hi.code) + " runs backwards");
        wide = wide || hi.code >= 0x80;
        folds = folds || RangeFolds(static_cast<uint32_t>(range_start), hi.code);
        k += 1 + hi.size;
        range_start = -1;
        continue;
      }
      if (c == '\\') {
        bool is_class = false;
        if (!ReadEscape(k + 1, is_class)) return;
        const unsigned char e = At(k + 1);
        if (is_class && k + 3 < p_.size() && p_[k + 2] == '-' && p_[k + 3] != ']')
          return Fail("bad range \\" + Shown(e) + "-" + Shown(At(k + 3)));
        out.push_back('\\');
        out.push_back(static_cast<char>(e));
        wide = wide || e == 'D' || e == 'S' || e == 'W';
        if (is_class) {
          range_start = -1;
        } else {
          range_start = e;
        }
        k += 2;
        continue;
      }
      Char ch;
      if (!ReadChar(k, ch)) return;
      AppendChar(out, k, ch);
      range_start = ch.code;
      wide = wide || ch.code >= 0x80;
      folds = folds || FoldsBeyondAscii(ch.code);
      k += ch.size;
    }
    if (k >= p_.size()) return Fail("missing ]");
    out.push_back(']');
    result_.expression += out;
    i_ = k + 1;
    Atom(1, CharSize(wide, folds));
  }

  // A repeat written as `text` that copies its atom `copies` times (1 for *, + and ?), of
  // which `fixed` are always there and `optional` may be (one for a loop).
  void Repeat(const std::string& text, int copies, int fixed, int optional) {
    NotPlain();
    if (!can_repeat_) return Fail("nothing to repeat before " + text);
    i_ += text.size();
    result_.expression += text;
    // A ? after a repeat makes it lazy, which changes no match.
    if (i_ < p_.size() && p_[i_] == '?') {
      result_.expression.push_back('?');
      ++i_;
    }
    if (i_ < p_.size() && (p_[i_] == '*' || p_[i_] == '+' || p_[i_] == '?' || p_[i_] == '{'))
      return Fail("two repeats in a row: " + text + Shown(At(i_)));
    const int weight = last_weight_ * copies;
    if (weight > kMostRepeats) return Fail("nested counts pass 1000");
    frames_.back().inner = std::max(frames_.back().inner, weight);
    // The atom counted once already. The matcher's compiler writes it out a copy a count, and
    // an optional copy or a loop costs it several times what a fixed copy does.
    frames_.back().size += last_size_ * (fixed + int64_t{kOptionalWeight} * optional - 1);
    can_repeat_ = false;
  }

  // Reads {n}, {n,} or {n,m}.
  void Count() {
    const size_t end = p_.find('}', i_);
    const std::string_view body =
        end == std::string_view::npos ? std::string_view() : p_.substr(i_ + 1, end - i_ - 1);
    const size_t comma = body.find(',');
    const std::string_view low = body.substr(0, comma);
    const std::string_view high =
        comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
    const auto digits = [](std::string_view s) {
      return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return IsDigit(static_cast<unsigned char>(c));
      });
    };
    // Held below overflow: anything past the limit is refused alike.
    const auto number = [](std::string_view s) {
      int value = 0;
      for (const char c : s) value = std::min(value * 10 + (c - '0'), 10 * kMostRepeats);
      return value;
    };
    if (end == std::string_view::npos || !digits(low) ||
        (comma != std::string_view::npos && !high.empty() && !digits(high)))
      return Fail("{ must hold a count: {2}, {2,} or {2,5}");
    const int n = number(low);
    const int m = comma == std::string_view::npos ? n : high.empty() ? -1 : number(high);
    const std::string text(p_.substr(i_, end - i_ + 1));
    if (n > kMostRepeats || m > kMostRepeats) return Fail("count above 1000 in " + text);
    if (m >= 0 && m < n) return Fail("count " + text + " runs backwards");
    if (m == 0) return Fail("count " + text + " repeats nothing");
    Repeat(text, m < 0 ? std::max(n, 1) : m, n, m < 0 ? 1 : m - n);
  }

  std::string_view p_;
  bool utf8_;
  size_t i_ = 0;
  ParsedPattern result_;
  std::vector<Frame> frames_;
  bool can_repeat_ = false;
  bool at_branch_start_ = true;
  int last_weight_ = 1;
  int64_t last_size_ = 0;
  bool plain_ = true;
  std::string plain_text_;
};

}  // namespace

ParsedPattern ParsePattern(std::string_view pattern, bool utf8) {
  return Reader(pattern, utf8).Read();
}

}  // namespace colsift
