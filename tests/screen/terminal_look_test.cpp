#include <gtest/gtest.h>

#include "screen/terminal_look.h"

namespace colsift {
namespace {

TEST(TerminalLook, PcColoursBecomeTerminalColoursOfTheSameLook) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 white.
  // Terminal: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColor(pc), expected[pc]) << pc;
}

TEST(TerminalLook, BrightBlinkAndMonochromeRendering) {
  struct Case {
    int fg, bg;
    TerminalDepth depth;
    TerminalLook look;
  } cases[] = {
      {14, 1, TerminalDepth::kColors16, {11, 4, false, false, false}},
      {14, 1, TerminalDepth::kColors8, {3, 4, true, false, false}},
      {30, 7, TerminalDepth::kColors16, {11, 7, false, true, false}},
      {27, 4, TerminalDepth::kColors8, {6, 1, true, true, false}},
      {7, 1, TerminalDepth::kColors8, {7, 4, false, false, false}},
      {0, 7, TerminalDepth::kColors16, {0, 7, false, false, false}},
      // The folded palette: 7 on 0 normal, 15 bold, anything on 7 reversed, 16+ blinking.
      {7, 0, TerminalDepth::kMonochrome, {7, 0, false, false, false}},
      {15, 0, TerminalDepth::kMonochrome, {7, 0, true, false, false}},
      {0, 7, TerminalDepth::kMonochrome, {7, 0, false, false, true}},
      {31, 0, TerminalDepth::kMonochrome, {7, 0, true, true, false}},
      {23, 7, TerminalDepth::kMonochrome, {7, 0, false, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOf(c.fg, c.bg, c.depth), c.look) << c.fg << " on " << c.bg;
  }
}

}  // namespace
}  // namespace colsift
