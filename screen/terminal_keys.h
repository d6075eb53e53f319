#pragma once

#include <string>

namespace colsift {

// The scan code given to keys the PC has no code for: an unknown escape sequence, Alt with a
// letter, a terminal key without a PC twin. Every caller treats it as an unexpected key.
inline constexpr int kUnknownScanCode = 255;

// The PC key (as ReadKey returns it) for a key code of the terminal library (KEY_F(1),
// KEY_UP, ...): byte 0 and the scan code for the extended keys, "\r" for the keypad's Enter,
// "\b" for Backspace, an unknown extended key for anything else.
std::string PcKeyFromTerminalKey(int key_code);

// The PC key for a character the terminal sent: Enter as "\r" whether CR or LF, Backspace as
// "\b" whether DEL or BS, other control codes as themselves, text as its code page 437 byte,
// other text as its UTF-8. "" for a control code beyond ASCII or what is no character.
std::string PcKeyFromCharacter(char32_t character);

}  // namespace colsift
