#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace colsift {

// KeyResult: how EditLine ended. 1 text accepted; 8, 9, 13, 27 for Backspace, Tab, Enter, Esc on
// an empty field; otherwise the scan code of an extended key pressed on an empty field.
using KeyResult = int;

inline constexpr KeyResult kNoKey = 0;
inline constexpr KeyResult kTextAccepted = 1;
inline constexpr KeyResult kBackspace = 8;
inline constexpr KeyResult kTab = 9;
inline constexpr KeyResult kEnter = 13;
inline constexpr KeyResult kEsc = 27;
inline constexpr KeyResult kF1 = 59;
inline constexpr KeyResult kF2 = 60;
inline constexpr KeyResult kF3 = 61;
inline constexpr KeyResult kF4 = 62;
inline constexpr KeyResult kF5 = 63;
inline constexpr KeyResult kF6 = 64;
inline constexpr KeyResult kF7 = 65;
inline constexpr KeyResult kF10 = 68;
inline constexpr KeyResult kHome = 71;
inline constexpr KeyResult kUp = 72;
inline constexpr KeyResult kPgUp = 73;
inline constexpr KeyResult kLeft = 75;
inline constexpr KeyResult kRight = 77;
inline constexpr KeyResult kEnd = 79;
inline constexpr KeyResult kDown = 80;
inline constexpr KeyResult kPgDn = 81;
inline constexpr KeyResult kIns = 82;
inline constexpr KeyResult kDel = 83;

// The two-byte key string of an extended key: byte 0, then the scan code.
inline std::string ExtendedKey(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

// A paste: byte 0, kPasteScan, then the pasted text as UTF-8, its line ends, escapes and other
// control characters already dropped, never empty. Only text fields take it; it is no extended
// key (it is longer than two bytes), so every other wait refuses it as an unknown key.
inline constexpr int kPasteScan = 254;

inline std::string PastedKey(std::string_view text) {
  return ExtendedKey(kPasteScan) + std::string(text);
}

// The text of a paste key; nothing for any other key.
inline std::optional<std::string_view> PastedText(std::string_view key) {
  if (key.size() <= 2 || key[0] != '\0' || static_cast<unsigned char>(key[1]) != kPasteScan) {
    return std::nullopt;
  }
  return key.substr(2);
}

}  // namespace colsift
