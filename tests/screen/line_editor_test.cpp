/*
 * Runs the field editors and the key wait against an in-memory console with a scripted key queue,
 * then checks the result code, text, beeps, unread keys and screen cells. Keys have to be queued
 * before the call, because the editor draws them from the queue while it runs and a queue that
 * runs dry throws ScriptExhausted. Tests of a field that is still open rely on that throw. The
 * last test takes the headless console instead, where nothing is queued and prompts must still
 * end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/consoles.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

// Each element of keys is one key press, so an extended key stays a single entry although it is
// more than one byte.
struct EditCase {
  const char* name;
  int max_length;
  std::vector<std::string> keys;
  KeyResult result;
  std::string text;
};

// A key that is not text ends the field only while the field is empty, and its own code is then
// the result. Once something is typed, such keys are ignored until Backspace has emptied the field
// again. Text is accepted by Enter or by the key that fills the field: with length 3 the keys 1,
// 2, 3 return kTextAccepted without Enter.
TEST(EditLine, EndsWithTheKeyResultOfTheTable) {
  const EditCase cases[] = {
      {"F1 on empty field", 40, {ExtendedKey(kF1)}, kF1, ""},
      {"Up on empty field", 40, {ExtendedKey(kUp)}, kUp, ""},
      {"unknown extended key", 40, {ExtendedKey(133)}, 133, ""},
      {"Backspace on empty field", 40, {"\b"}, kBackspace, ""},
      {"Tab on empty field", 40, {"\t"}, kTab, ""},
      {"Enter on empty field", 40, {"\r"}, kEnter, ""},
      {"Esc on empty field", 40, {"\x1b"}, kEsc, ""},
      {"length 1 accepts first key", 1, {"c"}, kTextAccepted, "c"},
      {"full field accepts without Enter", 3, {"1", "2", "3"}, kTextAccepted, "123"},
      {"Enter accepts typed text", 40, {"a", "B", " ", "\r"}, kTextAccepted, "aB "},
      {"Backspace drops last", 40, {"a", "b", "\b", "\r"}, kTextAccepted, "a"},
      {"keys ignored once typed", 40,
       {"a", "\x1b", "\t", ExtendedKey(kUp), ExtendedKey(kF1), "\r"}, kTextAccepted, "a"},
      {"erased field takes Esc again", 40, {"a", "\b", "\x1b"}, kEsc, ""},
      {"erased field takes PgUp again", 40, {"a", "b", "\b", "\b", ExtendedKey(kPgUp)}, kPgUp, ""},
      {"control character is text", 40, {"\x01", "\r"}, kTextAccepted, "\x01"},
  };
  for (const EditCase& c : cases) {
    // A new console for each case keeps beeps and leftover keys from leaking into the next one.
    VirtualConsole console;
    for (const std::string& key : c.keys) console.QueueKey(key);
    console.QueueText("z");  // must stay unread
    // The stale text and the -1 show that both outputs are set by the call, even when the field
    // ends empty.
    std::string text = "stale";
    KeyResult result = -1;
    EditLine(console, 5, 10, c.max_length, text, result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    // Exactly the z is left: a field ending too early would leave more keys, one ending too late
    // would have taken the z.
    EXPECT_EQ(console.KeysLeft(), 1u) << c.name;
    EXPECT_EQ(console.BeepCount(), 0) << c.name;
  }
}

// The first key is one character in two UTF-8 bytes; it is refused whole with a single beep, and
// the field stays open for the next key.
TEST(EditLine, RefusesACharacterBeyondCodePage437WithABeep) {
  VirtualConsole console;
  for (const char* key : {"\xC4\x90", "\x81", "\r"}) console.QueueKey(key);
  std::string text;
  KeyResult result = 0;
  EditLine(console, 5, 10, 40, text, result);
  // EditLine returns the code page 437 byte as it came, where EditCharacters returns the same key
  // as the UTF-8 text ü.
  EXPECT_EQ(text, "\x81");
  EXPECT_EQ(console.BeepCount(), 1);
}

// A field without room reports kNoKey and empties the text, and the queued key is left for whoever
// reads next.
TEST(EditLine, ZeroOrNegativeLengthReturnsWithoutReadingAKey) {
  for (int max_length : {0, -1}) {
    VirtualConsole console;
    console.QueueText("a");
    std::string text = "stale";
    KeyResult result = -1;
    EditLine(console, 5, 10, max_length, text, result);
    EXPECT_EQ(result, kNoKey);
    EXPECT_EQ(text, "");
    EXPECT_EQ(console.KeysLeft(), 1u);
  }
}

TEST(EditLine, WritesTypedKeysAtTheFieldInCallersColours) {
  VirtualConsole console;
  // The field has no colour arguments: it writes with the console's current colours, which must
  // still be set when it returns.
  console.SetColors(14, 0);
  console.QueueText("ab\b");
  console.QueueText("\r");
  std::string text;
  KeyResult result = 0;
  EditLine(console, 12, 20, 10, text, result);
  EXPECT_EQ(console.CharAt(12, 20), 'a');
  EXPECT_EQ(console.CharAt(12, 21), 0);  // b erased with code 0
  EXPECT_EQ(console.ForegroundAt(12, 20), 14);
  EXPECT_EQ(console.BackgroundAt(12, 21), 0);
  EXPECT_EQ(console.Model().Foreground(), 14);
  EXPECT_EQ(result, kTextAccepted);
  EXPECT_EQ(text, "a");
}

// "Name: " fills columns 1 to 6, so the field at column 7 starts on the O. The field is not
// cleared on entry: two typed characters replace O and L, and DVALUE stays on screen without
// becoming part of the text.
TEST(EditLine, OverwritesWhatTheCallerLeftAndShowsNoOldValue) {
  VirtualConsole console;
  console.MoveCursor(3, 1);
  console.WriteText("Name: OLDVALUE");
  console.QueueText("xy\r");
  std::string text;
  KeyResult result = 0;
  EditLine(console, 3, 7, 12, text, result);
  EXPECT_EQ(console.RowText(3), "Name: xyDVALUE");
  EXPECT_EQ(text, "xy");
}

// Two of ten characters are typed and no Enter follows, so the editor asks for a key the script
// does not have.
TEST(EditLine, WaitingPastTheScriptFailsInsteadOfSpinning) {
  VirtualConsole console;
  console.QueueText("ab");
  std::string text;
  KeyResult result = 0;
  EXPECT_THROW(EditLine(console, 1, 1, 10, text, result), ScriptExhausted);
}

// The field takes 40 characters but shows 31 cells, columns 45 to 75. The 35 typed characters push
// the view along, and the five Backspaces must bring it back to the start.
TEST(EditLine, VisibleWidthScrollsToKeepTheLastCharactersInView) {
  VirtualConsole console;
  console.MoveCursor(23, 1);
  console.WriteText(std::string(80, '.'));
  std::string typed;
  for (int i = 0; i < 35; ++i) typed += static_cast<char>('A' + i % 26);
  console.QueueText(typed);
  std::string text;
  KeyResult result = 0;
  console.QueueText(std::string(5, '\b'));  // back to 30 characters: the start in view again
  console.QueueText("\r");
  EditLine(console, 23, 45, 40, text, result, 31);
  EXPECT_EQ(result, kTextAccepted);
  EXPECT_EQ(text, typed.substr(0, 30));
  // Column 45 is index 44 of the row. Thirty characters leave one visible cell, the erased one
  // with code 0, and the dots from column 76 on must be untouched.
  EXPECT_EQ(console.RowBytes(23).substr(44, 31), typed.substr(0, 30) + std::string(1, '\0'));
  EXPECT_EQ(console.RowBytes(23).substr(75), ".....");
}

// The fortieth character fills the field and accepts it, so no Enter is queued. The view then
// holds the last 31 of 40 characters, which start at index 9.
TEST(EditLine, VisibleWidthShowsTheTailWhileLonger) {
  VirtualConsole console;
  std::string typed = "0123456789abcdefghijklmnopqrstuvwxyzABCD";  // 40 = full field
  console.QueueText(typed);
  std::string text;
  KeyResult result = 0;
  EditLine(console, 23, 45, 40, text, result, 31);
  EXPECT_EQ(result, kTextAccepted);
  EXPECT_EQ(text, typed);
  EXPECT_EQ(console.RowBytes(23).substr(44, 31), typed.substr(9));
  EXPECT_EQ(console.RowText(23).size(), 75u);  // nothing past the visible cells
}

// Stores like a single-byte code page that has no "€": every other character one byte.
std::optional<size_t> OneByteEachButEuro(std::string_view text) {
  // No value means that the store cannot hold the text, which the editor answers by refusing the
  // character.
  if (text.find("€") != std::string_view::npos) return std::nullopt;
  size_t characters = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
  // once: üüü is six bytes here but has a stored size of 3.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters;
}

// Stores UTF-8 as it is.
std::optional<size_t> Utf8Bytes(std::string_view text) { return text.size(); }

// The limit applies to what stored_size returns for the text, not to its characters or columns.
// With Utf8Bytes and a limit of 3, é after "ab" would make 4 bytes, so it is refused with a beep
// and the field waits on. With a limit of 4 it fits exactly, fills the field and accepts it.
TEST(EditCharacters, TakesCharactersWithinTheBytesTheStoreHas) {
  struct Case {
    const char* name;
    StoredSize stored_size;
    size_t max_bytes;
    std::vector<std::string> keys;
    KeyResult result;
    std::string text;
    int beeps;
  };
  const Case cases[] = {
      {"code page 437 byte is its glyph", Utf8Bytes, 10, {"M", "\x81", "\r"}, kTextAccepted,
       "Mü", 0},
      {"other character arrives as UTF-8", Utf8Bytes, 10, {"\xC4\x90", "o", "\r"},
       kTextAccepted, "Đo", 0},
      {"character past the bytes refused", Utf8Bytes, 3, {"a", "b", "\xC3\xA9", "\r"},
       kTextAccepted, "ab", 1},
      {"full store accepts without Enter", Utf8Bytes, 4, {"a", "b", "\xC3\xA9"}, kTextAccepted,
       "abé", 0},
      {"character the store lacks refused", OneByteEachButEuro, 10, {"1", "€", "2", "\r"},
       kTextAccepted, "12", 1},
      {"bytes are counted as stored", OneByteEachButEuro, 3, {"\x81", "\x81", "\x81"},
       kTextAccepted, "üüü", 0},
      {"Backspace drops a whole character", Utf8Bytes, 10, {"a", "東", "\b", "\r"},
       kTextAccepted, "a", 0},
      {"empty field ends on Esc", Utf8Bytes, 10, {"\x1b"}, kEsc, "", 0},
      {"erased field takes Up again", Utf8Bytes, 10, {"東", "\b", ExtendedKey(kUp)}, kUp, "", 0},
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    for (const std::string& key : c.keys) console.QueueKey(key);
    console.QueueText("z");  // must stay unread
    std::string text = "stale";
    KeyResult result = -1;
    EditCharacters(console, 5, 10, c.max_bytes, c.stored_size, text, result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(console.KeysLeft(), 1u) << c.name;
    EXPECT_EQ(console.BeepCount(), c.beeps) << c.name;
  }
}

// A paste fills a field as typed text would, but never accepts it: no key a paste holds ends
// the field, and a field it fills waits for Enter.
TEST(EditCharacters, APasteIsTextThatNeverAcceptsTheField) {
  // One byte per character, or no value as soon as one character is outside code page 437.
  const StoredSize cp437 = [](std::string_view text) -> std::optional<size_t> {
    const std::optional<std::string> bytes = Cp437FromUtf8(text);
    if (!bytes) return std::nullopt;
    return bytes->size();
  };
  struct Case {
    const char* name;
    StoredSize stored_size;
    size_t max_bytes;
    std::vector<std::string> keys;
    KeyResult result;
    std::string text;
    int beeps;
  };
  // A paste beeps once however much it loses: eight characters into three drop five with one beep.
  // A character the store lacks is left out and the rest goes on, so a€b gives ab. A character
  // that does not fit ends the paste: after ab, 東 would make 5 of 4 bytes, and the c behind it is
  // dropped too although it would fit.
  const Case cases[] = {
      {"paste then Enter", cp437, 40, {PastedKey("OUT.CSV"), "\r"}, kTextAccepted, "OUT.CSV", 0},
      {"paste joins typed text", cp437, 40, {"a", PastedKey("bc"), "d", "\r"}, kTextAccepted,
       "abcd", 0},
      {"filled by a paste waits for Enter", cp437, 3, {PastedKey("abc"), "\r"}, kTextAccepted,
       "abc", 0},
      {"one-character field waits too", cp437, 1, {PastedKey("c"), "\r"}, kTextAccepted, "c", 0},
      {"typed key into the full field beeps", cp437, 3, {PastedKey("abc"), "d", "\r"},
       kTextAccepted, "abc", 1},
      {"longer paste cut with one beep", cp437, 3, {PastedKey("abcdefgh"), "\r"}, kTextAccepted,
       "abc", 1},
      {"typed last character still accepts", cp437, 3, {PastedKey("ab"), "c"}, kTextAccepted,
       "abc", 0},
      {"after Backspace a typed key accepts", cp437, 3, {PastedKey("abc"), "\b", "x"},
       kTextAccepted, "abx", 0},
      {"erased paste takes Esc again", cp437, 1, {PastedKey("c"), "\b", "\x1b"}, kEsc, "", 0},
      {"characters beyond code page 437 left out", cp437, 40, {PastedKey("a€b"), "\r"},
       kTextAccepted, "ab", 1},
      {"code page 437 glyphs kept", cp437, 40, {PastedKey("é░"), "\r"}, kTextAccepted, "é░", 0},
      {"UTF-8 store cut before a character", Utf8Bytes, 4, {PastedKey("ab東c"), "\r"},
       kTextAccepted, "ab", 1},
      {"paste into a second full paste beeps", cp437, 2, {PastedKey("ab"), PastedKey("c"), "\r"},
       kTextAccepted, "ab", 1},
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    for (const std::string& key : c.keys) console.QueueKey(key);
    console.QueueText("z");  // must stay unread
    std::string text = "stale";
    KeyResult result = -1;
    EditCharacters(console, 5, 10, c.max_bytes, c.stored_size, text, result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(console.KeysLeft(), 1u) << c.name;
    EXPECT_EQ(console.BeepCount(), c.beeps) << c.name;
  }
}

// Six of the ten pasted characters fit. The full field still waits for a key, so the script runs
// out, and the cursor stands at column 16, just past the field's last cell.
TEST(EditLine, APasteShowsInTheFieldAndIsCutAtItsEnd) {
  VirtualConsole console;
  console.QueueKey(PastedKey("REPORT.TXT"));
  std::string text;
  KeyResult result = 0;
  EXPECT_THROW(EditLine(console, 5, 10, 6, text, result), ScriptExhausted);  // still open
  EXPECT_EQ(console.RowText(5), std::string(9, ' ') + "REPORT");
  EXPECT_EQ(console.CursorColumn(), 16);
  EXPECT_EQ(console.BeepCount(), 1);
}

// a and é take one column, 東 and 京 two, so the four keys cover columns 10 to 15. The two
// Backspaces take 京 and é and must empty three cells, not two.
TEST(EditCharacters, ShowsCharactersInDisplayColumnsAndEmptiesWhatBackspaceTakes) {
  VirtualConsole console;
  console.MoveCursor(5, 1);
  console.WriteText(std::string(40, '.'));
  for (const char* key : {"a", "東", "é", "京"}) console.QueueKey(key);
  console.QueueKey("\b");
  console.QueueKey("\b");
  std::string text;
  KeyResult result = 0;
  EXPECT_THROW(EditCharacters(console, 5, 10, 32, Utf8Bytes, text, result), ScriptExhausted);
  EXPECT_EQ(console.RowText(5), "........." "a東   " + std::string(25, '.'));
  // A wide character outside code page 437 is held as ? and a blank in the byte view. The erased
  // cells have code 0, which the text view shows as blanks.
  EXPECT_EQ(console.RowBytes(5).substr(9, 6), std::string("a? ") + std::string(3, '\0'));
}

// The width of 4 limits the view, not the text, which comes back with its five characters.
TEST(EditCharacters, VisibleWidthKeepsTheLastColumnsInView) {
  VirtualConsole console;
  for (const char* key : {"a", "b", "東", "c", "京"}) console.QueueKey(key);
  console.QueueKey("\r");
  std::string text;
  KeyResult result = 0;
  EditCharacters(console, 5, 10, 32, Utf8Bytes, text, result, 4);
  EXPECT_EQ(text, "ab東c京");
  // Seven columns in a field of four: the last four, 東 cut at the left edge a blank.
  EXPECT_EQ(console.RowText(5), std::string(10, ' ') + "c京");
}

// Each refused key is used up and beeps once, Enter and extended keys included. A paste counts as
// one refused key even when its text is an allowed letter.
TEST(WaitKey, YesNoBeepsAtOtherKeysAndReturnsUpperCase) {
  struct Case {
    std::vector<std::string> keys;
    std::string answer;
    int beeps;
  } cases[] = {
      {{"y"}, "Y", 0},
      {{"N"}, "N", 0},
      {{"x", ExtendedKey(kUp), "\r", "n"}, "N", 3},
      {{PastedKey("y"), PastedKey("Y\r"), "n"}, "N", 2},  // a paste answers nothing
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    for (const std::string& key : c.keys) console.QueueKey(key);
    EXPECT_EQ(WaitKey(console, "YN"), c.answer);
    EXPECT_EQ(console.BeepCount(), c.beeps);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

// An empty list of allowed keys accepts whatever key comes first. Letters are returned in upper
// case, other keys unchanged.
TEST(WaitKey, AnyKeyEndsAnOpenWait) {
  struct Case {
    std::string key, answer;
  } cases[] = {{"q", "Q"}, {"\r", "\r"}, {ExtendedKey(kF1), ExtendedKey(kF1)}, {"1", "1"}};
  for (const Case& c : cases) {
    VirtualConsole console;
    console.QueueKey(c.key);
    EXPECT_EQ(WaitKey(console, ""), c.answer);
    EXPECT_EQ(console.BeepCount(), 0);
  }
}

TEST(WaitKey, AnyKeyWaitIsNotEndedByAPaste) {
  VirtualConsole console;
  console.QueueKey(PastedKey("q"));
  console.QueueKey(ExtendedKey(kF2));
  EXPECT_EQ(WaitKey(console, ""), ExtendedKey(kF2));
  EXPECT_EQ(console.BeepCount(), 1);
}

// An echoed y would show up among the line ends that an untouched screen consists of.
TEST(WaitKey, DoesNotWriteTheKey) {
  VirtualConsole console;
  console.QueueText("y");
  WaitKey(console, "YN");
  EXPECT_EQ(console.ScreenText(), std::string(24, '\n'));
}

// ReadKey gives an empty string here, so a prompt that looped until a real key came would hang. An
// open wait is answered with Enter, a YN question with N, and a field ends as if Enter were
// pressed while it was empty.
TEST(HeadlessConsole, NeverWaitsAndAnswersPromptsAtOnce) {
  std::unique_ptr<Console> console = MakeHeadlessConsole();
  EXPECT_TRUE(console->IsHeadless());
  EXPECT_TRUE(console->HasColors());
  console->Pause(5);
  EXPECT_EQ(console->ReadKey(), "");
  EXPECT_EQ(WaitKey(*console, ""), "\r");
  EXPECT_EQ(WaitKey(*console, "YN"), "N");
  std::string text;
  KeyResult result = 0;
  EditLine(*console, 22, 30, 40, text, result);
  EXPECT_EQ(result, kEnter);
}

}  // namespace
}  // namespace colsift
