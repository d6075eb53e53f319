#pragma once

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
void EditLine(Console& console, int row, int column, int max_length, std::string& text,
              KeyResult& result, int visible_width = 0);

// Waits for one key; with `allowed` non-empty only one-byte keys whose upper case is in it are
// taken (others beep). Returns the key upper-cased. A headless console, where nobody can
// answer, gets the last allowed key at once (for "YN", "N").
std::string WaitKey(Console& console, std::string_view allowed);

}  // namespace colsift
