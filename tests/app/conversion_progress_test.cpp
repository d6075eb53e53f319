// The progress of a running conversion: the percentage cells in the status box, the rate
// limit, the silence when the input's size is unknown, and the line a headless run writes to a
// terminal's standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/conversion_progress.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

using namespace std::chrono_literals;
using Display = ConversionProgress::Display;

// A clock the test moves by hand.
struct FakeClock {
  // Starts at the clock's epoch. Tests add to it, so time passes without sleeping.
  std::chrono::steady_clock::time_point now{};
  ConversionProgress::Clock Function() {
    // The lambda holds a pointer to this object, so the FakeClock must stay in place for as long
    // as a progress object may ask for the time.
    return [this] { return now; };
  }
};

// Gives each test a console with the status box already drawn and a copy of its three rows, so
// that a test can tell exactly which cells the progress changed.
class StatusBoxProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildColorMap(1);
    ShowStatus(console, "   { Processing Input File: }");
    // Taken after the box is drawn and before any percentage. Index 0 is row 22, index 1 is row 23
    // and index 2 is row 24.
    box_before = {console.RowBytes(22), console.RowBytes(23), console.RowBytes(24)};
    colors_before = {console.RowColors(22), console.RowColors(23), console.RowColors(24)};
  }
  // Screen columns count from 1 and substr from 0, so offset 55 with length 4 covers columns 56 to
  // 59.
  std::string Cells() const { return console.RowBytes(23).substr(55, 4); }

  VirtualConsole console;
  FakeClock clock;
  std::vector<std::string> box_before;
  std::vector<std::string> colors_before;
};

TEST_F(StatusBoxProgressTest, PercentageFillsColumns56To59InBlackOnWhiteAndNothingElse) {
  ConversionProgress progress(console, Display::kStatusBox, 1000, clock.Function());
  // 421 of 1000 is 42.1 percent, which is rounded down and padded on the left to four cells.
  progress.Update(421);
  EXPECT_EQ(Cells(), " 42%");
  // The expected row is the saved one with four cells replaced, so a change anywhere else in the
  // row fails too.
  std::string row = box_before[1];
  row.replace(55, 4, " 42%");
  EXPECT_EQ(console.RowBytes(23), row);
  EXPECT_EQ(console.RowBytes(22), box_before[0]);
  EXPECT_EQ(console.RowBytes(24), box_before[2]);
  for (int column = 56; column <= 59; ++column) {
    EXPECT_EQ(console.ForegroundAt(23, column), C(0)) << column;
    EXPECT_EQ(console.BackgroundAt(23, column), C(7)) << column;
  }
  // The message and its blinking highlight keep their cells and colours.
  EXPECT_EQ(console.RowColors(23), colors_before[1]);
  EXPECT_NE(console.RowText(23).find("{ Processing Input File: }"), std::string::npos);
  EXPECT_EQ(console.ElapsedSeconds(), 2.0);  // only the status box's own pause
}

// The first update draws at once, and later ones need 100 ms since the last redraw. The update
// skipped at 99 ms does not restart the wait, so one more millisecond is enough.
TEST_F(StatusBoxProgressTest, RedrawsAtMostTenTimesASecond) {
  ConversionProgress progress(console, Display::kStatusBox, 100, clock.Function());
  progress.Update(1);
  EXPECT_EQ(Cells(), "  1%");
  clock.now += 99ms;
  progress.Update(50);
  EXPECT_EQ(Cells(), "  1%");  // too soon
  clock.now += 1ms;
  progress.Update(50);
  EXPECT_EQ(Cells(), " 50%");
  clock.now += 40ms;
  // Even the final 100 percent has to wait: only 40 ms have passed since the redraw at 50, and the
  // next 60 ms complete the interval.
  progress.Update(100);
  EXPECT_EQ(Cells(), " 50%");
  clock.now += 60ms;
  progress.Update(100);
  EXPECT_EQ(Cells(), "100%");
}

TEST_F(StatusBoxProgressTest, UnknownOrEmptySizeShowsNothing) {
  for (const int64_t total : {int64_t{-1}, int64_t{0}}) {
    ConversionProgress progress(console, Display::kStatusBox, total, clock.Function());
    for (int i = 0; i < 5; ++i) {
      progress.Update(static_cast<uint64_t>(i) * 1000);
      // A full second between updates rules out the rate limit as the reason why nothing is drawn.
      clock.now += 1s;
    }
  }
  EXPECT_EQ(console.RowBytes(23), box_before[1]);
  EXPECT_EQ(console.RowColors(23), colors_before[1]);
}

TEST_F(StatusBoxProgressTest, FinishBoxCoversThePercentage) {
  {
    ConversionProgress progress(console, Display::kStatusBox, 10, clock.Function());
    progress.Update(7);
    EXPECT_EQ(Cells(), " 70%");
  }
  // A console that never showed a percentage supplies the expected picture, so any cell left over
  // from " 70%" would show as a difference.
  VirtualConsole fresh;
  ShowStatus(fresh, "   {   F i n i s h e d    }");
  ShowStatus(console, "   {   F i n i s h e d    }");
  for (int row = 21; row <= 24; ++row) {
    EXPECT_EQ(console.RowBytes(row), fresh.RowBytes(row)) << row;
    EXPECT_EQ(console.RowColors(row), fresh.RowColors(row)) << row;
  }
}

