#pragma once

#include <array>
#include <string_view>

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

  bool Any() const {
    return quote_doubling || header_line || group_levels || strip_form_feeds || expand_tabs ||
           signs;
  }
  // True when the line the tests and cuts see differs from the line as read.
  bool TransformsLines() const { return strip_form_feeds || expand_tabs; }

  bool operator==(const ConversionOptions&) const = default;
};

// One option as the record, the listing, the dialog and the command line name it. The index
// of an option in kOptionList is its place in the record.
struct OptionInfo {
  bool ConversionOptions::*flag;
  std::string_view title;        // one line of the dialog and of the listing
  std::string_view long_option;  // the command-line switch, without its leading "--"
};

inline constexpr int kOptionCount = 6;

inline constexpr std::array<OptionInfo, kOptionCount> kOptionList = {{
    {&ConversionOptions::quote_doubling, "Double quotes inside text values (RFC 4180)", "rfc4180"},
    {&ConversionOptions::header_line, "Header line with the column names", "header"},
    {&ConversionOptions::group_levels, "Group levels: a group id clears the ones below",
     "group-levels"},
    {&ConversionOptions::strip_form_feeds, "Drop form feeds at the start of lines",
     "strip-formfeed"},
    {&ConversionOptions::expand_tabs, "Expand tabs to stops of 8 columns", "expand-tabs"},
    {&ConversionOptions::signs, "Trailing minus, CR and (..) make negative numbers", "signs"},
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
