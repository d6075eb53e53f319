#include "screen/terminal_keys.h"

// Only the key code constants are used here; no terminal is touched.
#define NCURSES_NOMACROS
#include <curses.h>

#include "screen/cp437.h"
#include "screen/keys.h"

namespace colsift {
namespace {

struct KeyScan {
  int key_code;
  int scan_code;
};

constexpr int kShiftTabScan = 15;
constexpr int kF11Scan = 133;
constexpr int kF12Scan = 134;
constexpr int kCentreScan = 76;

// The cursor block and the keypad give the same codes, as on the PC.
constexpr KeyScan kExtendedKeys[] = {
    {KEY_UP, kUp},        {KEY_DOWN, kDown},   {KEY_LEFT, kLeft},   {KEY_RIGHT, kRight},
    {KEY_HOME, kHome},    {KEY_END, kEnd},     {KEY_PPAGE, kPgUp},  {KEY_NPAGE, kPgDn},
    {KEY_IC, kIns},       {KEY_DC, kDel},      {KEY_A1, kHome},     {KEY_A3, kPgUp},
    {KEY_B2, kCentreScan}, {KEY_C1, kEnd},     {KEY_C3, kPgDn},     {KEY_BTAB, kShiftTabScan},
    {KEY_F(11), kF11Scan}, {KEY_F(12), kF12Scan},
};

}  // namespace

std::string PcKeyFromTerminalKey(int key_code) {
  if (key_code == KEY_ENTER) return "\r";
  if (key_code == KEY_BACKSPACE) return "\b";
  if (key_code >= KEY_F(1) && key_code <= KEY_F(10)) {
    return ExtendedKey(kF1 + (key_code - KEY_F(1)));
  }
  for (const KeyScan& k : kExtendedKeys) {
    if (k.key_code == key_code) return ExtendedKey(k.scan_code);
  }
  return ExtendedKey(kUnknownScanCode);
}

std::string PcKeyFromCharacter(char32_t character) {
  if (character == U'\r' || character == U'\n') return "\r";
  if (character == 0x7F || character == U'\b') return "\b";
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  const int code = Cp437FromGlyph(character);
  if (code >= 0) return std::string(1, static_cast<char>(code));
  // Other text arrives as its UTF-8, for the fields that take a report's own characters;
  // control codes beyond ASCII, surrogates and what is past Unicode are dropped.
  const bool text = character >= 0xA0 && character <= 0x10FFFF &&
                    !(character >= 0xD800 && character <= 0xDFFF);
  if (!text) return "";
  std::string utf8;
  AppendUtf8(utf8, character);
  return utf8;
}

}  // namespace colsift
