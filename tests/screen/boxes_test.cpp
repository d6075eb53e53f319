/*
 * Draws boxes, shadows, marked text and status messages on a VirtualConsole, then reads back the
 * characters, the colours and the colours left current. Colours pass through C(), which looks them
 * up in the map BuildColorMap last set, so the map has to be built before a box is drawn. That map
 * and the shadow character are shared by the whole program, not held by the console. RowColors
 * gives a row as runs: 14/1*23 is 23 cells of foreground 14 on background 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// Every test starts from a colour display with no shadow character chosen yet, on a screen
// painted 3 on 7 so untouched cells are easy to tell apart.
class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildColorMap(1);
    SetShadowChar(0);
    console.SetColors(3, 7);
    console.ClearWindow();
  }
  // The monochrome test leaves its own map and shadow character 176 behind; without this reset,
  // later tests outside the fixture would inherit them.
  void TearDown() override {
    BuildColorMap(1);
    SetShadowChar(0);
  }
  VirtualConsole console;
};

// The frame stands one column inside the rectangle: columns 1 and 80 are fill, the corners are in
// 2 and 79, and 76 edge cells lie between. A scroll would move the text in rows 21 and 25.
TEST_F(BoxesTest, FullWidthSingleBoxRowsEndInColumn80WithoutScrolling) {
  console.MoveCursor(21, 1);
  console.WriteText("above");
  console.MoveCursor(25, 1);
  console.WriteText("below");
  DrawBox(console, 22, 1, 24, 80, kBoxSingle, C(7), C(0), 0);
  EXPECT_EQ(console.RowBytes(22), " \xda" + std::string(76, '\xc4') + "\xbf ");
  EXPECT_EQ(console.RowBytes(23), " \xb3" + std::string(76, ' ') + "\xb3 ");
  EXPECT_EQ(console.RowBytes(24), " \xc0" + std::string(76, '\xc4') + "\xd9 ");
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(console.RowColors(row), "0/7*80") << row;
  EXPECT_EQ(console.RowText(21), "above");
  EXPECT_EQ(console.RowText(25), "below");
  EXPECT_EQ(console.Model().Foreground(), 0);
  EXPECT_EQ(console.Model().Background(), 7);
}

// The box covers columns 30 to 52, 23 cells. Its shadow lies one row down and two columns right,
// so it shows in columns 53 and 54 of rows 2 to 6 and in columns 32 to 54 of row 7.
TEST_F(BoxesTest, TitleBoxShadowIsBlackBlanksRightAndBelow) {
  DrawBox(console, 1, 30, 6, 52, kBoxDouble, C(1), C(14), 1);
  EXPECT_EQ(console.RowText(1), std::string(30, ' ') + "╔" + Repeat("═", 19) + "╗");
  EXPECT_EQ(console.RowText(4), std::string(30, ' ') + "║" + std::string(19, ' ') + "║");
  EXPECT_EQ(console.RowText(6), std::string(30, ' ') + "╚" + Repeat("═", 19) + "╝");
  EXPECT_EQ(console.RowColors(1), "3/7*29 14/1*23 3/7*28");
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(console.RowColors(row), "3/7*29 14/1*23 14/0*2 3/7*26") << row;
    EXPECT_EQ(console.CharAt(row, 53), ' ');
    EXPECT_EQ(console.CharAt(row, 54), ' ');
  }
  EXPECT_EQ(console.RowColors(7), "3/7*31 14/0*23 3/7*26");
  EXPECT_EQ(console.RowBytes(7), std::string(80, ' '));
  EXPECT_EQ(console.RowColors(8), "3/7*80");
  EXPECT_EQ(ShadowChar(), 32);
  EXPECT_EQ(console.Model().Foreground(), 14);
  EXPECT_EQ(console.Model().Background(), 1);
}

// Here C(1) is 0 and C(14) is 15, so box and shadow have the same colours and merge into one run
// of 23 + 2 = 25 cells; only character 176 tells them apart.
TEST_F(BoxesTest, MonochromeShadowIsShadeInFrameColourOnBlack) {
  BuildColorMap(0);
  SetShadowChar(176);
  DrawBox(console, 1, 30, 6, 52, kBoxDouble, C(1), C(14), 1);
  EXPECT_EQ(ShadowChar(), 176);
  EXPECT_EQ(console.RowColors(3), "3/7*29 15/0*25 3/7*26");
  EXPECT_EQ(console.RowBytes(3).substr(52, 2), "\xb0\xb0");
  EXPECT_EQ(console.RowBytes(7).substr(31, 23), std::string(23, '\xb0'));
  EXPECT_EQ(console.RowColors(7), "3/7*31 15/0*23 3/7*26");
}

// The first box leaves a frame and a shadow in the same place, so the second has to overwrite
// both. kBoxBlank takes the fill colour 1 as foreground too and ignores the 7.
TEST_F(BoxesTest, BlankBoxPaintsRectangleAndShadowInFillColour) {
  DrawBox(console, 10, 45, 13, 77, kBoxDouble, C(4), C(31), 1);
  DrawBox(console, 10, 45, 13, 77, kBoxBlank, C(1), C(7), 1);
  EXPECT_EQ(console.RowColors(10), "3/7*44 1/1*33 3/7*3");
  for (int row = 11; row <= 13; ++row) {
    EXPECT_EQ(console.RowColors(row), "3/7*44 1/1*35 3/7*1") << row;
  }
  EXPECT_EQ(console.RowColors(14), "3/7*46 1/1*33 3/7*1");
  for (int row = 10; row <= 14; ++row) EXPECT_EQ(console.RowText(row), "") << row;
  EXPECT_EQ(console.Model().Foreground(), 1);
  EXPECT_EQ(console.Model().Background(), 1);
}

// Columns 10 and 13 are fill and 11 and 12 hold the corners, which leaves no cell for a horizontal
// edge.
TEST_F(BoxesTest, FourColumnBoxHasNoEdges) {
  DrawBox(console, 5, 10, 7, 13, kBoxSingle, C(7), C(0), 0);
  EXPECT_EQ(console.RowText(5), std::string(10, ' ') + "┌┐");
  EXPECT_EQ(console.RowText(6), std::string(10, ' ') + "││");
  EXPECT_EQ(console.RowText(7), std::string(10, ' ') + "└┘");
  EXPECT_EQ(console.RowColors(6), "3/7*9 0/7*4 3/7*67");
}

// The cases are two rows high, three columns wide, and bottom above top. The shadow character
// still goes from 0 to 32.
TEST_F(BoxesTest, TooSmallBoxDrawsNothingButStillSettlesShadowChar) {
  struct Case {
    int top, left, bottom, right;
  } cases[] = {{5, 10, 6, 20}, {5, 10, 9, 12}, {5, 10, 4, 20}};
  for (const Case& c : cases) {
    DrawBox(console, c.top, c.left, c.bottom, c.right, kBoxDouble, C(4), C(14), 1);
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(console.RowColors(row), "3/7*80") << row;
  EXPECT_EQ(ShadowChar(), 32);
}

TEST_F(BoxesTest, ShadowFlagOtherThanOneMeansNone) {
  DrawBox(console, 2, 2, 4, 10, kBoxSingle, C(7), C(0), 2);
  EXPECT_EQ(console.RowColors(3), "3/7*1 0/7*9 3/7*70");
  EXPECT_EQ(console.RowColors(5), "3/7*80");
}

// Only the text between an opening brace and the next closing one gets colour 14; the braces keep
// foreground 0. In {a{b}c} the highlight is a{b, and a brace without its partner, as in abc{, is
// plain text.
TEST_F(BoxesTest, PrintMarkedHighlightsBracedParts) {
  struct Case {
    const char* text;
    const char* colors;
  } cases[] = {
      {"Parameter Filename: {Esc}=Abort: ", "0/7*21 14/7*3 0/7*9 3/7*47"},
      {"{F1}Help", "0/7*1 14/7*2 0/7*5 3/7*72"},
      {"abc{", "0/7*4 3/7*76"},
      {"{}", "0/7*2 3/7*78"},
      {"{a{b}c}", "0/7*1 14/7*3 0/7*3 3/7*73"},
      {"x}y{z", "0/7*5 3/7*75"},
      {"Cannot find { A}B.TXT } to open", "0/7*13 14/7*2 0/7*16 3/7*49"},
      {"{one} and {two}", "0/7*1 14/7*3 0/7*7 14/7*3 0/7*1 3/7*65"},
  };
  for (const Case& c : cases) {
    console.SetColors(3, 7);
    console.ClearWindow();
    EXPECT_EQ(PrintMarked(console, 14, c.text, 0), 0);
    EXPECT_EQ(console.RowBytes(1).substr(0, std::string(c.text).size()), c.text);
    EXPECT_EQ(console.RowColors(1), c.colors) << c.text;
    EXPECT_EQ(console.Model().Foreground(), 0) << c.text;
    EXPECT_EQ(console.Model().Background(), 7) << c.text;
  }
}

TEST_F(BoxesTest, PrintMarkedOfEmptyTextShowsNothing) {
  console.MoveCursor(4, 9);
  PrintMarked(console, 14, "", 0);
  EXPECT_EQ(console.RowColors(4), "3/7*80");
  EXPECT_EQ(console.CursorColumn(), 9);
}

TEST_F(BoxesTest, PrintMarkedModeNWritesTextUnchangedInCurrentColours) {
  PrintMarked(console, 14, "{F1}Help", 0, "N");
  EXPECT_EQ(console.RowText(1), "{F1}Help");
  EXPECT_EQ(console.RowColors(1), "3/7*80");
  EXPECT_EQ(console.Model().Foreground(), 3);
}

// The message starts in column 25, so 24 cells of the box and the first four of the message make
// the run of 28 before the highlight.
TEST_F(BoxesTest, ShowStatusDrawsBoxAndMessageThenPausesTwoSeconds) {
  ShowStatus(console, "   { Processing Input File: }");
  EXPECT_EQ(console.RowText(21), "");
  EXPECT_EQ(console.RowColors(21), "1/1*80");
  EXPECT_EQ(console.RowBytes(22), " \xc9" + std::string(76, '\xcd') + "\xbb ");
  EXPECT_EQ(console.RowBytes(23), " \xba" + std::string(22, ' ') + "   { Processing Input File: }" +
                                      std::string(25, ' ') + "\xba ");
  EXPECT_EQ(console.RowColors(23), "0/7*28 30/7*24 0/7*28");
  EXPECT_EQ(console.RowColors(24), "0/7*80");
  EXPECT_EQ(console.RowColors(20), "3/7*80");
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 2);
  EXPECT_EQ(console.Model().Foreground(), 0);
  EXPECT_EQ(console.Model().Background(), 7);
}

// A waiting key ends the pause but is not taken, so the next ReadKey still gets it.
TEST_F(BoxesTest, ShowStatusEndedEarlyByKeyLeavesItQueued) {
  console.QueueKeyAfter(0.5, "\r");
  ShowStatus(console, "   {   F i n i s h e d    }");
  EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), 0.5);
  EXPECT_EQ(console.ReadKey(), "\r");
}

TEST(CreditLine, IsFourteenCharactersEndingInTheProjectsName) {
  const std::string credit = CreditLine();
  ASSERT_EQ(credit.size(), 14u);
  EXPECT_EQ(credit.substr(3), "The Sifters");
}

}  // namespace
}  // namespace colsift
