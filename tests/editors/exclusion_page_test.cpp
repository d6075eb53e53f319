#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/pages.h"
#include "page_test_support.h"

namespace colsift {
namespace {

using testing::PageTest;

std::string Padded(std::string text) {
  text.resize(32, ' ');
  return text;
}

std::string Repeated(const std::string& glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += glyph;
  return text;
}

class ExclusionPage : public PageTest {
 protected:
  // Runs the page from the start, as the run flow does.
  KeyResult Run() {
    ShowExclusions(console_, settings_);
    return EditExclusions(console_, settings_);
  }
  // The entry (1 to 12) whose row carries the marker; 0 when none or more than one does.
  int MarkedEntry() const {
    int marked = 0;
    for (int entry = 1; entry <= 12; ++entry) {
      if (console_.CharAt(8 + entry, 20) == 0x10) {
        if (marked != 0) return 0;
        marked = entry;
      }
    }
    return marked;
  }

  ConversionSettings settings_;
  ExclusionList& exclusions_ = settings_.exclusions;
};

TEST_F(ExclusionPage, ShowsTwelveNumberedEntriesInTheirFields) {
  exclusions_.Phrase(1) = Padded("Volume");
  exclusions_.Phrase(2) = "<DIR>";
  exclusions_.Phrase(12) = "A PHRASE LONGER THAN THIRTY-TWO CHARACTERS";
  ShowExclusions(console_, settings_);

  EXPECT_EQ(Rows(9, 11), std::string(22, ' ') + " 1. Volume\n" + std::string(22, ' ') +
                             " 2. <DIR>\n" + std::string(22, ' ') + " 3.\n");
  EXPECT_EQ(console_.RowText(20), std::string(22, ' ') + "12. A PHRASE LONGER THAN THIRTY-TWO");
  for (int row = 9; row <= 20; ++row) {
    EXPECT_EQ(console_.RowColors(row), "7/1*22 1/7*37 7/1*21") << "row " << row;
  }
  EXPECT_EQ(console_.RowColors(21), "7/1*80");
}

TEST_F(ExclusionPage, StartsWithMarkerHighlightAndLegendOnEntryOne) {
  exclusions_.Phrase(1) = Padded("Volume");
  Key(kPgDn);
  EXPECT_EQ(Run(), kPgDn);

  EXPECT_EQ(MarkedEntry(), 1);
  EXPECT_EQ(console_.ForegroundAt(9, 20), 30);
  EXPECT_EQ(console_.BackgroundAt(9, 20), 1);
  EXPECT_TRUE(CellsColored(9, 27, 32, 14, 0));
  EXPECT_TRUE(CellsColored(10, 27, 32, 1, 7));

  EXPECT_EQ(Rows(22, 24),
            " ┌" + Repeated("─", 76) +
                "┐\n │  {F1}Help {pg∙↑↓} {Enter}Next {Arrow∙↑↓}Move {Home∙End}Top∙Bot "
                "{Esc}Abort  │\n └" +
                Repeated("─", 76) + "┘\n");
  // Braces in black, the keys between them in yellow, all on white.
  EXPECT_TRUE(CellsColored(23, 5, 1, 0, 7));
  EXPECT_TRUE(CellsColored(23, 6, 2, 14, 7));
  EXPECT_TRUE(CellsColored(23, 8, 5, 0, 7));
  EXPECT_EQ(console_.BeepCount(), 0);
}

struct MoveCase {
  const char* name;
  std::vector<int> keys;  // scan codes, or the control characters 13
  int entry;
};

TEST_F(ExclusionPage, MovesTheCursorWithWrapAround) {
  const MoveCase cases[] = {
      {"down", {kDown}, 2},
      {"up wraps to 12", {kUp}, 12},
      {"down from 12 wraps to 1", {kEnd, kDown}, 1},
      {"enter from 12 wraps to 1", {kEnd, kEnter}, 1},
      {"end", {kEnd}, 12},
      {"home from 12", {kEnd, kHome}, 1},
      {"home on 1 stays", {kHome}, 1},
      {"end on 12 stays", {kEnd, kEnd}, 12},
      {"up then enter", {kUp, kUp, kEnter}, 12},
  };
  for (const MoveCase& c : cases) {
    Reset();
    for (std::string& phrase : exclusions_.phrases) phrase = std::string(32, ' ');
    for (int key : c.keys) {
      if (key == kEnter) {
        Keys("\r");
      } else {
        Key(key);
      }
    }
    Key(kPgUp);
    EXPECT_EQ(Run(), kPgUp) << c.name;
    EXPECT_EQ(MarkedEntry(), c.entry) << c.name;
    // Only the current entry keeps the highlight.
    for (int entry = 1; entry <= 12; ++entry) {
      const int fg = entry == c.entry ? 14 : 1;
      const int bg = entry == c.entry ? 0 : 7;
      EXPECT_TRUE(CellsColored(8 + entry, 27, 1, fg, bg)) << c.name << " entry " << entry;
    }
    EXPECT_EQ(console_.BeepCount(), 0) << c.name;
  }
}

TEST_F(ExclusionPage, StoresTypedTextPaddedToThirtyTwoAndMovesOn) {
  exclusions_.Phrase(3) = Padded("KEEP");
  Keys("bytes free\r");        // entry 1: lower case kept
  Keys(" \r");                 // entry 2: a single blank
  Keys("\r");                  // entry 3: untouched
  Keys(std::string(32, 'x'));  // entry 4: a full field ends by itself
  Keys("a");
  Key(kUp);     // ignored once something has been typed
  Keys("b\r");  // entry 5
  Key(kPgDn);
  EXPECT_EQ(Run(), kPgDn);

  EXPECT_EQ(exclusions_.Phrase(1), Padded("bytes free"));
  EXPECT_EQ(exclusions_.Phrase(2), std::string(32, ' '));
  EXPECT_EQ(exclusions_.Phrase(3), Padded("KEEP"));
  EXPECT_EQ(exclusions_.Phrase(4), std::string(32, 'x'));
  EXPECT_EQ(exclusions_.Phrase(5), Padded("ab"));
  EXPECT_EQ(exclusions_.Phrase(6), "");
  EXPECT_EQ(MarkedEntry(), 6);
  // The stored entries are shown in the row colours once the cursor has left them.
  EXPECT_EQ(console_.RowText(9), std::string(22, ' ') + " 1. bytes free");
  EXPECT_TRUE(CellsColored(9, 27, 32, 1, 7));
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(ExclusionPage, RefusesKeysWithoutMeaningWithABeep) {
  exclusions_.Phrase(2) = Padded("SAME");
  const ExclusionList before = exclusions_;
  Key(kDown);
  Keys("\b\t");
  // F2 too: these pages have no preview to open.
  for (int key : {kLeft, kRight, kIns, kDel, kF2, kF10}) Key(key);
  Key(kPgDn);
  EXPECT_EQ(Run(), kPgDn);

  EXPECT_EQ(console_.BeepCount(), 8);
  EXPECT_EQ(MarkedEntry(), 2);
  EXPECT_EQ(exclusions_, before);
}

TEST_F(ExclusionPage, ReturnsPgUpPgDnAndEscKeepingAcceptedEdits) {
  for (int key : {kPgUp, kPgDn}) {
    Keys("edit\r");
    Key(key);
    EXPECT_EQ(Run(), key);
    EXPECT_EQ(exclusions_.Phrase(1), Padded("edit"));
  }
  Keys("\x1b");
  EXPECT_EQ(Run(), kEsc);
  EXPECT_EQ(console_.KeysLeft(), 0u);
}

TEST_F(ExclusionPage, HelpShowsItsPageAndComesBackToEntryOne) {
  exclusions_.Phrase(1) = Padded("FIRST");
  for (int i = 0; i < 6; ++i) Key(kDown);
  Key(kF1);
  Keys("\x1b");  // any key leaves the help page, Esc included, and is used up by it
  Key(kPgDn);
  EXPECT_EQ(Run(), kPgDn);

  const std::string& help = console_.ScreenAtKey(7);
  EXPECT_EQ(testing::RowOf(help, 10),
            "          Enter up to 12 words or phrases for exclusion checking on the");
  EXPECT_EQ(testing::RowOf(help, 9), "");

  EXPECT_EQ(console_.RowText(9), std::string(19, ' ') + "►   1. FIRST");
  EXPECT_EQ(console_.RowText(15), std::string(22, ' ') + " 7.");
  EXPECT_EQ(MarkedEntry(), 1);
  EXPECT_TRUE(CellsColored(9, 27, 32, 14, 0));
  EXPECT_NE(console_.RowText(23).find("{F1}Help"), std::string::npos);
  EXPECT_EQ(console_.RowColors(21), "7/1*80");  // nothing of the help footer is left
  EXPECT_EQ(console_.BeepCount(), 0);
}

}  // namespace
}  // namespace colsift
