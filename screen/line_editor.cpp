#include "screen/line_editor.h"

#include <algorithm>
#include <vector>

#include "screen/cp437.h"
#include "screen/display_cells.h"
#include "screen/screen_model.h"

namespace colsift {
namespace {

bool IsExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// On an empty field the keys that end it: Backspace, Tab, Enter, Esc and every extended key.
std::optional<KeyResult> EndingKey(const std::string& key) {
  if (IsExtended(key)) return static_cast<unsigned char>(key[1]);
  const char c = key[0];
  if (key.size() == 1 && (c == kBackspace || c == kTab || c == kEnter || c == kEsc)) return c;
  return std::nullopt;
}

// The UTF-8 of the character a key stands for.
std::string CharacterOfKey(const std::string& key) {
  if (key.size() > 1) return key;
  const auto byte = static_cast<uint8_t>(key[0]);
  if (byte < 0x80) return key;
  std::string utf8;
  AppendUtf8(utf8, Cp437Glyph(byte));
  return utf8;
}

// The cells a text of characters shows in a field: all of them, or with `width` > 0 the last
// `width` columns, a wide character cut at the left edge a blank.
std::u32string FieldCells(const std::string& text, size_t width) {
  std::u32string cells = DisplayCells(text);
  if (width == 0 || cells.size() <= width) return cells;
  cells.erase(0, cells.size() - width);
  if (cells.front() == kRightHalf) cells.front() = U' ';
  return cells;
}

}  // namespace

void EditCharacters(Console& console, int row, int column, size_t max_bytes,
                    const StoredSize& stored_size, std::string& text, KeyResult& result,
                    int visible_width) {
  text.clear();
  result = kNoKey;
  console.MoveCursor(row, column);
  const int field_row = console.CursorRow();
  const int start = console.CursorColumn();
  const auto width = static_cast<size_t>(visible_width > 0 ? visible_width : 0);
  std::string typed;
  std::vector<size_t> ends;  // where each character typed ends in `typed`
  size_t stored = 0;
  size_t shown = 0;  // the cells the field showed last

  const auto show = [&] {
    const std::u32string cells = FieldCells(typed, width);
    console.MoveCursor(field_row, start);
    console.WriteCells(cells);
    // Cells the text showed before and no longer does are emptied (code 0 shows empty).
    if (cells.size() < shown) console.WriteText(std::string(shown - cells.size(), '\0'));
    shown = cells.size();
    console.MoveCursor(field_row, std::min(start + static_cast<int>(shown), kScreenColumns));
  };

  // Adds what fits of a pasted text, each character as if typed; characters the store has no
  // byte for are left out and the text is cut where the field is full, with one beep for all
  // that was left out. Returns whether the field is full.
  const auto paste = [&](std::string_view pasted) {
    bool refused = false;
    for (size_t begin = 0; begin < pasted.size();) {
      size_t end = begin + 1;
      while (end < pasted.size() && (static_cast<uint8_t>(pasted[end]) & 0xC0) == 0x80) ++end;
      const std::string candidate = typed + std::string(pasted.substr(begin, end - begin));
      begin = end;
      const std::optional<size_t> size = stored_size(candidate);
      if (!size) {
        refused = true;
        continue;
      }
      if (*size > max_bytes) {
        refused = true;
        break;
      }
      typed = candidate;
      ends.push_back(typed.size());
      stored = *size;
    }
    if (refused) console.Beep();
    show();
    return stored >= max_bytes;
  };

  // A field that a paste filled stays open: only a key the user presses (Enter) accepts it,
  // so a paste never moves on as the last character typed into a full field does.
  bool filled_by_paste = false;
  while (stored < max_bytes || filled_by_paste) {
    // WaitForKey blocks instead of polling ReadKey; the keys it yields are the same.
    const std::string key = console.WaitForKey();
    if (key.empty()) continue;
    if (const std::optional<std::string_view> pasted = PastedText(key)) {
      filled_by_paste = paste(*pasted);
      continue;
    }
    if (typed.empty()) {
      if (const std::optional<KeyResult> ending = EndingKey(key)) {
        result = *ending;
        return;
      }
    }
    if (IsExtended(key) || key == "\x1b" || key == "\t") continue;
    if (key == "\b") {
      ends.pop_back();
      typed.resize(ends.empty() ? 0 : ends.back());
      stored = stored_size(typed).value_or(0);
      filled_by_paste = false;
      show();
      continue;
    }
    if (key == "\r") break;
    const std::string candidate = typed + CharacterOfKey(key);
    const std::optional<size_t> size = stored_size(candidate);
    if (!size || *size > max_bytes) {
      console.Beep();
      continue;
    }
    typed = candidate;
    ends.push_back(typed.size());
    stored = *size;
    show();
  }
  if (!typed.empty()) {
    text = typed;
    result = kTextAccepted;
  }
}

void EditLine(Console& console, int row, int column, int max_length, std::string& text,
              KeyResult& result, int visible_width) {
  // The field's characters are the glyphs of code page 437 bytes, one byte each.
  const StoredSize one_byte_each = [](std::string_view typed) -> std::optional<size_t> {
    const std::optional<std::string> bytes = Cp437FromUtf8(typed);
    if (!bytes) return std::nullopt;
    return bytes->size();
  };
  std::string characters;
  EditCharacters(console, row, column, static_cast<size_t>(std::max(max_length, 0)),
                 one_byte_each, characters, result, visible_width);
  text = Cp437FromUtf8(characters).value_or(std::string());
}

std::string WaitKey(Console& console, std::string_view allowed) {
  if (!allowed.empty() && console.IsHeadless()) return std::string(1, allowed.back());
  while (true) {
    const std::string key = console.WaitForKey();
    if (key.empty()) continue;
    if (PastedText(key)) {  // a paste answers no question: only a key pressed does
      console.Beep();
      continue;
    }
    if (allowed.empty()) {
      return key.size() == 1 ? std::string(1, Upper(key[0])) : key;
    }
    if (key.size() == 1 && allowed.find(Upper(key[0])) != std::string_view::npos) {
      return std::string(1, Upper(key[0]));
    }
    console.Beep();
  }
}

}  // namespace colsift
