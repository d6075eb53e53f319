// The unattended proposal run by the built program with no terminal: the new parameter file it
// writes and converts with, what it prints, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/propose_run.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {
namespace {

namespace fs = std::filesystem;

using Outcome = ProgramOutcome;

// Size of the parameter file that a proposal writes. The fixed offsets read below, 1504 to 1590,
// all lie in its last 96 bytes.
constexpr size_t kRecordSize = 1600;

// A two-page listing with a page heading, column headings, a rule, signs and a total.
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

// The five data lines of kLedger and nothing else: headings, rules, the blank line and the total
// are gone. Names are quoted and amounts are not, and a trailing sign moves to the front, so
// 75.50- becomes -75.50.
const char kLedgerRows[] =
    "\"A-1001\",\"RIVERSIDE\",120.00\r\n"
    "\"A-1002\",\"HILLTOP\",-75.50\r\n"
    "\"A-1003\",\"LAKESHORE\",310.25\r\n"
    "\"A-1004\",\"PINEWOOD\",-12.00\r\n"
    "\"A-1005\",\"RIVERSIDE\",99.99\r\n";

class ProposeRunTest : public ::testing::Test {
 protected:
  // File names in the arguments are relative to dir_, where the tests put the reports and look for
  // the results.
  Outcome Run(const std::vector<std::string>& arguments) { return RunProgram(dir_, arguments); }

  std::string Record() { return ReadFileBytes((dir_ / "NEW.PAR").string()); }

