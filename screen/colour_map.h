#pragma once

#include <array>
#include <cstdint>

namespace colsift {

// The 32 logical colours. Every colour a screen uses is C(k); identity on a colour display,
// folded onto black, white, bright white and their blinking forms on a monochrome one.
using ColorMapTable = std::array<int16_t, 32>;

// Fills the program-wide map for the given ColorDisplay flag; returns 0 in both modes.
int BuildColorMap(int color_display);
// The logical colour k of the program-wide map.
int C(int k);
const ColorMapTable& ColorMap();

// The character of box shadows: 0 until set, 176 on a monochrome display, 32 once DrawBox ran.
int ShadowChar();
void SetShadowChar(int code);

}  // namespace colsift
