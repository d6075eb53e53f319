// Texts typed as patterns on the pages: with the patterns option a text that is no pattern is
// refused where it is typed, with what is wrong on row 23, and kept for correction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/run_pages.h"
#include "editors/pages.h"
#include "editors/pattern_check.h"
#include "page_test_support.h"

namespace colsift {
namespace {

using testing::PageTest;
using testing::RowOf;

class PatternEntry : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    settings_.options.patterns = true;
  }

  ConversionSettings settings_;
};

TEST_F(PatternEntry, APhraseThatIsNoPatternIsRefusedAndKeptOnItsEntry) {
  Keys("(DIR\rD(I)R\r");
  Keys("\x1b");
  ShowExclusions(console_, settings_);
  EXPECT_EQ(EditExclusions(console_, settings_), kEsc);
  // When the mended text is begun, the message stands on row 23 and the marker on entry 1.
  const std::string& refused = console_.ScreenAtKey(5);
  EXPECT_NE(RowOf(refused, 23).find("Not a pattern: {missing )}"), std::string::npos)
      << RowOf(refused, 23);
  EXPECT_NE(RowOf(refused, 9).find("\u25BA   1. (DIR"), std::string::npos) << RowOf(refused, 9);
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(settings_.exclusions.Phrase(1).substr(0, 5), "D(I)R");
  // The mended text moved the cursor on, and the legend is back.
  EXPECT_NE(console_.RowText(23).find("{F1}Help"), std::string::npos) << console_.RowText(23);
}

TEST_F(PatternEntry, WithoutTheOptionAnyTextIsAPhrase) {
  settings_.options.patterns = false;
  Keys("(DIR\r\x1b");
  ShowExclusions(console_, settings_);
  EXPECT_EQ(EditExclusions(console_, settings_), kEsc);
  EXPECT_EQ(console_.BeepCount(), 0);
  EXPECT_EQ(settings_.exclusions.Phrase(1).substr(0, 4), "(DIR");
}

TEST_F(PatternEntry, AGroupTextKeepsTheCaseOfItsEscapesAndIsChecked) {
  Keys("^advisor\\s+\\w\r");  // accepted: the cursor goes on to Start
  Keys("\x1b");
  DrawTable(console_, settings_, kGroupIdTable);
  EXPECT_EQ(EditTable(console_, settings_, kGroupIdTable), kEsc);
  EXPECT_EQ(settings_.GroupIdTable().Row(1).text.substr(0, 14), "^ADVISOR\\s+\\w");
  EXPECT_EQ(console_.BeepCount(), 0);

  Reset();
  Keys("dept[\r");
  Keys("\x1b");
  DrawTable(console_, settings_, kGroupIdTable);
  EXPECT_EQ(EditTable(console_, settings_, kGroupIdTable), kEsc);
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(settings_.GroupIdTable().Row(1).text.substr(0, 5), "DEPT[");
  EXPECT_NE(RowOf(console_.ScreenAtKey(6), 23).find("Not a pattern: {missing ]}"),
            std::string::npos);
}

}  // namespace
}  // namespace colsift
