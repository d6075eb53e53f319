/*
 * Runs a scripted console against its own clock, so the tests need no real waiting. Keys are
 * queued first, some with an arrival time; Pause moves the clock, and ReadKey and WaitForKey hand
 * over keys or throw once the script is empty. The last test checks how written bytes show up as
 * row text.
 */
#include <gtest/gtest.h>

#include "screen/keys.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

TEST(VirtualConsole, PauseEndedByKeyLeavesItQueued) {
  VirtualConsole console;
  console.QueueKeyAfter(0.5, "x");
  console.Pause(2);
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 0.5);
  EXPECT_EQ(console.KeysLeft(), 1u);
  EXPECT_EQ(console.ReadKey(), "x");
}

TEST(VirtualConsole, KeyWaitingBeforeThePauseDoesNotEndIt) {
  VirtualConsole console;
  console.QueueKey(ExtendedKey(kPgDn));
  console.Pause(5);
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 5);
  EXPECT_EQ(console.WaitForKey(), ExtendedKey(kPgDn));
}

// Only a key that arrives during a pause cuts it short. The first pause runs from 0 to 1, the
// second its full 3 seconds to 4, and the third stops at 20 instead of 34.
TEST(VirtualConsole, KeyThatEndedOnePauseLeavesTheNextToRunItsTime) {
  VirtualConsole console;
  console.QueueKeyAfter(1, "x");
  console.QueueKeyAfter(20, "y");  // arrives 20 s in, after both pauses
  console.Pause(5);
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 1);
  console.Pause(3);  // "x" is still queued but arrived before this pause
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 4);
  console.Pause(30);  // "y" arrives during this one
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 20);
  EXPECT_EQ(console.KeysLeft(), 2u);
  EXPECT_EQ(console.ReadKey(), "x");
}

TEST(VirtualConsole, PauseWithoutKeyRunsItsFullTime) {
  VirtualConsole console;
  console.QueueKeyAfter(9, "x");
  console.Pause(3);
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 3);
  console.Pause(1);
  console.Pause(5);  // ends at the key's arrival, 9 s in
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 9);
}

TEST(VirtualConsole, KeyWaitAfterScriptRanOutThrows) {
  VirtualConsole console;
  console.QueueText("a");
  EXPECT_EQ(console.ReadKey(), "a");
  EXPECT_THROW(console.ReadKey(), ScriptExhausted);
  EXPECT_THROW(console.WaitForKey(), ScriptExhausted);
}

// A read before the arrival time gives an empty string, and polling alone has to move the clock,
// or this loop would never end.
TEST(VirtualConsole, PollingReachesALaterKey) {
  VirtualConsole console;
  console.QueueKeyAfter(1, "k");
  std::string key;
  int polls = 0;
  while ((key = console.ReadKey()).empty()) ++polls;
  EXPECT_EQ(key, "k");
  EXPECT_GT(polls, 0);
  EXPECT_GE(console.ElapsedSeconds(), 1.0);
}

TEST(VirtualConsole, RowTextShowsGlyphsAndTrimsTrailingBlanks) {
  VirtualConsole console;
  console.MoveCursor(2, 3);
  console.WriteText("\xc9\xcd\xbb\x10\x18\x19\x1a\x1b\xf9");
  // The explicit length keeps the zero byte, which would otherwise end the string; it shows as a
  // blank and is trimmed with the others.
  console.WriteText(std::string("  \0  ", 5));
  EXPECT_EQ(console.RowText(2), "  ╔═╗►↑↓→←∙");
  EXPECT_EQ(console.RowText(1), "");
}

}  // namespace
}  // namespace colsift
