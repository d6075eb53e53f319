#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"

namespace colsift::bench {

// Receives the generated report piece by piece.
using ReportWriter = std::function<void(std::string_view bytes)>;

struct ReportShape {
  uint64_t seed = 1;
  uint64_t size = 8u << 20;  // bytes, reached at the end of a whole line
  bool crlf = true;          // CR LF line ends, else LF
};

// Writes an accounts-receivable ledger of realistic shape: pages with a heading, run line,
// rules and column headings; customer heading lines; detail lines with dates, invoice numbers,
// descriptions, quantities and signed amounts with thousands separators; customer totals; page
// footers; a grand total at the end. The same seed always gives the same bytes.
void GenerateReport(const ReportShape& shape, const ReportWriter& write);

// The whole report in memory.
std::string GenerateReport(const ReportShape& shape);

// Writes one line of `size` bytes with no line end: a detail line repeated, as a report whose
// line ends were lost.
void GenerateOneLine(uint64_t size, const ReportWriter& write);

// `utf8` as a UTF-16LE report after its byte-order mark, by iconv.
std::string Utf16LeReport(std::string_view utf8);

// How a user would describe the ledger: nine exclusion phrases for the headings, rules, totals
// and footers; the customer heading as group row 1; six fields of mixed C and N.
ConversionSettings LedgerSettings();

}  // namespace colsift::bench
