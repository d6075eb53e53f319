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

static_assert(kPasteStartKeyCode > KEY_MAX && kPasteEndKeyCode > KEY_MAX);

void PasteCollector::AddTerminalKey() { state_ = State::kText; }

void PasteCollector::AddCharacter(char32_t character) {
  constexpr char32_t kEscape = 0x1B;
  constexpr char32_t kBell = 0x07;
  switch (state_) {
    case State::kText:
      break;
    case State::kEscape:
      if (character == kEscape) return;
      if (character == U'[') {
        state_ = State::kCsi;
        return;
      }
      if (character == U'O') {
        state_ = State::kSs3;
        return;
      }
      // OSC, DCS, SOS, PM and APC run to BEL or ESC \ (whose backslash ends a two-character
      // escape, so it is dropped too).
      if (character == U']' || character == U'P' || character == U'X' || character == U'^' ||
          character == U'_') {
        state_ = State::kString;
        return;
      }
      [[fallthrough]];
    case State::kEscapeIntermediate:
      if (character >= 0x20 && character <= 0x2F) {
        state_ = State::kEscapeIntermediate;
        return;
      }
      state_ = State::kText;
      if (character >= 0x30 && character <= 0x7E) return;  // the escape's final byte
      break;  // no escape after all: the character counts as any other
    case State::kCsi:
      if (character >= 0x20 && character <= 0x3F) return;  // parameters, intermediates
      state_ = State::kText;
      if (character >= 0x40 && character <= 0x7E) return;  // the final byte
      break;
    case State::kSs3:
      state_ = State::kText;
      if (character >= 0x20 && character <= 0x7E) return;
      break;
    case State::kString:
      if (character == kBell) state_ = State::kText;
      if (character == kEscape) state_ = State::kEscape;
      return;
  }
  if (character == kEscape) {
    state_ = State::kEscape;
    return;
  }
  // Control codes, C0 and C1 and DEL, are dropped; so is what is no character.
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return;
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return;
  std::string utf8;
  AppendUtf8(utf8, character);
  // Cut where it first overflows, as a field cuts it.
  if (text_.size() + utf8.size() > kMaxBytes) full_ = true;
  if (!full_) text_ += utf8;
}

std::string PasteCollector::Key() const { return text_.empty() ? "" : PastedKey(text_); }

}  // namespace colsift
