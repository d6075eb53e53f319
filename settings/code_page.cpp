/*
 * Translates a code page to and from the forms it takes outside the program: a one-letter record
 * byte, a short name matched without regard to ASCII case, and a title for display. The two
 * record-byte switches must stay mirror images, or a stored page reads back as another. Raw bytes
 * are the fallback throughout, except that an unknown name gives nullopt, so a caller can tell it
 * from "bytes".
 */
#include "text/code_page.h"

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

// "bytes" must stay first, since CodePageName falls back to entry 0.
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
    // The blank that CodePageRecordByte writes for kBytes lands here, as does any unlisted letter;
    // case counts, so 'd' gives kBytes.
    default: return CodePage::kBytes;
  }
}

char CodePageRecordByte(CodePage page) {
  switch (page) {
    case CodePage::kCp437: return 'D';
    case CodePage::kCp850: return 'M';
    case CodePage::kCp1252: return 'W';
    case CodePage::kLatin1: return 'L';
    case CodePage::kUnicode: return 'U';
    case CodePage::kBytes: break;
  }
  return ' ';
}

std::string_view CodePageName(CodePage page) {
  for (const auto& [name, known] : kNames) {
    if (known == page) return name;
  }
  return kNames[0].first;
}

std::string_view CodePageTitle(CodePage page) {
  switch (page) {
    case CodePage::kCp437: return "CP437 (DOS)";
    case CodePage::kCp850: return "CP850 (DOS multilingual)";
    case CodePage::kCp1252: return "Windows-1252";
    case CodePage::kLatin1: return "ISO-8859-1 (Latin-1)";
    case CodePage::kUnicode: return "Unicode (UTF-8, UTF-16 by its mark)";
    case CodePage::kBytes: break;
  }
  return "bytes as they are";
}

std::optional<CodePage> CodePageFromName(std::string_view name) {
  for (const auto& [known, page] : kNames) {
    if (EqualIgnoringAsciiCase(name, known)) return page;
  }
  return std::nullopt;
}

}  // namespace colsift
