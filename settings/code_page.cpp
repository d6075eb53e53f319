#include "settings/code_page.h"

#include <array>
#include <cstddef>
#include <utility>

namespace colsift {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr std::array<std::pair<std::string_view, CodePage>, 6> kNames = {{
    {"bytes", CodePage::kBytes},
    {"cp437", CodePage::kCp437},
    {"cp850", CodePage::kCp850},
    {"cp1252", CodePage::kCp1252},
    {"latin1", CodePage::kLatin1},
    {"utf-8", CodePage::kUnicode},
}};

}  // namespace

CodePage CodePageFromRecordByte(char letter) {
  switch (letter) {
    case 'D': return CodePage::kCp437;
    case 'M': return CodePage::kCp850;
    case 'W': return CodePage::kCp1252;
    case 'L': return CodePage::kLatin1;
    case 'U': return CodePage::kUnicode;
    default: return CodePage::kBytes;
  }
}

std::optional<CodePage> CodePageFromName(std::string_view name) {
  for (const auto& [known, page] : kNames) {
    if (EqualIgnoringAsciiCase(name, known)) return page;
  }
  return std::nullopt;
}

}  // namespace colsift
