#pragma once

#include <optional>
#include <string_view>

namespace colsift {

// The text encoding a report is read in. kBytes is the conversion on bytes as they are, every
// other one decodes the report and writes UTF-8.
enum class CodePage {
  kBytes,
  kCp437,    // DOS
  kCp850,    // DOS multilingual
  kCp1252,   // Windows Western
  kLatin1,   // ISO-8859-1
  kUnicode,  // UTF-8, or UTF-16 when the report starts with its byte-order mark
};

// The code page that the parameter record's letter names: D, M, W, L or U, compared exactly.
// Any other byte, a blank and a zero among them, is kBytes, so records written before the
// letter existed convert as they did.
CodePage CodePageFromRecordByte(char letter);
// The record letter of `page`; a blank for kBytes.
char CodePageRecordByte(CodePage page);

// The --encoding name of `page`.
std::string_view CodePageName(CodePage page);
// What the dialog, the listing and the check call `page`.
std::string_view CodePageTitle(CodePage page);

// Every code page, in the order the dialog cycles through them.
inline constexpr CodePage kCodePages[] = {CodePage::kBytes,  CodePage::kCp437,
                                          CodePage::kCp850,  CodePage::kCp1252,
                                          CodePage::kLatin1, CodePage::kUnicode};

// The code page of a --encoding name (bytes, cp437, cp850, cp1252, latin1, utf-8), the name's
// ASCII letters in either case; nothing for any other name.
std::optional<CodePage> CodePageFromName(std::string_view name);

}  // namespace colsift
