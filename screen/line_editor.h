#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"
#include "screen/keys.h"

namespace colsift {

// A single-line input field at (row, column) of at most `max_length` characters. On return
// `text` holds the accepted text when `result` is kTextAccepted and is empty otherwise; on an
// empty field, Backspace, Tab, Enter, Esc and extended keys end it with their code.
void EditLine(Console& console, int row, int column, int max_length, std::string& text,
              KeyResult& result);

// Waits for one key; with `allowed` non-empty only one-byte keys whose upper case is in it are
// taken (others beep). Returns the key upper-cased.
std::string WaitKey(Console& console, std::string_view allowed);

}  // namespace colsift
