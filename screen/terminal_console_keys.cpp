// The terminal console's key decoding: what the terminal library reads becomes a PC key, an
// escape sequence it did not know one unknown key, and a bracketed paste one paste key.

#include <string>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/termination_signals.h"
#include "screen/keys.h"
#include "screen/terminal_console.h"
#include "screen/terminal_keys.h"

namespace colsift {
namespace {

// Bytes of an escape sequence the terminal library did not know arrive this close together.
constexpr int kSequenceGapMilliseconds = 25;
// A paste whose end sequence has not come after this long ends with what arrived.
constexpr int kPasteGapMilliseconds = 500;

}  // namespace

std::optional<std::string> TerminalConsole::NextKey(int timeout_ms) {
  wtimeout(stdscr, timeout_ms);
  wint_t character = 0;
  const int kind = wget_wch(stdscr, &character);
  if (kind == ERR) return std::nullopt;
  std::string key;
  if (kind == KEY_CODE_YES) {
    if (character == KEY_RESIZE) {
      OnResize();
      return std::string();
    }
    if (character == kPasteEndKeyCode) return std::string();  // the end of a paste cut short
    key = character == kPasteStartKeyCode ? ReadPaste()
                                          : PcKeyFromTerminalKey(static_cast<int>(character));
  } else if (character == 27) {
    key = KeyAfterEscape();
  } else {
    key = PcKeyFromCharacter(static_cast<char32_t>(character));
  }
  if (too_small_) return std::string();  // nobody can see what the key would answer
  return key;
}

std::string TerminalConsole::KeyAfterEscape() {
  // The terminal library has waited the escape delay already: a byte that is here now belongs
  // to a sequence it did not know, which is swallowed whole as one unknown key.
  wtimeout(stdscr, 0);
  wint_t character = 0;
  int kind = wget_wch(stdscr, &character);
  if (kind == ERR) return std::string(1, '\x1b');
  if (kind == KEY_CODE_YES && character == KEY_RESIZE) {
    OnResize();
    return std::string(1, '\x1b');
  }
  if (kind == OK && (character == '[' || character == 'O')) {
    const bool csi = character == '[';
    std::string sequence(1, static_cast<char>(character));
    for (int i = 0; i < 32; ++i) {
      wtimeout(stdscr, kSequenceGapMilliseconds);
      kind = wget_wch(stdscr, &character);
      if (kind != OK) break;
      if (character < 0x80) sequence += static_cast<char>(character);
      if (!csi || (character >= 0x40 && character <= 0x7E)) break;  // the final byte
    }
    // A paste's start that came too slowly for the library to know it: still a paste.
    if (sequence == kPasteStartSequence + 1) return ReadPaste();
    if (sequence == kPasteEndSequence + 1) return std::string();
  }
  return ExtendedKey(kUnknownScanCode);
}

std::string TerminalConsole::ReadPaste() {
  PasteCollector paste;
  // Read to the paste's end, however long, so none of it is left to be taken as keys; a
  // terminating signal ends the wait.
  while (platform::PendingTerminationSignal() == 0) {
    wtimeout(stdscr, kPasteGapMilliseconds);
    wint_t character = 0;
    const int kind = wget_wch(stdscr, &character);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES) {
      if (character == kPasteEndKeyCode) break;
      if (character == KEY_RESIZE) {
        OnResize();
        continue;
      }
      paste.AddTerminalKey();
      continue;
    }
    paste.AddCharacter(static_cast<char32_t>(character));
  }
  return paste.Key();
}

}  // namespace colsift
