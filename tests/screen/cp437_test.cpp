/*
 * Checks the table that gives each code page 437 byte its Unicode glyph, both as UTF-8 text and as
 * a single character.
 */
#include <gtest/gtest.h>

#include <set>

#include "screen/cp437.h"

namespace colsift {
namespace {

TEST(Cp437, GlyphsOfTheCodesTheScreensUse) {
  struct Case {
    int code;
    const char* utf8;
  } cases[] = {
      {0, " "},    {1, "☺"},    {7, "•"},    {13, "♪"},   {16, "►"},   {17, "◄"},  {24, "↑"},
      {25, "↓"},   {26, "→"},   {27, "←"},   {31, "▼"},   {65, "A"},   {127, "⌂"}, {128, "Ç"},
      {176, "░"},  {179, "│"},  {186, "║"},  {187, "╗"},  {188, "╝"},  {191, "┐"}, {192, "└"},
      {196, "─"},  {200, "╚"},  {201, "╔"},  {205, "═"},  {217, "┘"},  {218, "┌"}, {219, "█"},
      {220, "▄"},  {224, "α"},  {249, "∙"},  {250, "·"},  {254, "■"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.code))), c.utf8) << c.code;
  }
}

// Code 0 is left out because it shows as a blank, just as 32 does, and would fail the checks for
// visible and distinct glyphs.
TEST(Cp437, EveryCodeAboveZeroHasItsOwnVisibleGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(code));
    EXPECT_GE(glyph, U' ') << code;
    if (code != 32) {
      EXPECT_NE(glyph, U' ') << code;
    }
    EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << code;
  }
}

// The loop stops before 127, which shows as ⌂ and not as its ASCII control character.
TEST(Cp437, AsciiMapsToItself) {
  for (int code = 32; code < 127; ++code) {
    EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(code)), static_cast<char32_t>(code));
  }
}

}  // namespace
}  // namespace colsift
