#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screen/consoles.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

struct EditCase {
  const char* name;
  int max_length;
  std::vector<std::string> keys;
  KeyResult result;
  std::string text;
};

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
    VirtualConsole console;
    for (const std::string& key : c.keys) console.QueueKey(key);
    console.QueueText("z");  // must stay unread
    std::string text = "stale";
    KeyResult result = -1;
    EditLine(console, 5, 10, c.max_length, text, result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(console.KeysLeft(), 1u) << c.name;
    EXPECT_EQ(console.BeepCount(), 0) << c.name;
  }
}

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

TEST(EditLine, WaitingPastTheScriptFailsInsteadOfSpinning) {
  VirtualConsole console;
  console.QueueText("ab");
  std::string text;
  KeyResult result = 0;
  EXPECT_THROW(EditLine(console, 1, 1, 10, text, result), ScriptExhausted);
}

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
  EXPECT_EQ(console.RowBytes(23).substr(44, 31), typed.substr(0, 30) + std::string(1, '\0'));
  EXPECT_EQ(console.RowBytes(23).substr(75), ".....");
}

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

TEST(WaitKey, YesNoBeepsAtOtherKeysAndReturnsUpperCase) {
  struct Case {
    std::vector<std::string> keys;
    std::string answer;
    int beeps;
  } cases[] = {
      {{"y"}, "Y", 0},
      {{"N"}, "N", 0},
      {{"x", ExtendedKey(kUp), "\r", "n"}, "N", 3},
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    for (const std::string& key : c.keys) console.QueueKey(key);
    EXPECT_EQ(WaitKey(console, "YN"), c.answer);
    EXPECT_EQ(console.BeepCount(), c.beeps);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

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

TEST(WaitKey, DoesNotWriteTheKey) {
  VirtualConsole console;
  console.QueueText("y");
  WaitKey(console, "YN");
  EXPECT_EQ(console.ScreenText(), std::string(24, '\n'));
}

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
