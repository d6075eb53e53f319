// F6 in the preview: a description proposed from the report shown over it, taken with Enter,
// left with Esc, and asked about first when the description already has rows.
#include <gtest/gtest.h>

#include <string>

#include "../editors/page_test_support.h"
#include "editors/side_pages.h"
#include "preview/preview_page.h"
#include "report_files.h"
#include "screen/keys.h"

namespace colsift::testing {
namespace {

// A two-page listing: a page heading, column headings over a rule, signs, a total.
const char kLedger[] =
    "ACME SUPPLY                 OPEN ITEMS                 PAGE   1\r\n"
    "INVOICE   CUSTOMER          AMOUNT\r\n"
    "--------  ----------------  --------\r\n"
    "A-1001    RIVERSIDE          120.00\r\n"
    "A-1002    HILLTOP             75.50-\r\n"
    "A-1003    LAKESHORE          310.25\r\n"
    "\r\n"
    "ACME SUPPLY                 OPEN ITEMS                 PAGE   2\r\n"
    "INVOICE   CUSTOMER          AMOUNT\r\n"
    "--------  ----------------  --------\r\n"
    "A-1004    PINEWOOD            12.00-\r\n"
    "A-1005    RIVERSIDE           99.99\r\n"
    "          TOTAL              442.24\r\n";

class ProposalPreview : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    settings_.input_file_name = files_.WriteReport(kLedger);
  }
  void Show() { ShowPreview(console_, settings_, {kFieldTable, 1}, ReportFileName(settings_)); }
  static std::string Row(const std::string& screen, int row) {
    size_t at = 0;
    for (int r = 1; r < row; ++r) at = screen.find('\n', at) + 1;
    return screen.substr(at, screen.find('\n', at) - at);
  }
  ReportFiles files_;
  ConversionSettings settings_;
};

TEST_F(ProposalPreview, EnterTakesTheProposalShownOverTheReport) {
  Key(kF6);
  Keys("\r");
  Key(kF2);
  Show();
  const TableRow& amount = settings_.FieldTable().Row(3);
  EXPECT_EQ(amount.text, "AMOUNT");
  EXPECT_EQ(amount.start, 29);
  EXPECT_EQ(amount.length, 8);
  EXPECT_EQ(amount.type, kTypeNumeric);
  EXPECT_TRUE(settings_.options.signs);
  EXPECT_EQ(settings_.exclusions.Phrase(1).substr(0, 11), "ACME SUPPLY");
  EXPECT_NE(settings_.input_file_name.find("report.txt"), std::string::npos) << "names kept";
  // While it is shown: the field numbers in the ruler, the lines marked by the proposal, the
  // box of items, the legend of the choice.
  const std::string shown = console_.ScreenAtKey(1);
  // Fields 1, 2 and 3 start at columns 1, 11 and 29 (where the 3 of 30 stands anyway).
  EXPECT_EQ(Row(shown, 9).substr(0, 34), "    1...+...102...+...20....+...30");
  EXPECT_EQ(Row(shown, 10).rfind("X 1│ACME SUPPLY", 0), 0u) << Row(shown, 10);
  EXPECT_EQ(Row(shown, 13).rfind(" ► │A-1001", 0), 0u) << Row(shown, 13);
  EXPECT_NE(Row(shown, 14).find(" Proposed: "), std::string::npos) << Row(shown, 14);
  EXPECT_NE(Row(shown, 15).find("exclusion 1 \"ACME SUPPLY\": the line repeats once a page"),
            std::string::npos)
      << Row(shown, 15);
  EXPECT_EQ(Row(shown, 24), " {Enter}Take it {Esc}Leave it {↑↓}Items");
  // A data line's field columns are shaded as a marked field is.
  EXPECT_TRUE(CellsColored(console_.CellsAtKey(1), 13, 5, 8, C(0), C(3)));
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(ProposalPreview, EscLeavesTheDescriptionAsItWas) {
  const ConversionSettings before = settings_;
  Key(kF6);
  Keys("\x1B");
  Key(kF2);
  Show();
  EXPECT_EQ(settings_, before);
  EXPECT_EQ(Row(console_.ScreenAtKey(2), 24).substr(0, 10), " {F2}Back ");
}

TEST_F(ProposalPreview, ADescriptionWithRowsIsAskedAboutFirst) {
  settings_.exclusions.Phrase(1) = "KEEP ME";
  const ConversionSettings before = settings_;
  Key(kF6);
  Keys("N");  // keeps the description, and no proposal is made
  Key(kF6);
  Keys("Y");
  Keys("\r");
  Key(kF2);
  Show();
  EXPECT_NE(Row(console_.ScreenAtKey(1), 21).find("The description has rows"), std::string::npos);
  EXPECT_EQ(Row(console_.ScreenAtKey(2), 24).substr(0, 10), " {F2}Back ") << "N: no proposal";
  EXPECT_NE(settings_, before);
  EXPECT_EQ(settings_.exclusions.Phrase(1).substr(0, 11), "ACME SUPPLY");
}

TEST_F(ProposalPreview, AReportWithNoDataShapeProposesNothing) {
  settings_.input_file_name = files_.WriteReport("\r\n  \r\n", "blank.txt");
  const ConversionSettings before = settings_;
  Key(kF6);
  Keys(" ");  // the message waits for a key
  Key(kF2);
  Show();
  EXPECT_EQ(settings_, before);
  EXPECT_NE(Row(console_.ScreenAtKey(1), 21).find("Nothing proposed"), std::string::npos);
  EXPECT_EQ(console_.BeepCount(), 1);
}

}  // namespace
}  // namespace colsift::testing
