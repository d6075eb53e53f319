#pragma once

#include <string>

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

}  // namespace colsift
