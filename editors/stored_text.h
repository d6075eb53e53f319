#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "screen/line_editor.h"
#include "text/code_page.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The texts of the parameter file (phrases, group texts, descriptions) are kept in the code
// page of the report they describe, UTF-8 for Unicode, so that they compare with its lines;
// the pages show and take them as characters. With bytes as they are they stay code page 437
// bytes, one a cell, as the pages have always shown them.

// A stored text as UTF-8 (`page` is not kBytes). A byte the code page leaves undefined shows
// as U+FFFD.
std::string StoredTextAsUtf8(std::string_view stored, CodePage page);

// A stored text as UTF-8 for the screen: its characters under a code page, code page 437
// glyphs with bytes as they are.
std::string StoredTextShown(std::string_view stored, CodePage page);

// The UTF-8 `text` as the code page stores it, or nothing when the page has no byte for one
// of its characters (or `text` is not UTF-8).
std::optional<std::string> TextInCodePage(std::string_view text, CodePage page);

// The size of a typed text once stored in `page`, for EditCharacters.
StoredSize StoredSizeIn(CodePage page);

// Takes a text typed into a field of `width` bytes at (row, column): code page 437 bytes, one
// a key, with bytes as they are (EditLine); characters otherwise (EditCharacters), within
// what `page` stores in `width` bytes. `typed` is then UTF-8.
void EditText(Console& console, CodePage page, int row, int column, int width,
              std::string& typed, KeyResult& result);

// A text typed by EditText as the settings keep it: in `page`'s bytes.
std::string TypedTextToStore(std::string_view typed, CodePage page);

// A text typed by EditText upper-cased as the table pages store their texts: letters a to z
// with bytes as they are; with a code page every letter by Unicode's simple case mapping,
// where the code page has the capital and the text still fits `width` bytes. With `pattern`
// the character after a backslash keeps its case (\d \s \w name classes of characters).
std::string UpperCasedTyped(std::string_view typed, CodePage page, size_t width, bool pattern);

// The bytes an ends-at character may take where it is stored: one UTF-8 character at most.
inline constexpr size_t kEndsAtWidth = 4;

// The code page of the settings changed from `from`: every text is stored again in the new
// one, so that it shows and matches as the same characters (with bytes as they are the texts
// were code page 437, as the pages showed them); so are the texts of the rows' formats (a
// delimiter, a pattern, an ends-at character, a join text) and the record start and
// continuation texts and wrap mark. A text that the new page can't hold, or not
// within its field's bytes once trailing blanks are dropped, keeps its bytes; so do the rows of
// the record that the pages never show.
void RecodeTexts(ConversionSettings& settings, CodePage from);

// Writes a stored text at the cursor in exactly `width` columns, cut or filled with blanks.
void WriteStoredText(Console& console, std::string_view stored, int width, CodePage page);

}  // namespace colsift
