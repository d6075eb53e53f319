/*
 * Two tables drive two translations into the strings that stand for PC keys: curses key codes go
 * through PcKeyFromTerminalKey, and single characters through PcKeyFromCharacter. Each test walks
 * its own table and compares the whole string, so a wrong prefix or an extra byte fails too.
 */
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include "screen/keys.h"
#include "screen/terminal_keys.h"

namespace colsift {
namespace {

// The keypad corners share the codes of Home, PgUp, End and PgDn: KEY_A1 and KEY_HOME both give
// 71. F13 and Print still yield a key, the one built from kUnknownScanCode.
TEST(TerminalKeys, TerminalKeyCodesBecomePcScanCodes) {
  struct Case {
    int key_code;
    std::string pc_key;
  } cases[] = {
      {KEY_F(1), ExtendedKey(59)},   {KEY_F(2), ExtendedKey(60)},   {KEY_F(10), ExtendedKey(68)},
      {KEY_F(11), ExtendedKey(133)}, {KEY_F(12), ExtendedKey(134)}, {KEY_UP, ExtendedKey(72)},
      {KEY_DOWN, ExtendedKey(80)},   {KEY_LEFT, ExtendedKey(75)},   {KEY_RIGHT, ExtendedKey(77)},
      {KEY_HOME, ExtendedKey(71)},   {KEY_END, ExtendedKey(79)},    {KEY_PPAGE, ExtendedKey(73)},
      {KEY_NPAGE, ExtendedKey(81)},  {KEY_IC, ExtendedKey(82)},     {KEY_DC, ExtendedKey(83)},
      {KEY_A1, ExtendedKey(71)},     {KEY_A3, ExtendedKey(73)},     {KEY_C1, ExtendedKey(79)},
      {KEY_C3, ExtendedKey(81)},     {KEY_BTAB, ExtendedKey(15)},   {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},         {KEY_F(13), ExtendedKey(kUnknownScanCode)},
      {KEY_PRINT, ExtendedKey(kUnknownScanCode)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyFromTerminalKey(c.key_code), c.pc_key) << c.key_code;
  }
}

// A character that CP437 has becomes its single byte, so é gives \x82; others become their UTF-8
// bytes, three for €. The control 0x85, a surrogate and a value past U+10FFFF give an empty
// string.
TEST(TerminalKeys, CharactersBecomePcKeys) {
  struct Case {
    char32_t character;
    std::string pc_key;
  } cases[] = {
      {U'\r', "\r"},  {U'\n', "\r"},         {0x7F, "\b"},      {U'\b', "\b"},
      {U'\t', "\t"},  {U'\x1b', "\x1b"},     {U'\x01', "\x01"}, {U'a', "a"},
      {U'~', "~"},    {U'é', "\x82"},        {U'£', "\x9c"},    {U'░', "\xb0"},
      {U'€', "\xe2\x82\xac"}, {U'\u4e2d', "\xe4\xb8\xad"}, {U'\U0001F600', "\xf0\x9f\x98\x80"},
      {0x85, ""},     {0xD800, ""},          {0x110000, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyFromCharacter(c.character), c.pc_key) << static_cast<unsigned>(c.character);
  }
}

}  // namespace
}  // namespace colsift
