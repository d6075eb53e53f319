/*
 * Checks which step number is in force after a page fails and after it returns. FailingConsole
 * raises a device error at a chosen cell or on a beep, and an empty key script stops a page where
 * it waits for a key, so a test can break off inside a chosen routine and read CurrentStep. The
 * step is state shared by caller and pages: the tests set 60 as the caller's step, expect the
 * routine's own number after a failure, and expect 60 again after a normal return.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editors/pages.h"
#include "editors/table_editor.h"
#include "page_test_support.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift {
namespace {

using testing::PageTest;

// A console whose write fails when it starts at one chosen cell, and whose beep can fail too.
class FailingConsole : public VirtualConsole {
 public:
  // The cell is compared with the cursor when a write begins, so text that merely runs across the
  // cell doesn't fail. Screen rows count from 1, so row 0 matches no write.
  void FailWritesAt(int row, int column) {
    fail_row_ = row;
    fail_column_ = column;
  }
  void FailBeeps() { fail_beeps_ = true; }
  void WriteText(std::string_view text) override {
    if (CursorRow() == fail_row_ && CursorColumn() == fail_column_) {
      throw RunError(err::kDeviceIoError);
    }
    VirtualConsole::WriteText(text);
  }
  void WriteLine(std::string_view text) override {
    if (CursorRow() == fail_row_ && CursorColumn() == fail_column_) {
      throw RunError(err::kDeviceIoError);
    }
    VirtualConsole::WriteLine(text);
  }
  // Throws before the base class counts the beep.
  void Beep() override {
    if (fail_beeps_) throw RunError(err::kDeviceIoError);
    VirtualConsole::Beep();
  }

 private:
  int fail_row_ = 0;
  int fail_column_ = 0;
  bool fail_beeps_ = false;
};

// One way to break off a page, with the step that has to be left behind.
struct StepCase {
  const char* name;
  int fail_row;  // 0: the write doesn't fail; the key script runs out instead
  int fail_column;
  std::function<void(FailingConsole&, ConversionSettings&)> run;
  int step;
};

class StepNumbers : public PageTest {};

TEST_F(StepNumbers, FailureInsideAPageLeavesThatRoutinesStepInForce) {
  const StepCase cases[] = {
      {"sample listing", 9, 1, [](FailingConsole& c, ConversionSettings&) { ShowSample(c, true); },
       1000},
      {"sample box", 10, 45, [](FailingConsole& c, ConversionSettings&) { ShowSample(c, true); },
       2000},
      {"sample caption", 11, 48,
       [](FailingConsole& c, ConversionSettings&) { ShowSample(c, true); }, 2000},
      {"exclusion rows", 9, 23,
       [](FailingConsole& c, ConversionSettings& s) { ShowExclusions(c, s); }, 3000},
      {"exclusion editor", 9, 20,
       [](FailingConsole& c, ConversionSettings& s) { EditExclusions(c, s); }, 4000},
      {"exclusion keys", 0, 0,
       [](FailingConsole& c, ConversionSettings& s) { EditExclusions(c, s); }, 4000},
      {"table heading", 9, 19,
       [](FailingConsole& c, ConversionSettings& s) { DrawTable(c, s, kGroupIdTable); }, 5000},
      {"table keys", 0, 0,
       [](FailingConsole& c, ConversionSettings& s) { EditTable(c, s, kFieldTable); }, 6000},
      {"table legend", 22, 6,
       [](FailingConsole& c, ConversionSettings& s) { EditTable(c, s, kFieldTable); }, 6500},
      {"table cell", 10, 7,
       [](FailingConsole& c, ConversionSettings& s) { EditTable(c, s, kFieldTable); }, 9000},
      {"exclusion help", 10, 1,
       [](FailingConsole& c, ConversionSettings&) { ShowExclusionHelp(c); }, 10000},
      {"field help", 10, 1, [](FailingConsole& c, ConversionSettings&) { ShowFieldHelp(c); },
       11000},
      {"group help", 10, 1, [](FailingConsole& c, ConversionSettings&) { ShowGroupHelp(c); },
       12000},
      {"help footer", 21, 70, [](FailingConsole& c, ConversionSettings&) { ShowGroupHelp(c); },
       13000},
      {"help key", 0, 0, [](FailingConsole& c, ConversionSettings&) { ShowFieldHelp(c); }, 13000},
  };
  // Console and settings are new for each case, so neither a fail position nor an edit carries
  // over. The step is shared, so it is set back to 60 each time; no case expects 60, which shows
  // that the page set its own number.
  for (const StepCase& c : cases) {
    FailingConsole console;
    ConversionSettings settings;
    console.FailWritesAt(c.fail_row, c.fail_column);
    SetStep(60);
    try {
      c.run(console, settings);
      // Reached when the page returns normally, for example because no write began at the chosen
      // cell any more after a layout change.
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const RunError& error) {
      // A device error belongs to the cases with a chosen cell, a used-up script to those with row
      // 0. Checking this keeps a case from passing through the wrong kind of failure.
      EXPECT_NE(c.fail_row, 0) << c.name;
      EXPECT_EQ(error.ErrorNumber(), err::kDeviceIoError) << c.name;
    } catch (const ScriptExhausted&) {
      EXPECT_EQ(c.fail_row, 0) << c.name;
    }
    EXPECT_EQ(CurrentStep(), c.step) << c.name;
  }
}

TEST_F(StepNumbers, RefusedInsertFailsUnderTheInsertStep) {
  FailingConsole console;
  ConversionSettings settings;
  // Text in the last row makes the insert refused, and the refusal beeps. With a blank row 20 the
  // insert would go through without a beep, and nothing would fail here.
  settings.FieldTable().Row(20).text = "FULL";
  console.FailBeeps();
  console.QueueKey(ExtendedKey(kIns));
  SetStep(60);
  EXPECT_THROW(EditTable(console, settings, kFieldTable), RunError);
  EXPECT_EQ(CurrentStep(), 8000);
}

TEST_F(StepNumbers, CallersStepIsBackAfterEachPageReturns) {
  ConversionSettings settings;
  SetStep(60);
  ShowTitle(console_);
  EXPECT_EQ(CurrentStep(), 60);
  ShowSample(console_, true);
  EXPECT_EQ(CurrentStep(), 60);
  DrawTable(console_, settings, kFieldTable);
  EXPECT_EQ(CurrentStep(), 60);
  // Insert, delete and the help page are all visited before PgDn ends the edit, so their steps
  // must have been undone too. The second F1 is the key that leaves the help page.
  Keys({kIns, kDel, kF1, kF1, kPgDn});
  EXPECT_EQ(EditTable(console_, settings, kFieldTable), kPgDn);
  EXPECT_EQ(CurrentStep(), 60);
  ShowExclusions(console_, settings);
  Keys({kF1, kF1, kPgUp});
  EXPECT_EQ(EditExclusions(console_, settings), kPgUp);
  EXPECT_EQ(CurrentStep(), 60);
}

}  // namespace
}  // namespace colsift
