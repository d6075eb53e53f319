/*
 * Checks how terminal input becomes the key strings the screen code reads. Key codes of the curses
 * library turn into extended keys with PC scan codes, single characters into a code page 437 byte
 * or UTF-8, and the events of a paste are gathered by a PasteCollector into one pasted key. The
 * paste tests build an event list first and feed it in order, since an escape sequence can span
 * several events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

#include "screen/keys.h"
#include "screen/terminal_keys.h"

namespace colsift {
namespace {

// The scan codes are not one run: F10 is 68 but F11 is 133. The keypad corners share the codes of
// Home, PgUp, End and PgDn. Enter and Backspace become the plain characters that typing gives, and
// a key without a PC counterpart, such as F13, still yields a key, with kUnknownScanCode.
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

// CR and LF both mean Enter, DEL and BS both Backspace. A character of code page 437 becomes its
// single byte, é for instance 0x82, and others stay UTF-8. A C1 control, a surrogate and a value
// above 0x10FFFF give no key at all.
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

// What the terminal library reads inside a paste: a character, or a key it decoded there.
struct PasteEvent {
  // Not read when terminal_key is set.
  char32_t character = 0;
  bool terminal_key = false;
};

std::vector<PasteEvent> Characters(std::u32string_view text) {
  std::vector<PasteEvent> events;
  for (const char32_t c : text) events.push_back({c, false});
  return events;
}

// Key is asked for once, after the last event, as the end of a paste would do.
std::string Collected(const std::vector<PasteEvent>& events) {
  PasteCollector paste;
  for (const PasteEvent& e : events) {
    if (e.terminal_key) {
      paste.AddTerminalKey();
    } else {
      paste.AddCharacter(e.character);
    }
  }
  return paste.Key();
}

TEST(PasteCollector, KeepsTheTextAndDropsLineEndsControlsAndEscapes) {
  struct Case {
    const char* name;
    // Some literals are split after a hex escape, because a following b, c or 7 would otherwise be
    // read as another of its digits.
    std::u32string pasted;
    std::string text;  // "" when the paste gives no key at all
  } cases[] = {
      {"plain text", U"OUT.CSV", "OUT.CSV"},
      {"CR LF and LF dropped", U"a\r\nb\nc\r", "abc"},
      {"tab, bell, backspace, DEL dropped", U"a\tb\x07\b\x7F", "ab"},
      {"C1 controls dropped", U"a\u0085\u009Bb", "ab"},
      {"CSI sequence whole", U"a\x1b[1;5Ab", "ab"},
      {"function key sequence whole", U"x\x1b[15~y", "xy"},
      {"SS3 sequence whole", U"\x1bOPname", "name"},
      {"OSC up to BEL", U"a\x1b]0;title\x07" U"b", "ab"},
      {"OSC up to ESC backslash", U"a\x1b]2;t\x1b\\b", "ab"},
      {"two-character escape", U"a\x1b" U"cb\x1b" U"7c", "abc"},
      {"escape with intermediate", U"a\x1b(Bb", "ab"},
      {"lone escape before text", U"\x1b\x1b\u00e9", "\xc3\xa9"},
      {"escape cut by a line end", U"a\x1b[12\rb", "ab"},
      {"characters beyond code page 437 as UTF-8", U"\u00e9\u20ac\u6771", "é€東"},
      {"surrogate dropped", U"a\xD800" U"b", "ab"},
      {"only controls give no key", U"\r\n\x1b[A\t", ""},
      {"empty paste gives no key", U"", ""},
  };
  for (const Case& c : cases) {
    const std::string key = Collected(Characters(c.pasted));
    // A paste with nothing left gives an empty string, not a pasted key with empty text.
    EXPECT_EQ(key, c.text.empty() ? "" : PastedKey(c.text)) << c.name;
  }
}

// The decoded key must close the half sequence before it. Otherwise the c that follows would be
// taken as the sequence's final letter and the result would be abd.
TEST(PasteCollector, AKeyTheLibraryDecodedIsDroppedAndEndsAnEscape) {
  std::vector<PasteEvent> events = Characters(U"ab");
  events.push_back({0, true});  // F1, say, decoded from its sequence
  for (const PasteEvent& e : Characters(U"\x1b[")) events.push_back(e);
  events.push_back({0, true});  // a half sequence, then a decoded key
  for (const PasteEvent& e : Characters(U"cd")) events.push_back(e);
  EXPECT_EQ(Collected(events), PastedKey("abcd"));
}

// One byte is still free after the x characters, so y alone would fit. It is dropped all the same,
// which keeps the result an unbroken start of the paste.
TEST(PasteCollector, CutsALongPasteWhereItFirstOverflows) {
  std::u32string pasted(PasteCollector::kMaxBytes - 1, U'x');
  pasted += U"\u00e9yz";  // the two-byte é no longer fits; nothing after it is kept
  EXPECT_EQ(Collected(Characters(pasted)),
            PastedKey(std::string(PasteCollector::kMaxBytes - 1, 'x')));
}

TEST(PastedKey, IsNoExtendedKeyAndGivesItsTextBack) {
  const std::string key = PastedKey("a\r");
  EXPECT_GT(key.size(), 2u);
  EXPECT_EQ(PastedText(key).value_or("none"), "a\r");
  // The paste scan code without text is not a paste, and neither is another extended key with text
  // behind it, so length alone does not decide.
  for (const std::string& other : {ExtendedKey(kF1), ExtendedKey(kPasteScan), std::string("a"),
                                   std::string("\r"), ExtendedKey(kF2) + "x"}) {
    EXPECT_FALSE(PastedText(other).has_value()) << other.size();
  }
}

}  // namespace
}  // namespace colsift
