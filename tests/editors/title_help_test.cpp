/*
 * Checks the title, the sample screen and the three help pages against golden pictures, and their
 * colours cell by cell. The sample is a sequence of pictures with pauses between them, so
 * PauseRecorder copies the screen at each pause, and the virtual clock tells how long the pauses
 * took. The title also sets up the text window in rows 9 to 24 in which the other pages draw, so
 * several tests check that rows 1 to 8 stay as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editors/pages.h"
#include "page_test_support.h"
#include "screen/boxes.h"

namespace colsift {
namespace {

using testing::Golden;
using testing::PageTest;

// Replaces the first occurrence. The text must contain `from`: otherwise find returns npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Keeps the screen as it is at each pause of the sample screen.
class PauseRecorder : public VirtualConsole {
 public:
  struct Snapshot {
    int seconds;
    std::string rows;  // rows 9 to 24, trailing blanks trimmed
    int frame_fg;      // the box frame's top-left corner
    int arrow_fg;      // the first arrow cell
  };
  // The picture is taken before the base class lets the time pass, so it shows what a user looks
  // at during the pause.
  void Pause(int seconds) override {
    std::string rows;
    for (int row = 9; row <= 24; ++row) rows += RowText(row) + "\n";
    snapshots.push_back({seconds, rows, ForegroundAt(10, 46), ForegroundAt(12, 54)});
    VirtualConsole::Pause(seconds);
  }
  std::vector<Snapshot> snapshots;
};

class TitleAndSample : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The shadow character is set apart from any console, so a new console doesn't reset it, and
    // each test sets it here.
    SetShadowChar(0);
  }
};

TEST_F(TitleAndSample, TitleDrawsBoxTextAndHalfBlockRowAndLeavesTheTextWindow) {
  // A plain console instead of the prepared console_, so that the window and colours checked below
  // must come from ShowTitle itself.
  VirtualConsole console;
  ShowTitle(console);

  const std::string credit = CreditLine();
  // The golden file holds 11 @ signs where the credit line goes from its fourth character on. With
  // 14 characters, 14 - 3 = 11, so the replacement keeps the columns after it in place.
  ASSERT_EQ(credit.size(), 14u);
  EXPECT_EQ(console.ScreenText() + "\n",
            Replaced(Golden("title.txt"), std::string(11, '@'), credit.substr(3)));
  EXPECT_EQ(console.RowColors(1), "0/7*29 14/1*23 0/7*28");
  EXPECT_EQ(console.RowColors(2), "0/7*29 14/1*4 11/1*13 14/1*6 14/0*2 0/7*26");
  EXPECT_EQ(console.RowColors(7), "0/7*31 14/0*23 0/7*26");
  EXPECT_EQ(console.RowColors(8), "1/7*80");
  for (int row = 9; row <= 24; ++row) EXPECT_EQ(console.RowColors(row), "7/1*80") << row;
  EXPECT_EQ(console.RowColors(25), "0/7*80");

  // Scrolling and clearing keep to rows 9 to 24 from now on.
  const std::string title = console.ScreenText();
  // A line written in the window's last row makes the window scroll. Had the title left the window
  // at the full screen, the scrolling or the clearing would have changed rows 1 to 8.
  console.MoveCursor(24, 1);
  console.WriteLine("BOTTOM");
  console.ClearWindow();
  EXPECT_EQ(console.ScreenText(), title);
  EXPECT_EQ(console.CursorRow(), 9);
}

TEST_F(TitleAndSample, UnattendedSampleRunsWithoutPausesAndEndsOnTheDoubleBox) {
  ShowSample(console_, true);
  EXPECT_EQ(console_.ElapsedSeconds(), 0);
  EXPECT_EQ(Rows(9, 24), Golden("sample_final.txt"));
  EXPECT_EQ(console_.RowColors(9), "7/1*80");
  EXPECT_EQ(console_.RowColors(10), "7/1*44 7/4*33 7/1*3");
  EXPECT_EQ(console_.RowColors(11), "7/1*44 7/4*33 7/0*2 7/1*1");
  EXPECT_EQ(console_.RowColors(15), "7/1*46 7/0*33 7/1*1");
  EXPECT_EQ(console_.RowColors(16), "7/1*80");
}

TEST_F(TitleAndSample, SamplePausesFiveThreeAndThreeSecondsOnItsThreePictures) {
  // PauseRecorder takes the place of console_, so the window and colours that the fixture gives
  // its own console are set by hand.
  PauseRecorder console;
  console.SetTextWindow(9, 24);
  console.SetColors(7, 1);
  console.ClearWindow();
  ShowSample(console, false);

  // An assert, because the checks below index the three snapshots.
  ASSERT_EQ(console.snapshots.size(), 3u);
  // 5 + 3 + 3 seconds, with no key to cut a pause short.
  EXPECT_EQ(console.ElapsedSeconds(), 11);
  const char* goldens[] = {"sample_first_pause.txt", "sample_second_pause.txt",
                           "sample_third_pause.txt"};
  const int seconds[] = {5, 3, 3};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(console.snapshots[i].seconds, seconds[i]) << i;
    EXPECT_EQ(console.snapshots[i].rows, Golden(goldens[i])) << i;
  }
  EXPECT_EQ(console.snapshots[0].frame_fg, 31);  // blinking frame first
  EXPECT_EQ(console.snapshots[1].frame_fg, 7);
  EXPECT_EQ(console.snapshots[1].arrow_fg, 27);
  EXPECT_EQ(console.snapshots[2].arrow_fg, 27);
  EXPECT_EQ(console.ForegroundAt(10, 46), 7);
}

TEST_F(TitleAndSample, KeyDuringOnePauseEndsOnlyThatPauseAndStaysForThePrompt) {
  // The pauses last 5, 3 and 3 seconds; a key ends the one it arrives in, the others run out.
  struct Case {
    double key_at;
    double elapsed;
  };
  // With the key at 6 seconds, the first pause runs its full 5, the second ends after 1 and the
  // third takes its 3, 9 in all. The waiting key doesn't cut the third pause short.
  const Case cases[] = {{1, 1 + 3 + 3}, {6, 5 + 1 + 3}, {10, 5 + 3 + 2}};
  for (const Case& c : cases) {
    VirtualConsole console;
    console.SetTextWindow(9, 24);
    console.QueueKeyAfter(c.key_at, "x");
    ShowSample(console, false);
    EXPECT_DOUBLE_EQ(console.ElapsedSeconds(), c.elapsed) << c.key_at;
    // The pause notices the key without reading it, so it is still there for the next ReadKey.
    EXPECT_EQ(console.KeysLeft(), 1u);
    EXPECT_EQ(console.ReadKey(), "x");
  }
  // Cutting a pause short must not skip any drawing: the final picture is the same as without a
  // key.
  console_.QueueKeyAfter(1, "x");
  ShowSample(console_, false);
  EXPECT_EQ(Rows(9, 24), Golden("sample_final.txt"));
}

struct HelpCase {
  const char* golden;
  std::function<void(Console&)> show;
};

class HelpPages : public PageTest {};

TEST_F(HelpPages, EachPageShowsItsTextAndFooterAndReturnsOnAnyKey) {
  const HelpCase pages[] = {
      {"exclusion_help.txt", ShowExclusionHelp},
      {"field_help.txt", ShowFieldHelp},
      {"group_help.txt", ShowGroupHelp},
  };
  // Esc, Enter, two extended keys and a letter: none has a meaning of its own on a help page, not
  // even F1.
  const std::vector<std::string> keys = {"\x1b", "\r", ExtendedKey(kF1), ExtendedKey(kPgDn), "q"};
  for (const HelpCase& page : pages) {
    for (const std::string& key : keys) {
      Reset();
      // Draws rows 1 to 8, so the check below can tell whether a help page writes outside its
      // window.
      ShowTitle(console_);
      const std::string title = Rows(1, 8);
      console_.QueueKey(key);
      page.show(console_);
      // The page took exactly the one key; a second read would have run out of script.
      EXPECT_EQ(console_.KeysLeft(), 0u) << page.golden;
      EXPECT_EQ(Rows(9, 24), Golden(page.golden)) << page.golden;
      EXPECT_EQ(Rows(1, 8), title) << page.golden;
      EXPECT_EQ(console_.BeepCount(), 0);
    }
    // The colours don't depend on the key, so they are checked once per page, on the screen the
    // last key left.
    EXPECT_TRUE(CellsColored(10, 1, 80, 7, 1));
    EXPECT_TRUE(CellsColored(21, 70, 7, 14, 1));
    EXPECT_TRUE(CellsColored(22, 70, 2, 14, 1));
    EXPECT_TRUE(CellsColored(22, 72, 3, 27, 1));
    EXPECT_TRUE(CellsColored(22, 75, 2, 14, 1));
    EXPECT_TRUE(CellsColored(23, 70, 7, 14, 1));
    // The keys the page legends leave out, marked as the legends mark theirs: "{F2}" at 22.
    EXPECT_TRUE(CellsColored(24, 1, 22, 7, 1));
    EXPECT_TRUE(CellsColored(24, 23, 2, 14, 1));
    EXPECT_TRUE(CellsColored(24, 25, 1, 7, 1));
  }
}

}  // namespace
}  // namespace colsift
