/*
 * Exercises the screen of 25 rows and 80 columns through VirtualConsole: writing, scrolling,
 * clearing, colours and argument checks. Text goes in at the cursor in the current colours, and
 * the row readers show what the cells then hold. The text window limits scrolling and clearing,
 * but MoveCursor can still reach rows outside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/run_error.h"
#include "screen/screen_model.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

// A write that fills column 80 leaves the cursor at column 81 of the same row. Wrapping at once
// would scroll the window here, because row 24 is its last, and move the row of x to 23.
TEST(ConsoleModel, WriteEndingInColumn80ScrollsNothing) {
  VirtualConsole console;
  console.SetTextWindow(9, 24);
  console.MoveCursor(24, 1);
  console.WriteText(std::string(80, 'x'));
  console.MoveCursor(25, 71);
  console.WriteText("0123456789");
  EXPECT_EQ(console.RowText(24), std::string(80, 'x'));
  EXPECT_EQ(console.RowText(23), "");
  EXPECT_EQ(console.RowText(25), std::string(70, ' ') + "0123456789");
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 81);
}

TEST(ConsoleModel, WriteLineScrollsOnlyTheWindow) {
  VirtualConsole console;
  console.MoveCursor(8, 1);
  console.WriteText("title row");
  console.MoveCursor(25, 1);
  console.WriteText("status row");
  console.SetTextWindow(9, 24);
  console.SetColors(7, 1);
  console.ClearWindow();
  for (int i = 0; i < 17; ++i) console.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(console.RowText(8), "title row");
  // Each WriteLine on the last row scrolls, so after 17 lines two have left the window.
  EXPECT_EQ(console.RowText(9), "line 2");
  EXPECT_EQ(console.RowText(23), "line 16");
  EXPECT_EQ(console.RowText(24), "");
  EXPECT_EQ(console.RowText(25), "status row");
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.RowColors(24), "7/1*80");
}

TEST(ConsoleModel, ClearWindowBlanksOnlyTheWindowInCurrentColours) {
  VirtualConsole console;
  console.SetColors(0, 7);
  console.ClearWindow();
  EXPECT_EQ(console.RowColors(1), "0/7*80");
  EXPECT_EQ(console.RowColors(25), "0/7*80");
  console.SetTextWindow(9, 24);
  console.SetColors(7, 1);
  // The cursor is put outside the window to show that ClearWindow takes it to the window's first
  // cell, 9,1.
  console.MoveCursor(3, 3);
  console.ClearWindow();
  EXPECT_EQ(console.RowColors(8), "0/7*80");
  EXPECT_EQ(console.RowColors(9), "7/1*80");
  EXPECT_EQ(console.RowColors(24), "7/1*80");
  EXPECT_EQ(console.RowColors(25), "0/7*80");
  EXPECT_EQ(console.CursorRow(), 9);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.ResetTextWindow();
  console.SetColors(7, 0);
  console.ClearWindow();
  EXPECT_EQ(console.RowColors(1), "7/0*80");
  EXPECT_EQ(console.CursorRow(), 1);
}

TEST(ConsoleModel, SetForegroundKeepsBackground) {
  VirtualConsole console;
  console.SetColors(14, 3);
  console.SetForeground(30);
  console.WriteText("a");
  EXPECT_EQ(console.ForegroundAt(1, 1), 30);
  EXPECT_EQ(console.BackgroundAt(1, 1), 3);
}

// The length 6 is given because the first byte is zero and would end a plain literal. CR and LF
// are stored like other bytes, so the cursor only moves right, to column 7.
TEST(ConsoleModel, EveryByteIsStoredAsItsCell) {
  VirtualConsole console;
  console.WriteText(std::string("\0\x10\x1b\r\n\xdb", 6));
  EXPECT_EQ(console.RowBytes(1).substr(0, 6), std::string("\0\x10\x1b\r\n\xdb", 6));
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 7);
}

// Rows run from 1 to 25, columns from 1 to 80, foregrounds up to 31 and backgrounds up to 7, and a
// window's top may not lie below its bottom.
TEST(ConsoleModel, OutOfRangeArgumentsAreIllegalFunctionCalls) {
  VirtualConsole console;
  EXPECT_THROW(console.MoveCursor(0, 1), RunError);
  EXPECT_THROW(console.MoveCursor(26, 1), RunError);
  EXPECT_THROW(console.MoveCursor(1, 81), RunError);
  EXPECT_THROW(console.SetColors(32, 0), RunError);
  EXPECT_THROW(console.SetColors(7, 8), RunError);
  EXPECT_THROW(console.SetTextWindow(10, 9), RunError);
  try {
    console.MoveCursor(0, 0);
  } catch (const RunError& e) {
    EXPECT_EQ(e.ErrorNumber(), 5);
  }
}

TEST(ConsoleModel, CellsKeepCharactersBeyondCodePage437) {
  VirtualConsole console;
  console.MoveCursor(3, 1);
  console.WriteCells(U"é│Đ");
  // What code page 437 has is its byte; anything else is "?" to a reader of bytes.
  EXPECT_EQ(console.RowBytes(3).substr(0, 3), "\x82\xB3?");
  EXPECT_EQ(console.RowText(3), "é│Đ");
}

// If one half is gone, the other shows as a blank, so the columns after it stay in place: 東x with
// y written over column 2 reads as a blank, y, x.
TEST(ConsoleModel, AWideCharacterShowsOnlyWithItsSecondCell) {
  struct Case {
    const char* name;
    std::u32string cells;
    std::u32string over;  // written afterwards at column 2, when not empty
    std::string shown;
  };
  const Case cases[] = {
      {"whole", {U'東', kRightHalf, U'x'}, U"", "東x"},
      {"second cell without its character", {kRightHalf, U'x'}, U"", " x"},
      {"character without its second cell", {U'東', U'x'}, U"", " x"},
      {"second cell overwritten", {U'東', kRightHalf, U'x'}, U"y", " yx"},
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    console.MoveCursor(3, 1);
    console.WriteCells(c.cells);
    if (!c.over.empty()) {
      console.MoveCursor(3, 2);
      console.WriteCells(c.over);
    }
    EXPECT_EQ(console.RowText(3), c.shown) << c.name;
  }
  // Cut by the screen's edge: the second cell wraps to the next row.
  VirtualConsole console;
  console.MoveCursor(3, 80);
  console.WriteCells(std::u32string{U'東', kRightHalf});
  EXPECT_EQ(console.Model().ShownCharacter(3, 80), U' ');
  EXPECT_EQ(console.Model().ShownCharacter(4, 1), U' ');
}

}  // namespace
}  // namespace colsift
