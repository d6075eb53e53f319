/*
 * Turns a PC colour pair into terminal colour numbers and attributes by arithmetic alone, keeping
 * no state; LookOf sends its colours through TerminalColor except in monochrome.
 */
#include "screen/terminal_look.h"

namespace colsift {

int TerminalColor(int pc_color) {
  const int low = pc_color & 7;
  // Bit 1 stays put: 3 (binary 011) becomes 6 (110).
  const int swapped = (low & 2) | ((low & 1) << 2) | ((low & 4) >> 2);
  return (pc_color & 8) | swapped;
}

TerminalLook LookOf(int foreground, int background, TerminalDepth depth) {
  TerminalLook look;
  look.blink = foreground >= 16;
  // Drops the blink bit: 30 leaves 14, still bright.
  const int fg = foreground & 15;
  const bool bright = fg >= 8;
  switch (depth) {
    case TerminalDepth::kMonochrome:
      // The folded palette: white or black backgrounds, white or bright white text.
      look.foreground = 7;
      look.background = 0;
      look.reverse = (background & 7) != 0;
      look.bold = bright;
      break;
    case TerminalDepth::kColors8:
      // Bold carries the brightness here: 14 becomes colour 3 plus bold.
      look.foreground = TerminalColor(fg & 7);
      look.background = TerminalColor(background & 7);
      look.bold = bright;
      break;
    case TerminalDepth::kColors16:
      look.foreground = TerminalColor(fg);
      look.background = TerminalColor(background & 7);
      break;
  }
  return look;
}

}  // namespace colsift
