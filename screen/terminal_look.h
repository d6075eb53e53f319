#pragma once

namespace colsift {

// What a terminal can show: no colours (normal, bold, reverse only), 8 colours (bright as
// bold), or 16.
enum class TerminalDepth { kMonochrome, kColors8, kColors16 };

// How one PC colour pair is shown on the terminal. Colours are the terminal's numbers
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 bright).
struct TerminalLook {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const TerminalLook&, const TerminalLook&) = default;
};

// The terminal colour of the same look as a PC colour 0-15: the PC numbers blue as 1 and red
// as 4, the terminal the other way round, so bits 0 and 2 swap.
int TerminalColor(int pc_color);

// The look of a PC foreground (0-31, 16-31 blinking) on a PC background (0-7).
TerminalLook LookOf(int foreground, int background, TerminalDepth depth);

}  // namespace colsift