TEST(PercentCells, RoundsDownAndStaysInFourCells) {
  struct Case {
    uint64_t done;
    // Signed because -1 stands for an unknown size. Both -1 and 0 give an empty text rather than "
    // 0%", which also avoids a division by zero.
    int64_t total;
    std::string expected;
  };
  // The last two rows guard the arithmetic: half of INT64_MAX times 100 is about 4.6e20, beyond 64
  // bits, so multiplying first would wrap. Halving an odd number rounds down, which puts the share
  // just under 50 percent and gives 49.
  const std::vector<Case> cases = {
      {0, 1000, "  0%"},
      {9, 1000, "  0%"},
      {10, 1000, "  1%"},
      {999, 1000, " 99%"},
      {1000, 1000, "100%"},
      {5000, 1000, "100%"},  // the file grew while it was read
      {1, 3, " 33%"},
      {0, -1, ""},
      {0, 0, ""},
      {uint64_t{INT64_MAX} / 2, INT64_MAX, " 49%"},
      {uint64_t{INT64_MAX} - 1, INT64_MAX, " 99%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentCells(c.done, c.total), c.expected) << c.done << " of " << c.total;
  }
}

TEST(HeadlessProgress, LineIsRewrittenInPlaceAndClearedAtTheEnd) {
  FakeClock clock;
  VirtualConsole console;
  std::string written;
  {
    ConversionProgress progress(console, Display::kErrorLine, 200, clock.Function(),
                                [&](std::string_view text) { written += text; });
    progress.Update(0);
    clock.now += 100ms;
    progress.Update(20);
    // Moving the clock on makes a redraw due, so the next update stays silent only because 21 of
    // 200 still rounds down to 10 percent.
    clock.now += 100ms;
    progress.Update(21);  // the same percentage: nothing new to write
    progress.Update(21);
    EXPECT_EQ(written, HeadlessProgressLine("  0%") + HeadlessProgressLine(" 10%"));
    progress.Finish();
    // One is taken off the size because the leading carriage return occupies no column.
    EXPECT_EQ(written, HeadlessProgressLine("  0%") + HeadlessProgressLine(" 10%") +
                           HeadlessProgressClear(HeadlessProgressLine(" 10%").size() - 1));
  }
  // Finishing twice, or by going out of scope, writes nothing more.
  EXPECT_EQ(written.back(), '\r');
  EXPECT_EQ(console.ScreenText(), VirtualConsole().ScreenText());  // the screen is untouched
}

// The throw skips any call to Finish, so the clearing can only come from the destructor as the
// stack unwinds.
TEST(HeadlessProgress, LeftEarlyByAFailureTheLineIsStillCleared) {
  FakeClock clock;
  VirtualConsole console;
  std::string written;
  try {
    ConversionProgress progress(console, Display::kErrorLine, 10, clock.Function(),
                                [&](std::string_view text) { written += text; });
    progress.Update(3);
    throw 61;
  } catch (int) {
  }
  EXPECT_EQ(written, HeadlessProgressLine(" 30%") +
                         HeadlessProgressClear(HeadlessProgressLine(" 30%").size() - 1));
}

TEST(HeadlessProgress, LineTextAndItsClearing) {
  EXPECT_EQ(HeadlessProgressLine(" 42%"), "\rProcessing Input File:  42%");
  // The text with its blank takes 23 columns and the percentage 4, making 27. The second carriage
  // return brings the cursor back, so whatever is written next starts at the left edge.
  const std::string clear = HeadlessProgressClear(27);
  EXPECT_EQ(clear, "\r" + std::string(27, ' ') + "\r");
  // The clearing covers every column the line took.
  EXPECT_EQ(HeadlessProgressLine("100%").size() - 1, 27u);
}

// Two separate reasons for silence: kNone with a known size, and kErrorLine with an unknown one.
// Both objects get a working writer, so any output would be caught.
TEST(HeadlessProgress, NothingWithoutATerminalOrWithoutASize) {
  FakeClock clock;
  VirtualConsole console;
  std::string written;
  auto writer = [&](std::string_view text) { written += text; };
  {
    ConversionProgress none(console, Display::kNone, 100, clock.Function(), writer);
    none.Update(50);
    ConversionProgress unknown(console, Display::kErrorLine, -1, clock.Function(), writer);
    unknown.Update(50);
  }
  EXPECT_EQ(written, "");
}

// When the first argument is false the status box is chosen whatever the second says. Only when it
// is true does the second decide between the error line and nothing.
TEST(ChooseProgressDisplay, ScreenFirstThenATerminalOnStandardError) {
  EXPECT_EQ(ChooseProgressDisplay(false, false), Display::kStatusBox);
  EXPECT_EQ(ChooseProgressDisplay(false, true), Display::kStatusBox);
  EXPECT_EQ(ChooseProgressDisplay(true, true), Display::kErrorLine);
  EXPECT_EQ(ChooseProgressDisplay(true, false), Display::kNone);
}

}  // namespace
}  // namespace colsift
