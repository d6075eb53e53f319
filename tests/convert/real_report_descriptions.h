#pragma once

// Descriptions of the real reports in tests/corpus as a user writes them, with the options
// each report needs, for the engine's tests and the program's. Each report's expected rows are
// the CSV file of the same name in tests/corpus/expected.
#include <string>
#include <vector>

#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {

struct RealReport {
  std::string name;    // the report in tests/corpus, and its expected .csv in expected/
  std::string report;  // path under tests/corpus
  Settings description;
  std::string expected = name;  // the .csv in expected/, when another description shares it
};

// `man 7 ascii`: only the table's lines hold a vertical bar, and each holds two characters;
// the quote character needs quote doubling. The rest of the page has none.
inline Settings ManualPageAsciiTable() {
  return Settings()
      .With(&ConversionOptions::patterns)
      .With(&ConversionOptions::quote_doubling)
      .Exclude("!│")
      .Exclude("Oct\\s+Dec")
      .Field(8, 3, C, "OCT")
      .Field(14, 3, N, "DEC")
      .Field(20, 2, C, "HEX")
      .Field(26, 25, C, "CHAR")
      // The bar takes three bytes and one column: the right half's columns are two bytes on.
      .Field(56, 3, C, "OCT")
      .Field(62, 3, N, "DEC")
      .Field(68, 2, C, "HEX")
      .Field(74, 10, C, "CHAR");
}

// The same table read as UTF-8: the columns are those one sees, the bar one of them. With
// `expand_tabs`, for the page as col -b writes it, with tabs at stops of display columns.
inline Settings ManualPageAsciiTableInUtf8(bool expand_tabs = false) {
  ConversionOptions options;
  options.code_page = CodePage::kUnicode;
  options.patterns = true;
  options.quote_doubling = true;
  options.expand_tabs = expand_tabs;
  return Settings()
      .WithOptions(options)
      .Exclude("!│")
      .Exclude("Oct\\s+Dec")
      .Field(8, 3, C, "OCT")
      .Field(14, 3, N, "DEC")
      .Field(20, 2, C, "HEX")
      .Field(26, 25, C, "CHAR")
      .Field(54, 3, C, "OCT")
      .Field(60, 3, N, "DEC")
      .Field(66, 2, C, "HEX")
      .Field(72, 10, C, "CHAR");
}

// /etc/services: a comment line starts with #, but a data line may end with a # comment.
// Columns stand at tab stops. Aliases and the comment share the rest of the line.
inline Settings ServicesFile() {
  return Settings()
      .With(&ConversionOptions::patterns)
      .With(&ConversionOptions::expand_tabs)
      .Exclude("^#")
      .Field(1, 16, C, "NAME")
      .Field(17, 16, N, "PORT")
      .Field(17, 16, C, "SERVICE")
      .Field(33, 80, C, "NOTES");
}

// ps aux: a wide value pushes the columns after it to the right, so fields are words; the
// command is the rest of the line.
inline Settings ProcessList() {
  return Settings()
      .With(&ConversionOptions::patterns)
      .With(&ConversionOptions::words)
      .Exclude("^USER\\s+PID\\s")
      .Field(1, 1, C, "USER")
      .Field(2, 1, N, "PID")
      .Field(3, 1, N, "CPU")
      .Field(4, 1, N, "MEM")
      .Field(5, 1, N, "VSZ")
      .Field(6, 1, N, "RSS")
      .Field(7, 1, C, "TTY")
      .Field(8, 1, C, "STAT")
      .Field(9, 1, C, "START")
      .Field(10, 1, C, "TIME")
      .Field(11, 99, C, "COMMAND");
}

// ip -o addr: one line an address, the address after a name of any width.
inline Settings AddressList() {
  return Settings()
      .With(&ConversionOptions::words)
      .Field(1, 1, N, "INDEX")
      .Field(2, 1, C, "INTERFACE")
      .Field(3, 1, C, "FAMILY")
      .Field(4, 1, C, "ADDRESS");
}

// A control-break listing: the advisor's name stands on the first student's line only, and
// the lines below repeat values by ditto marks or blanks; "-" is a missing number.
inline Settings StudentsByAdvisor() {
  return Settings()
      .With(&ConversionOptions::patterns)
      .With(&ConversionOptions::group_data)
      .With(&ConversionOptions::fill_down)
      .With(&ConversionOptions::empty_numbers)
      .With(&ConversionOptions::quote_doubling)
      .Exclude("GRADUATE STUDENTS BY ADVISOR")
      .Exclude("^ADVISOR\\s")
      .Exclude("^-{5}")
      .Exclude("END OF")
      .Group("^\\S", 1, 19, C)
      .Field(22, 22, C, "STUDENT")
      .Field(46, 7, C, "PROGRAM")
      .Field(55, 4, N, "YEAR")
      .Field(61, 7, N, "CREDITS")
      .Field(70, 10, C, "STATUS");
}

inline std::vector<RealReport> RealReports() {
  return {
      {"man-7-ascii", "captured/man-7-ascii.txt", ManualPageAsciiTable()},
      {"man-7-ascii-utf8", "captured/man-7-ascii.txt", ManualPageAsciiTableInUtf8(),
       "man-7-ascii"},
      {"man-7-ascii-tabs", "captured/man-7-ascii-tabs.txt", ManualPageAsciiTableInUtf8(true),
       "man-7-ascii"},
      {"etc-services", "captured/etc-services.txt", ServicesFile()},
      {"ps-aux", "captured/ps-aux.txt", ProcessList()},
      {"ip-o-addr", "captured/ip-o-addr.txt", AddressList()},
      {"students-by-advisor", "written/students-by-advisor.txt", StudentsByAdvisor()},
  };
}

// The conversion of a report as tests/corpus/expected holds it: the rows a reader writes
// down, one a line, each ending in CR LF as the program writes it.
inline std::string ExpectedOutput(const std::string& name) {
  const std::string rows =
      ReadFileBytes(std::string(COLSIFT_CORPUS_DIR) + "/expected/" + name + ".csv");
  std::string output;
  for (char c : rows) {
    if (c == '\n') output += '\r';
    output += c;
  }
  return output;
}

}  // namespace colsift::testing
