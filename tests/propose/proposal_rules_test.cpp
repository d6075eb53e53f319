// The proposal for small reports built to show one rule each: what it proposes, and that the
// report converted with it gives the rows a reader writes down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propose/proposal.h"
#include "tests/propose/proposal_support.h"

namespace colsift::testing {
namespace {

// One report and the three texts its proposal must match exactly: two describe the settings, the
// third is what converting with them gives. Keeping them apart shows whether a failing case
// proposed the wrong thing or converted wrongly.
struct RuleCase {
  // Ends up as the last part of the test's name, so it must be unique among the cases and hold
  // only letters, digits and underscores.
  std::string name;
  std::string report;  // lines end with LF
  // One entry per field, as heading@start+length:type, with "-" for an empty heading. In the first
  // case DESCRIPTION@11+13:C starts at column 11, where HEX BOLT M6 starts, and is 13 long because
  // SPRING WASHER is the longest value. With the option "words" the starts count words instead: 1
  // to 4 for a line of four words.
  std::string fields;   // FieldsOf the proposal
  std::string options;  // OptionsOf the proposal
  // Can hold more values than there are fields: a group heading's value comes first in each row of
  // its group, as "RIVERSIDE SUPPLY" does before the three fields of its lines.
  std::string rows;     // the conversion, rows ended by LF
};

// Puts a CR before each LF without looking at what precedes it, so the text passed in must have
// bare LFs; a CR LF already there would become CR CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The table is built on the first call and kept, so it is complete whenever the instantiation at
// the end of the file asks for it.
const std::vector<RuleCase>& Cases() {
  // Column positions in the reports matter, so a blank more or less changes the expected fields.
  // In the case of the sign in the gap, the rule's second run of dashes covers columns 10 to 16
  // and the minus of 5.00- stands in column 17. AMOUNT@10+8 therefore reaches to 17, BALANCE
  // starts right behind it at 18, and the value is written as -5.00.
  static const std::vector<RuleCase> cases = {
      {"RepeatedPageHeadingsWithChangingPageNumbers",
       "ACME HARDWARE                 STOCK LIST                  PAGE   1\n"
       "PART      DESCRIPTION          BIN\n"
       "A100      HEX BOLT M6          B12\n"
       "A101      HEX NUT M6           B12\n"
       "A102      WASHER 6MM           B13\n"
       "\n"
       "ACME HARDWARE                 STOCK LIST                  PAGE   2\n"
       "PART      DESCRIPTION          BIN\n"
       "A103      SPRING WASHER        B14\n"
       "A104      WING NUT             C01\n"
       "A105      LOCK NUT             C02\n",
       "PART@1+4:C DESCRIPTION@11+13:C BIN@32+3:C", "",
       "\"A100\",\"HEX BOLT M6\",\"B12\"\n\"A101\",\"HEX NUT M6\",\"B12\"\n"
       "\"A102\",\"WASHER 6MM\",\"B13\"\n\"A103\",\"SPRING WASHER\",\"B14\"\n"
       "\"A104\",\"WING NUT\",\"C01\"\n\"A105\",\"LOCK NUT\",\"C02\"\n"},
      {"DashedRuleSplitsColumnsOneBlankApart",
       "ST CITY\n"
       "-- ----------\n"
       "NY NEW YORK\n"
       "CA LOS ANGELES\n"
       "TX AUSTIN\n",
       "ST@1+2:C CITY@4+11:C", "",
       "\"NY\",\"NEW YORK\"\n\"CA\",\"LOS ANGELES\"\n\"TX\",\"AUSTIN\"\n"},
      {"TotalLineIsExcluded",
       "CUSTOMER   INVOICE    AMOUNT\n"
       "SMITH      10001      120.00\n"
       "JONES      10002       75.50\n"
       "BROWN      10003       10.25\n"
       "           TOTAL      205.75\n",
       "CUSTOMER@1+5:C INVOICE@12+5:N AMOUNT@23+6:N", "",
       "\"SMITH\",10001,120.00\n\"JONES\",10002,75.50\n\"BROWN\",10003,10.25\n"},
      {"GroupHeadingBeforeEachRun",
       "Customer: RIVERSIDE SUPPLY\n"
       "  03-01-24  INV 1001     120.00\n"
       "  03-04-24  INV 1002      80.00\n"
       "Customer: HILLTOP FARMS\n"
       "  03-02-24  INV 1003      15.00\n"
       "  03-09-24  INV 1004     200.00\n",
       "-@3+8:C -@13+8:C -@26+6:N", "",
       "\"RIVERSIDE SUPPLY\",\"03-01-24\",\"INV 1001\",120.00\n"
       "\"RIVERSIDE SUPPLY\",\"03-04-24\",\"INV 1002\",80.00\n"
       "\"HILLTOP FARMS\",\"03-02-24\",\"INV 1003\",15.00\n"
       "\"HILLTOP FARMS\",\"03-09-24\",\"INV 1004\",200.00\n"},
      {"GroupHeadingPrintedAgainOnEachPageIsAGroup",
       "ACME      LEDGER      PAGE 1\n"
       "CUSTOMER: 0017  RIVERSIDE\n"
       "03-01  INV1  120.00\n"
       "03-02  INV2   80.00\n"
       "ACME      LEDGER      PAGE 2\n"
       "CUSTOMER: 0017  RIVERSIDE\n"
       "03-03  INV3   15.00\n"
       "CUSTOMER: 0023  HILLTOP\n"
       "03-04  INV4  200.00\n"
       "03-05  INV5   10.00\n",
       "-@1+5:C -@8+4:C -@14+6:N", "",
       "\"0017  RIVERSIDE\",\"03-01\",\"INV1\",120.00\n\"0017  RIVERSIDE\",\"03-02\",\"INV2\",80.00\n"
       "\"0017  RIVERSIDE\",\"03-03\",\"INV3\",15.00\n\"0023  HILLTOP\",\"03-04\",\"INV4\",200.00\n"
       "\"0023  HILLTOP\",\"03-05\",\"INV5\",10.00\n"},
      {"SignBehindANumberStandsInTheGapOfTheRule",
       "ITEM     AMOUNT  BALANCE\n"
       "-------- ------- -------\n"
       "A1         12.00   12.00\n"
       "A2          5.00-   7.00\n"
       "A3         10.00   17.00\n",
       "ITEM@1+8:C AMOUNT@10+8:N BALANCE@18+7:N", "signs",
       "\"A1\",12.00,12.00\n\"A2\",-5.00,7.00\n\"A3\",10.00,17.00\n"},
      {"NumberColumnWithSigns",
       "ACCOUNT   BALANCE\n"
       "1001       120.50\n"
       "1002        75.00-\n"
       "1003      (12.25)\n"
       "1004        10.00CR\n",
       "ACCOUNT@1+4:N BALANCE@11+9:N", "signs",
       "1001,120.50\n1002,-75.00\n1003,-12.25\n1004,-10.00\n"},
      {"CodeColumnWithLeadingZerosIsText",
       "CODE   ITEM      PRICE\n"
       "00123  BOLT       1.50\n"
       "00456  NUT        0.25\n"
       "01789  SCREW      0.10\n",
       "CODE@1+5:C ITEM@8+5:C PRICE@19+4:N", "",
       "\"00123\",\"BOLT\",1.50\n\"00456\",\"NUT\",0.25\n\"01789\",\"SCREW\",0.10\n"},
      {"WrappedHeadingNamesJoinBothLines",
       "          UNIT     QTY ON\n"
       "ITEM      PRICE    HAND\n"
       "--------  -------  ------\n"
       "BOLT         1.50      12\n"
       "NUT          0.25     300\n"
       "SCREW        0.10      45\n",
       "ITEM@1+8:C UNIT PRICE@11+7:N QTY ON HAND@20+6:N", "",
       "\"BOLT\",1.50,12\n\"NUT\",0.25,300\n\"SCREW\",0.10,45\n"},
      {"ColumnsThatMoveAreWords",
       "1: lo inet 127.0.0.1/8\n"
       "2: eth0 inet 192.0.2.1/24\n"
       "3: wlan0 inet 198.51.100.7/24\n"
       "4: docker0 inet 203.0.113.9/24\n",
       "-@1+1:C -@2+1:C -@3+1:C -@4+1:C", "words",
       "\"1:\",\"lo\",\"inet\",\"127.0.0.1/8\"\n\"2:\",\"eth0\",\"inet\",\"192.0.2.1/24\"\n"
       "\"3:\",\"wlan0\",\"inet\",\"198.51.100.7/24\"\n\"4:\",\"docker0\",\"inet\",\"203.0.113.9/24\"\n"},
  };
  return cases;
}

class ProposalRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ProposalRules, ProposesTheDescriptionAndConvertsTheRows) {
  const RuleCase& rule = GetParam();
  // The same bytes are proposed for and converted, so the positions proposed are those of the text
  // that is read.
  const std::string report = WithCrLf(rule.report);
  const propose::Proposal proposal = ProposeFor(report);
  // Stops the case here, since settings that were not found are not worth comparing; the refusal
  // is printed as the reason.
  ASSERT_TRUE(proposal.found) << proposal.refusal;
  // The checks from here on don't stop the case, so one run shows a wrong field list together with
  // the rows it leads to.
  EXPECT_EQ(FieldsOf(proposal.settings), rule.fields);
  EXPECT_EQ(OptionsOf(proposal.settings), rule.options);
  // The conversion ends its rows with CR LF, so the expected rows need the same change as the
  // report.
  EXPECT_EQ(ConvertWith(proposal.settings, report), WithCrLf(rule.rows));
  // The check of the proposal finds every data line written and nothing else.
  EXPECT_EQ(proposal.check.data_not_written, 0u);
  EXPECT_EQ(proposal.check.other_written, 0u);
}

// With the prefix left empty, a test is called
// ProposalRules.ProposesTheDescriptionAndConvertsTheRows/ followed by the case's name, which makes
// a single case easy to pick with a filter.
INSTANTIATE_TEST_SUITE_P(, ProposalRules, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace colsift::testing
