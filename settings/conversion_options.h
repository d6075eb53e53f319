#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/code_page.h"

namespace colsift {

// Switches that adapt the conversion to databases and to reports as they come from real
// systems. Every switch is off by default, and with all of them off the conversion is the
// plain one, so descriptions saved without options convert as they always did.
struct ConversionOptions {
  bool quote_doubling = false;    // a double quote inside a "C" value is written twice
  bool header_line = false;       // the output starts with a line naming its columns
  bool group_levels = false;      // a group row's trigger empties the values of the rows below
  bool strip_form_feeds = false;  // form feeds at the start of a line are dropped
  bool expand_tabs = false;       // tabs become spaces up to the next stop of every 8 columns
  bool signs = false;             // 12-, 12CR and (12) become -12 in "N" values
  bool patterns = false;          // phrases and triggers are regular expressions
  bool group_data = false;        // a line that triggers a group row is also a data line
  bool fill_down = false;         // a blank or ditto field takes the previous line's value
  bool empty_numbers = false;     // an "N" value with no digit is written as nothing
  bool words = false;             // Start and Length count words instead of columns
  // The report's text encoding; kBytes converts the bytes as they are, any other decodes the
  // report and writes UTF-8. Not one of the switches of kOptionList: it has a byte of its own.
  CodePage code_page = CodePage::kBytes;

  bool Any() const {
    return quote_doubling || header_line || group_levels || strip_form_feeds || expand_tabs ||
           signs || patterns || group_data || fill_down || empty_numbers || words ||
           code_page != CodePage::kBytes;
  }
  // True when a line's output depends on more than its own fields: its trigger, the line above.
  bool DecidesOverWholeLines() const { return group_data || fill_down || words; }
  // True when the line the tests and cuts see differs from the line as read.
  bool TransformsLines() const { return strip_form_feeds || expand_tabs; }

  bool operator==(const ConversionOptions&) const = default;
};

// One option as the record, the listing, the dialog and the command line name it, in the
// order the dialog and the listing show them.
struct OptionInfo {
  bool ConversionOptions::*flag;
  std::string_view title;        // one line of the dialog and of the listing
  std::string_view long_option;  // the command-line switch, without its leading "--"
  size_t record_byte;            // its byte in the parameter record: "Y" when on
};

inline constexpr int kOptionCount = 11;

inline constexpr std::array<OptionInfo, kOptionCount> kOptionList = {{
    {&ConversionOptions::quote_doubling, "Double quotes inside text values (RFC 4180)", "rfc4180",
     1584},
    {&ConversionOptions::header_line, "Header line with the column names", "header", 1585},
    {&ConversionOptions::group_levels, "Group levels: a group id clears the ones below",
     "group-levels", 1586},
    {&ConversionOptions::strip_form_feeds, "Drop form feeds at the start of lines",
     "strip-formfeed", 1587},
    {&ConversionOptions::expand_tabs, "Expand tabs to stops of 8 columns", "expand-tabs", 1588},
    {&ConversionOptions::signs, "Trailing minus, CR and (..) make negative numbers", "signs",
     1589},
    // Byte 1590 holds the report's code page.
    {&ConversionOptions::patterns, "Phrases and id texts are patterns (! keeps only)",
     "patterns", 1591},
    {&ConversionOptions::group_data, "Group id lines are data lines too", "group-data", 1592},
    {&ConversionOptions::fill_down, "Fill blank and ditto fields from the line above",
     "fill-down", 1593},
    {&ConversionOptions::empty_numbers, "Numbers without a digit are written empty",
     "empty-numbers", 1594},
    {&ConversionOptions::words, "Start and Length count words, not columns", "words", 1595},
}};

inline bool& OptionFlag(ConversionOptions& options, int index) {
  return options.*kOptionList.at(static_cast<size_t>(index)).flag;
}
inline bool OptionFlag(const ConversionOptions& options, int index) {
  return options.*kOptionList.at(static_cast<size_t>(index)).flag;
}

// Switches on in `options` every option that is on in `more`; leaves the others as they are.
inline void SwitchOnAlso(ConversionOptions& options, const ConversionOptions& more) {
  for (int i = 0; i < kOptionCount; ++i) {
    if (OptionFlag(more, i)) OptionFlag(options, i) = true;
  }
}

}  // namespace colsift
