#include "screen/boxes.h"

#include <array>

#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// The status box: a white double frame on black over a blanked strip, the marked words
// blinking yellow.
constexpr int kStatusBlankFg = 1;
constexpr int kStatusBg = 0;
constexpr int kStatusFrameFg = 7;
constexpr int kStatusKeyFg = 30;
constexpr int kStatusTextFg = 0;


// Frame glyphs of a style, in the order top-left, horizontal, top-right, vertical,
// bottom-right, bottom-left.
struct FrameGlyphs {
  char top_left, horizontal, top_right, vertical, bottom_right, bottom_left;
};

FrameGlyphs GlyphsFromCodes(const char (&codes)[19]) {
  std::array<char, 6> glyph{};
  for (size_t i = 0; i < 6; ++i) {
    int value = (codes[3 * i] - '0') * 100 + (codes[3 * i + 1] - '0') * 10 + (codes[3 * i + 2] - '0');
    glyph[i] = static_cast<char>(value);
  }
  return {glyph[0], glyph[1], glyph[2], glyph[3], glyph[4], glyph[5]};
}

FrameGlyphs StyleGlyphs(int style) {
  // Each style as six three-digit character codes.
  static const FrameGlyphs kBlank = GlyphsFromCodes("032032032032032032");
  static const FrameGlyphs kSingle = GlyphsFromCodes("218196191179217192");
  static const FrameGlyphs kDouble = GlyphsFromCodes("201205187186188200");
  if (style == kBoxSingle) return kSingle;
  if (style == kBoxDouble) return kDouble;
  return kBlank;  // 0, and any style nobody defined
}

}  // namespace

void DrawBox(Console& console, int top, int left, int bottom, int right, int style,
             int fill_color, int frame_color, int shadow) {
  if (ShadowChar() == 0) SetShadowChar(32);

  int drawing = frame_color;
  int shadow_background = 0;
  if (style == kBoxBlank) {
    // A blank box paints its shadow in the fill colour too: that is how a shadowed box is wiped.
    drawing = fill_color;
    shadow_background = fill_color;
  }
  const FrameGlyphs g = StyleGlyphs(style);

  if (bottom - top < 2 || right - left < 3) return;

  const auto w = static_cast<size_t>(right - left - 3);
  const std::string shadow_pair(2, static_cast<char>(ShadowChar()));
  console.SetColors(drawing, fill_color);
  for (int row = top; row <= bottom; ++row) {
    std::string line(1, ' ');
    if (row == top) {
      line += g.top_left + std::string(w, g.horizontal) + g.top_right;
    } else if (row == bottom) {
      line += g.bottom_left + std::string(w, g.horizontal) + g.bottom_right;
    } else {
      line += g.vertical + std::string(w, ' ') + g.vertical;
    }
    line += ' ';
    console.MoveCursor(row, left);
    console.WriteText(line);
    if (shadow == 1 && row != top) {
      console.SetColors(drawing, shadow_background);
      console.WriteText(shadow_pair);
      console.SetColors(drawing, fill_color);
    }
  }
  if (shadow == 1) {
    console.MoveCursor(bottom + 1, left + 2);
    console.SetColors(drawing, shadow_background);
    console.WriteText(std::string(w + 4, static_cast<char>(ShadowChar())));
    console.SetColors(drawing, fill_color);
  }
}

int PrintMarked(Console& console, int highlight, std::string_view text, int normal,
                std::string_view mode) {
  if (mode == "N") {
    console.WriteText(text);
    return 0;
  }
  console.SetForeground(normal);
  std::string_view rest = text;
  while (true) {
    const size_t open = rest.find('{');
    if (open == std::string_view::npos) {
      console.WriteText(rest);
      break;
    }
    console.WriteText(rest.substr(0, open + 1));
    const size_t close = rest.find('}', open + 1);
    if (close == std::string_view::npos) {
      // An unmatched "{" is just a character; the rest holds no pair after it either.
      rest.remove_prefix(open + 1);
      continue;
    }
    console.SetForeground(highlight);
    console.WriteText(rest.substr(open + 1, close - open - 1));
    console.SetForeground(normal);
    rest.remove_prefix(close);  // the "}" goes out with the next normal piece
  }
  return 0;
}

void ShowStatus(Console& console, std::string_view message) {
  DrawBox(console, 21, 1, 24, 80, kBoxBlank, C(kStatusBlankFg), C(kStatusBg), 0);
  DrawBox(console, 22, 1, 24, 80, kBoxDouble, C(kStatusFrameFg), C(kStatusBg), 0);
  console.MoveCursor(23, 25);
  PrintMarked(console, C(kStatusKeyFg), message, C(kStatusTextFg));
  console.Pause(2);
}

std::string CreditLine() {
  // Kept shifted so the credit does not show as plain text in the program file: each code is
  // the character plus 3 and (its position times 5) modulo 8.
  static constexpr unsigned char kStored[14] = {43,  107, 46,  94,  111, 105, 41, 89,
                                                108, 110, 121, 111, 121, 119};
  std::string credit;
  for (int i = 0; i < 14; ++i) {
    credit += static_cast<char>(kStored[i] - (3 + (i * 5) % 8));
  }
  return credit;
}

}  // namespace colsift
