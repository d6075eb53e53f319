#include "screen/line_editor.h"

namespace colsift {
namespace {

bool IsExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Shows the field's text in its visible cells, the last characters when it is too long.
void ShowTail(Console& console, int row, int start, const std::string& typed, size_t width) {
  console.MoveCursor(row, start);
  console.WriteText(std::string_view(typed).substr(typed.size() - width));
}

}  // namespace

void EditLine(Console& console, int row, int column, int max_length, std::string& text,
              KeyResult& result, int visible_width) {
  text.clear();
  result = kNoKey;
  console.MoveCursor(row, column);
  const int field_row = console.CursorRow();
  const int start = console.CursorColumn();
  const auto width = static_cast<size_t>(visible_width > 0 ? visible_width : 0);
  std::string typed;

  while (static_cast<int>(typed.size()) < max_length) {
    // WaitForKey blocks instead of polling ReadKey; the keys it yields are the same.
    const std::string key = console.WaitForKey();
    if (key.empty()) continue;
    if (typed.empty()) {
      if (IsExtended(key)) {
        result = static_cast<unsigned char>(key[1]);
        return;
      }
      const char c = key[0];
      if (c == kBackspace || c == kTab || c == kEnter || c == kEsc) {
        result = c;
        return;
      }
    }
    if (IsExtended(key) || key[0] == kEsc || key[0] == kTab) continue;
    if (key[0] == kBackspace) {
      typed.pop_back();
      if (width > 0 && typed.size() >= width) {
        ShowTail(console, field_row, start, typed, width);
      } else {
        // Code 0 shows as an empty cell.
        console.MoveCursor(field_row, start + static_cast<int>(typed.size()));
        console.WriteText(std::string_view("\0", 1));
      }
      continue;
    }
    if (key[0] == kEnter) break;
    typed += key[0];
    if (width > 0 && typed.size() > width) {
      ShowTail(console, field_row, start, typed, width);
    } else {
      console.MoveCursor(field_row, start + static_cast<int>(typed.size()) - 1);
      console.WriteText(std::string_view(&key[0], 1));
    }
  }
  if (!typed.empty()) {
    text = typed;
    result = kTextAccepted;
  }
}

std::string WaitKey(Console& console, std::string_view allowed) {
  if (!allowed.empty() && console.IsHeadless()) return std::string(1, allowed.back());
  while (true) {
    const std::string key = console.WaitForKey();
    if (key.empty()) continue;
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
