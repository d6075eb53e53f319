#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "screen/keys.h"

namespace colsift {

// A single-line input field at (row, column) of at most `max_length` characters. On return
// `text` holds the accepted text when `result` is kTextAccepted and is empty otherwise; on an
// empty field, Backspace, Tab, Enter, Esc and extended keys end it with their code.
// With `visible_width` v > 0 the field shows at most v cells from its column; longer text
// scrolls so its last v characters stay in view. 0 shows the whole text.
// The field takes code page 437 bytes, one a key; a key of another character is refused with
// a beep. It is EditCharacters over the glyphs of code page 437.
// A paste (PastedKey) adds its characters as if typed, cut where the field is full, with one
// beep when any is left out; a field that a paste filled waits for Enter instead of ending.
void EditLine(Console& console, int row, int column, int max_length, std::string& text,
              KeyResult& result, int visible_width = 0);

// What a field that takes any character keeps of a text: how many bytes the UTF-8 `text`
// takes where the field's text is stored, or nothing when the store has no byte for one of
// its characters.
using StoredSize = std::function<std::optional<size_t>(std::string_view text)>;

// As EditLine, for a field whose text is kept in a code page of its own: `text` is UTF-8,
// each key one character (a code page 437 byte stands for its glyph), shown in display
// columns (a wide character takes two). The field ends when the stored text reaches
// `max_bytes`; a character that would take it past them, or that the store has no byte for,
// is refused with a beep. `visible_width` counts columns.
void EditCharacters(Console& console, int row, int column, size_t max_bytes,
                    const StoredSize& stored_size, std::string& text, KeyResult& result,
                    int visible_width = 0);

// Waits for one key; with `allowed` non-empty only one-byte keys whose upper case is in it are
// taken (others beep). Returns the key upper-cased. A headless console, where nobody can
// answer, gets the last allowed key at once (for "YN", "N"). A paste answers nothing: it beeps.
std::string WaitKey(Console& console, std::string_view allowed);

}  // namespace colsift
