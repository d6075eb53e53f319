// The check of the conversion, shown as a page of the text window.

#include <string>
#include <vector>

#include "editors/glyphs.h"
#include "preview/preview_page.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/display_cells.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/palette.h"

namespace colsift {
namespace {

constexpr int kFirstRow = 9;
constexpr int kRowsShown = 15;  // rows 9 to 23; the help line is on row 24
constexpr int kHelpRow = 24;

void DrawCheckPage(Console& console, const std::vector<std::string>& lines, bool utf8,
                   size_t top) {
  // Draws all fifteen rows each time, with blanks past the end of the list, so nothing of the
  // previous view stays behind.
  console.SetColors(C(kWindowFg), C(kWindowBg));
  for (int i = 0; i < kRowsShown; ++i) {
    const size_t n = top + static_cast<size_t>(i);
    std::string text = n < lines.size() ? lines[n] : "";
    console.MoveCursor(kFirstRow + i, 1);
    if (utf8) {
      console.WriteCells(DisplayCellsFitted(text, kScreenColumns));
    } else {
      // Here one byte fills one column, so cutting or padding by bytes gives the exact width. The
      // UTF-8 branch has to go by display cells instead.
      text.resize(kScreenColumns, ' ');
      console.WriteText(text);
    }
  }
  console.SetColors(C(kInfoLineFg), C(kInfoLineBg));
  console.MoveCursor(kHelpRow, 1);
  console.WriteText(std::string(kScreenColumns, ' '));
  console.MoveCursor(kHelpRow, 2);
  PrintMarked(console, C(kLegendKeyFg),
              "{F2" + kDot + "F4}Back {" + kUpDown + "}Scroll {Pg" + kUpDown + "}Page {Home" +
                  kDot + "End}Top" + kDot + "Bot",
              C(kInfoLineFg));
}

}  // namespace

void ShowCheckPage(Console& console, const std::vector<std::string>& lines, bool utf8) {
  const size_t rows = static_cast<size_t>(kRowsShown);
  const size_t last_top = lines.size() > rows ? lines.size() - rows : 0;
  size_t top = 0;
  for (;;) {
    DrawCheckPage(console, lines, utf8, top);
    const std::string key = WaitKey(console, "");
    // A special key arrives as a zero byte and its code. Anything else becomes 0 and ends in the
    // default case.
    const int code = key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0;
    size_t wanted = top;
    switch (code) {
      case kF2:
      case kF4:
        return;
      case kUp: wanted = top > 0 ? top - 1 : 0; break;
      case kDown: wanted = top < last_top ? top + 1 : last_top; break;
      case kPgUp: wanted = top > rows ? top - rows : 0; break;
      case kPgDn: wanted = top + rows < last_top ? top + rows : last_top; break;
      case kHome: wanted = 0; break;
      case kEnd: wanted = last_top; break;
      default: break;
    }
    // Scrolling against either end and pressing an unused key both leave the top unchanged, so one
    // test beeps for both.
    if (wanted == top) console.Beep();
    top = wanted;
  }
}

}  // namespace colsift
