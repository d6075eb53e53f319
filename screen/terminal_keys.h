#pragma once

#include <cstddef>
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

// Bracketed paste: the terminal is asked to put every paste between a start and an end
// sequence, so the program can tell a paste from keys typed.
inline constexpr char kBracketedPasteOn[] = "\x1b[?2004h";
inline constexpr char kBracketedPasteOff[] = "\x1b[?2004l";
inline constexpr char kPasteStartSequence[] = "\x1b[200~";
inline constexpr char kPasteEndSequence[] = "\x1b[201~";
// The key codes the terminal library is told to give those two sequences: far past its own
// codes and past those it numbers for a terminal's extended keys.
inline constexpr int kPasteStartKeyCode = 0x7E00;
inline constexpr int kPasteEndKeyCode = 0x7E01;

// Gathers the text of one paste from what the terminal library reads between its start and
// end: characters are kept as UTF-8 (at most kMaxBytes of them); line ends, tabs and other
// control characters are dropped, and so are escape sequences whole (CSI, SS3, strings such as
// OSC up to their terminator, and two-character escapes), whether the library decoded them as
// keys or passed their bytes on.
class PasteCollector {
 public:
  static constexpr size_t kMaxBytes = 4096;

  void AddCharacter(char32_t character);
  // A key the library decoded inside the paste (an escape sequence it knows): dropped.
  void AddTerminalKey();
  // The paste as one key (PastedKey), or "" when none of it is text.
  std::string Key() const;

 private:
  enum class State { kText, kEscape, kEscapeIntermediate, kCsi, kSs3, kString };
  State state_ = State::kText;
  std::string text_;
  bool full_ = false;
};

}  // namespace colsift