  TempDirectory temp_;
  // Must stay declared after temp_: members are initialised in declaration order, and this one
  // reads its path from temp_.
  const fs::path dir_ = temp_.path();
};

TEST_F(ProposeRunTest, WritesTheProposalAndConvertsWithItAlone) {
  WriteFileBytes((dir_ / "ledger.txt").string(), kLedger);
  const Outcome proposed = Run({"--propose", "--input=ledger.txt", "--params=NEW.PAR"});
  ASSERT_EQ(proposed.status, 0) << proposed.err;
  EXPECT_EQ(proposed.err, "");
  const std::string record = Record();
  // Asserted rather than expected, because substr throws if its start lies past the end and the
  // byte checks below index the string directly.
  ASSERT_EQ(record.size(), kRecordSize);
  EXPECT_EQ(record.substr(1504, 10), "ledger.txt");
  EXPECT_EQ(record.substr(1544, 10), "ledger.csv");
  EXPECT_EQ(record[1589], 'Y') << "--signs in its record byte";
  // The printout: the listing, then a line an item with its reason and confidence.
  EXPECT_NE(proposed.out.find("Parameter File For NEW.PAR"), std::string::npos);
  // The column range follows the rule of dashes: 8 + 2 + 16 + 2 characters come before the last
  // group, which fills 29 to 36. The sign of 75.50- stands in column 36. The two signed values are
  // A-1002 and A-1004.
  EXPECT_NE(proposed.out.find("field 3 AMOUNT: columns 29-36, N, signs: 2 of 5 values end in -"),
            std::string::npos)
      << proposed.out;
  EXPECT_NE(proposed.out.find("exclusion 1 \"ACME SUPPLY\": the line repeats once a page, 2 pages"),
            std::string::npos);
  EXPECT_NE(proposed.out.find("exclusion 4 \"TOTAL\": a total line"), std::string::npos);
  EXPECT_NE(proposed.out.find("option --signs: 2 of 5 numbers"), std::string::npos);
  EXPECT_NE(proposed.out.find("(confidence "), std::string::npos);
  // The counts add up to the 13 lines: 1 blank, 7 excluded (three heading lines on each of two
  // pages, plus the total) and 5 written.
  EXPECT_NE(proposed.out.find("check on the whole report: 13 lines read, 1 blank, 7 excluded, "
                              "0 group lines, 5 written"),
            std::string::npos)
      << proposed.out;

  // Neither --input nor --output is given, so both names have to come from the record just
  // written.
  const Outcome converted = Run({"--params=NEW.PAR"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(ReadFileBytes((dir_ / "ledger.csv").string()), kLedgerRows);

  // The printout ends with what --check says of the proposed description, suspect values
  // and their hints included.
  const Outcome checked = Run({"--check", "--params=NEW.PAR"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  const std::string heading = "check of the proposal on the whole report:\n";
  const size_t at = proposed.out.find(heading);
  // Without a match, at would be npos, and adding the heading's length would wrap round to a
  // small, misleading offset.
  ASSERT_NE(at, std::string::npos) << proposed.out;
  // Compares through to the end of the output, so anything printed after the check would fail
  // here.
  EXPECT_EQ(proposed.out.substr(at + heading.size()), checked.out);
}

TEST_F(ProposeRunTest, EncodingIsStoredAsTheCodePage) {
  WriteFileBytes((dir_ / "ledger.txt").string(), kLedger);
  const Outcome proposed =
      Run({"--propose", "--encoding=cp437", "--input=ledger.txt", "--params=NEW.PAR"});
  ASSERT_EQ(proposed.status, 0) << proposed.err;
  EXPECT_EQ(Record()[1590], 'D');
  EXPECT_NE(proposed.out.find("code page cp437: given by --encoding"), std::string::npos);
}

TEST_F(ProposeRunTest, UtfEightReportIsProposedAsUnicode) {
  std::string report;
  for (const char* name : {"Müller", "Łukasz", "Åsa", "Zoë"}) {
    report += std::string(name) + "      " + "12.50\r\n";
  }
  WriteFileBytes((dir_ / "names.txt").string(), report);
  const Outcome proposed = Run({"--propose", "--input=names.txt", "--params=NEW.PAR"});
  ASSERT_EQ(proposed.status, 0) << proposed.err;
  // No --encoding is given, so this byte depends on the report's own bytes.
  EXPECT_EQ(Record()[1590], 'U');
}

TEST_F(ProposeRunTest, ExistingParameterFileIsRefusedAndKept) {
  WriteFileBytes((dir_ / "ledger.txt").string(), kLedger);
  // The second name differs only in case, so a file that matches NEW.PAR when case is ignored must
  // also block the proposal.
  for (const std::string existing : {"NEW.PAR", "new.par"}) {
    SCOPED_TRACE(existing);
    WriteFileBytes((dir_ / existing).string(), "mine");
    const Outcome outcome = Run({"--propose", "--input=ledger.txt", "--params=NEW.PAR"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("NEW.PAR"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadFileBytes((dir_ / existing).string()), "mine");
    // Leaves new.par alone in the second round; a NEW.PAR left from the first would cause the
    // refusal by itself.
    fs::remove(dir_ / existing);
  }
}

TEST_F(ProposeRunTest, ReportWithNoDataShapeIsRefusedAndNothingWritten) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string says;
  };
  std::string binary;
  // As 131 is odd, the product runs through all 256 byte values before repeating (0, 131, 6, 137,
  // ...), so 2048 bytes hold each value eight times, zero included.
  for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 131) & 0xFF);
  const Case cases[] = {
      {"empty.txt", "", "the report is empty"},
      {"blank.txt", "\r\n   \r\n", "no data shape found"},
      {"data.bin", binary, "binary data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes((dir_ / c.name).string(), c.bytes);
    const Outcome outcome = Run({"--propose", "--input=" + c.name, "--params=NEW.PAR"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    // Also keeps the cases independent: a file left by one would make the next fail for a
    // different reason.
    EXPECT_FALSE(fs::exists(dir_ / "NEW.PAR"));
  }
}

TEST_F(ProposeRunTest, MissingReportFailsAsAnInputThatCantBeFound) {
  const Outcome outcome = Run({"--propose", "--input=nope.txt", "--params=NEW.PAR"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("nope.txt"), std::string::npos) << outcome.err;
  EXPECT_FALSE(fs::exists(dir_ / "NEW.PAR"));
}

TEST_F(ProposeRunTest, NeedsAReportByNameAndAParameterFile) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--propose", "--params=NEW.PAR"},
                                             {"--propose", "--input=ledger.txt"},
                                             {"--propose", "--input=-", "--params=NEW.PAR"}}) {
    // ledger.txt is never created in this test, yet the status is 2 and not the 1 that a missing
    // report gives: the arguments are refused first.
    EXPECT_EQ(Run(arguments).status, 2) << arguments.back();
  }
}

TEST(ProposedNames, InputAsGivenWithinFortyBytesOutputWithCsv) {
  // 49 bytes long, 39 of them directories, so it exceeds the forty-byte limit and only the file
  // name is kept.
  const std::string deep = "reports/2024/quarterly/northern-region/ledger.txt";
  EXPECT_EQ(ProposedInputName("ledger.txt"), "ledger.txt");
  EXPECT_EQ(ProposedInputName("../in/ledger.txt"), "../in/ledger.txt");
  EXPECT_EQ(ProposedInputName(deep), "ledger.txt");
  EXPECT_EQ(ProposedOutputName("ledger.txt"), "ledger.csv");
  EXPECT_EQ(ProposedOutputName("../in/LEDGER"), "../in/LEDGER.csv");
  // The dot belongs to a directory, so it doesn't start an extension and .csv is appended to the
  // whole name.
  EXPECT_EQ(ProposedOutputName("v1.2/report"), "v1.2/report.csv");
  // A leading dot doesn't start an extension either; otherwise the result would be just .csv.
  EXPECT_EQ(ProposedOutputName(".report"), ".report.csv");
}

}  // namespace
}  // namespace colsift::testing
