#pragma once

#include <string>

#include "screen/keys.h"

namespace colsift {

// What a key asks of a dialog of setting lines (F5 a row's format, F7 records over lines).
enum class DialogAction {
  kSwitch,
  kNext,
  kMoveUp,
  kMoveDown,
  kFirst,
  kLast,
  kClear,
  kLeave,
  kRefuse,
};

// A key that ended the typing of a text on a line: Enter on the text alone moves down.
DialogAction DialogActionOfEditorKey(KeyResult key);

// A key read on a line of choices: Space and Enter switch it, and an extended key is read as
// its scan code; a scan code the line editor gives for Enter, Backspace or Esc is not a key.
DialogAction DialogActionOfKey(const std::string& key);

}  // namespace colsift
