/*
 * Maps keys to dialog actions, from the line editor's key codes or from the raw key strings; the
 * second falls back on the first for extended keys.
 */
#include "editors/dialog_keys.h"

namespace colsift {

DialogAction DialogActionOfEditorKey(KeyResult key) {
  switch (key) {
    case kEnter: return DialogAction::kNext;
    case kUp: return DialogAction::kMoveUp;
    case kDown: return DialogAction::kMoveDown;
    case kHome: return DialogAction::kFirst;
    case kEnd: return DialogAction::kLast;
    case kDel:
    case kBackspace: return DialogAction::kClear;
    case kEsc: return DialogAction::kLeave;
    default: return DialogAction::kRefuse;
  }
}

DialogAction DialogActionOfKey(const std::string& key) {
  if (key == " " || key == "\r") return DialogAction::kSwitch;
  if (key == "\x1b") return DialogAction::kLeave;
  if (key == "\b") return DialogAction::kClear;
  // An extended key is two bytes, a zero and the scan code. The cast keeps codes above 127 from
  // turning negative.
  if (key.size() == 2 && key[0] == '\0') {
    const KeyResult scan = static_cast<unsigned char>(key[1]);
    if (scan == kEnter || scan == kBackspace || scan == kEsc) return DialogAction::kRefuse;
    return DialogActionOfEditorKey(scan);
  }
  return DialogAction::kRefuse;
}

}  // namespace colsift
