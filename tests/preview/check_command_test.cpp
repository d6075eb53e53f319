/*
 * Runs the built program with --check in a test's own directory and compares the report on its
 * standard output with exact text. Each test first writes an input report and, where one is
 * needed, a parameter file, either copied from the examples or saved from settings built here. The
 * program is a separate process, so the files, the command line, the output and the exit status
 * are all that pass between it and the test. Spacing in the expected strings is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "../convert/settings_builder.h"
#include "report_files.h"
#include "settings/parameter_file.h"

namespace colsift::testing {
namespace {

// Binary mode keeps carriage returns as they are in the file. A file that cannot be opened gives
// an empty string and no error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The built program, run in `dir` with stdin closed; returns its standard output.
std::string RunProgram(const std::string& dir, const std::string& arguments, int& status) {
  // The cd comes first so that relative file names on the command line and in the parameter file
  // are found in the test's directory. Standard error is thrown away, so a run that only complains
  // there returns an empty string.
  const std::string command = "cd '" + dir + "' && '" COLSIFT_BINARY "' " + arguments +
                              " </dev/null 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // Output is read to its end before pclose, which waits for the program; closing early could stop
  // a program that is still writing.
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  // This is a wait status and not an exit code. A clean exit is 0 in both forms, but any other
  // code has to be taken out with WEXITSTATUS.
  status = ::pclose(pipe);
  return out;
}

class CheckCommand : public ReportFileTest {};

TEST_F(CheckCommand, PrintsTheCheckAndLeavesTheOutputFileAlone) {
  WriteReport(Slurp(COLSIFT_SOURCE_DIR "/examples/DIRLIST.PAR"), "DIRLIST.PAR");
  WriteReport(DirectoryListing(), "DIRLIST.TXT");
  // The output file exists beforehand with known text, so the last check would notice a run that
  // replaced or emptied it.
  const std::string output = WriteReport("earlier output\r\n", "DIRLIST.CSV");
  int status = -1;
  const std::string out = RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("        Lines read                          11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("        Written                              3\n"), std::string::npos);
  EXPECT_NE(out.find("     Suspect Lines: 0\n"), std::string::npos);
  EXPECT_EQ(Slurp(output), "earlier output\r\n");
}

// The code page the run reads in heads the counts, and only when there is one; an unknown
// name is a usage error.
TEST_F(CheckCommand, NamesTheCodePageOfTheRun) {
  WriteReport(Slurp(COLSIFT_SOURCE_DIR "/examples/DIRLIST.PAR"), "DIRLIST.PAR");
  WriteReport(DirectoryListing(), "DIRLIST.TXT");
  int status = -1;
  std::string out = RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check --encoding=cp437", status);
  EXPECT_EQ(status, 0);
  // The blank line before and "Lines read" after pin the code page to the first place among the
  // counts.
  EXPECT_NE(out.find(" \n        Code page                 CP437 (DOS)\n        Lines read"),
            std::string::npos)
      << out;
  out = RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check --encoding=bytes", status);
  EXPECT_EQ(out.find("Code page"), std::string::npos) << out;
  // The refusal leaves nothing on standard output, and the exit code 2 tells a usage error from a
  // check that ran.
  EXPECT_EQ(RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check --encoding=koi8", status), "");
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A ledger printed with decimal commas, described with a decimal point: the conversion would
// write 1.234,56 as 1.23456 and 90,00 as 9000. The check names each such amount, and none once
// the field's format reads a decimal comma.
TEST_F(CheckCommand, NamesDecimalCommasUntilTheFieldReadsThem) {
  WriteReport(
      "Account 4711 Office supplies\r\n"
      "  03.02.2024  Paper          1.234,56\r\n"
      "  04.02.2024  Toner             90,00\r\n"
      "  05.02.2024  Pens               7,5\r\n"
      "  06.02.2024  Desk           1,234\r\n",
      "LEDGER.TXT");
  // Columns count from 1. The account number takes 9 to 12 of the heading line, and a detail line
  // has its date in 3 to 12, its text in 15 to 26 and its amount in 27 to 37, which makes the
  // amount field 3 in the messages.
  ConversionSettings settings = Settings()
                                    .Group("Account", 9, 4, kTypeCharacter)
                                    .Field(3, 10, kTypeCharacter)
                                    .Field(15, 12, kTypeCharacter)
                                    .Field(27, 11, kTypeNumeric);
  // The input and output names are bare because the program looks them up after its cd. The
  // parameter file has a full path because the test process itself saves it, from another working
  // directory.
  settings.input_file_name = "LEDGER.TXT";
  settings.output_file_name = "LEDGER.CSV";
  settings.parameter_file_name = files_.PathOf("LEDGER.PAR");
  SaveParameterFile(settings);
  int status = -1;
  std::string out = RunProgram(files_.PathOf(""), "/P=LEDGER.PAR --check", status);
  EXPECT_EQ(status, 0);
  const std::string hint = "                         try: a decimal comma in this field's format (F5)\n";
  EXPECT_NE(out.find("     Suspect Lines: 3\n \n"
                     "        Line        2: field 3 (N) holds a decimal comma: 1.234,56\n" + hint +
                     "        Line        3: field 3 (N) holds a decimal comma: 90,00\n" + hint +
                     "        Line        4: field 3 (N) holds a decimal comma: 7,5\n" + hint),
            std::string::npos)
      << out;
  // Saving again under the same name replaces the description, so the second run differs from the
  // first in this one setting.
  settings.FieldTable().Row(3).format.decimal = DecimalMark::kComma;
  SaveParameterFile(settings);
  out = RunProgram(files_.PathOf(""), "/P=LEDGER.PAR --check", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("     Suspect Lines: 0\n"), std::string::npos) << out;
}

// A real listing of two lines a customer, across a page break: the check counts the records,
// names the one record whose second line is missing (a cash customer with no address) with
// its line, and says so for each field of the second line.
TEST_F(CheckCommand, CountsRecordsAndListsTheSuspectOneWithItsLines) {
  WriteReport(Slurp(COLSIFT_SOURCE_DIR "/tests/corpus/written/customer-addresses.txt"),
              "CUSTOMER.TXT");
  // Page headings, rules and the closing lines are excluded because, with the continuation rule
  // set below, a line without the start text would be taken into the record above it.
  ConversionSettings settings = Settings()
                                    .Exclude("CUSTOMER NAME")
                                    .Exclude("STREET ADDRESS")
                                    .Exclude("AS OF")
                                    .Exclude("-----")
                                    .Exclude("CUSTOMERS LISTED")
                                    .Exclude("END OF LISTING")
                                    .With(&ConversionOptions::quote_doubling)
                                    .Field(1, 5, kTypeCharacter)
                                    .Field(8, 33, kTypeCharacter)
                                    .Field(8, 33, kTypeCharacter);
  // Fields 2 and 3 cover the same columns, 8 to 40. The record line tells them apart: the name
  // comes from the first line of a record and the address from the second.
  settings.FieldTable().Row(3).format.record_line = 2;
  settings.records.start_text = "00";  // the customer numbers: 10017, 10022, ...
  settings.records.continuation = ContinuationRule::kNotStart;
  settings.input_file_name = "CUSTOMER.TXT";
  settings.output_file_name = "CUSTOMER.CSV";
  settings.parameter_file_name = files_.PathOf("CUSTOMER.PAR");
  SaveParameterFile(settings);
  int status = -1;
  const std::string out = RunProgram(files_.PathOf(""), "/P=CUSTOMER.PAR --check", status);
  EXPECT_EQ(status, 0);
  // Eight records of two lines would make 16. One customer has no address line, so 7 x 2 + 1 gives
  // the 15 expected below.
  EXPECT_NE(out.find("        Written                              8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("        Lines in records                    15\n"), std::string::npos) << out;
  EXPECT_NE(out.find("     Suspect Records: 1\n \n"
                     "        Record      7: field 3 (C) takes line 2 of a record of 1 line: "
                     "written empty\n"
                     "                         try: another record line in this field's format "
                     "(F5)\n"
                     "                       line 26: 10070  WALK-IN CASH CUSTOMER"),
            std::string::npos)
      << out;
}

// Without /P= there is nothing to check against, so the run ends as a usage error with no report.
TEST_F(CheckCommand, NeedsAParameterFile) {
  int status = -1;
  EXPECT_EQ(RunProgram(files_.PathOf(""), "--check", status), "");
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace colsift::testing
