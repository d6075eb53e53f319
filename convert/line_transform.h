#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/line_columns.h"
#include "settings/conversion_options.h"

namespace colsift {

// The line as the conversion sees it: with the form-feed option its leading form feeds are
// dropped, then with the tab option every tab becomes the spaces up to the next multiple of 8
// columns. Every test and every cut works on this form; without those options it is the line
// as read. In a report of UTF-8 (or UTF-16, decoded before its lines are split) the columns are
// display columns, as Start and Length count them; in the single-byte code pages every byte is
// one.
std::string LineAsConverted(std::string_view line, const ConversionOptions& options);

// The same transformation applied to a line that arrives in pieces, so that a line longer than
// any buffer is transformed without being held whole.
class LineTransform {
 public:
  explicit LineTransform(const ConversionOptions& options);

  // False when the options leave lines as read; Piece() then needn't be called.
  bool Active() const { return strip_form_feeds_ || expand_tabs_; }

  // The next piece of the current line, transformed. The view points into `data` or into the
  // transform's own buffer and is valid until the next call.
  std::string_view Piece(const char* data, size_t size);
  // The current line is over; the next piece starts a new one.
  void EndLine() {
    at_line_start_ = true;
    column_ = 0;
  }

 private:
  // The columns from `from` to `to`, the text between two tabs.
  size_t ColumnsOf(const char* from, const char* to);

  bool strip_form_feeds_;
  bool expand_tabs_;
  bool utf8_;  // columns are display columns of UTF-8 text
  bool at_line_start_ = true;  // no byte of the line kept yet
  size_t column_ = 0;          // columns of the line kept so far, tabs expanded
  std::string expanded_;
  LineColumns measure_;
};

}  // namespace colsift
