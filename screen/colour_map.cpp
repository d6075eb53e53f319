#include "screen/colour_map.h"

#include <cstddef>

namespace colsift {
namespace {

ColorMapTable& Map() {
  static ColorMapTable map = [] {
    ColorMapTable identity{};
    for (int k = 0; k < 32; ++k) identity[static_cast<std::size_t>(k)] = static_cast<int16_t>(k);
    return identity;
  }();
  return map;
}

int& Shadow() {
  static int shadow_char = 0;
  return shadow_char;
}

void Fill(int first, int last, int value) {
  for (int k = first; k <= last; ++k) Map()[static_cast<std::size_t>(k)] = static_cast<int16_t>(value);
}

}  // namespace

int BuildColorMap(int color_display) {
  for (int k = 0; k < 32; ++k) Fill(k, k, k);
  if (color_display != 0) return 0;
  // Fold onto what a monochrome display has: black, white, bright white and their blinking
  // forms. The order matters: white survives the first fill, and 16 (blinking black) ends up a
  // steady bright white.
  Fill(1, 8, 0);
  Fill(7, 7, 7);
  Fill(9, 16, 15);
  Fill(17, 24, 23);
  Fill(25, 30, 31);
  return 0;
}

int C(int k) { return Map().at(static_cast<std::size_t>(k)); }

const ColorMapTable& ColorMap() { return Map(); }

int ShadowChar() { return Shadow(); }

void SetShadowChar(int code) { Shadow() = code; }

}  // namespace colsift
