/*
 * Rewrites a line piece by piece, dropping leading form feeds and expanding tabs as the options
 * ask. The start flag and the column count carry over from one piece to the next, so EndLine has
 * to come between lines.
 */
#include "convert/line_transform.h"

#include <cstring>

#include "text/ascii_text.h"

namespace colsift {

namespace {
constexpr size_t kTabStop = 8;
}  // namespace

LineTransform::LineTransform(const ConversionOptions& options)
    : strip_form_feeds_(options.strip_form_feeds),
      expand_tabs_(options.expand_tabs),
      utf8_(options.code_page == CodePage::kUnicode) {}

size_t LineTransform::ColumnsOf(const char* from, const char* to) {
  const std::string_view text(from, static_cast<size_t>(to - from));
  if (!utf8_ || IsAscii(text)) return text.size();
  measure_.Measure(text);
  return measure_.Columns();
}

std::string_view LineTransform::Piece(const char* data, size_t size) {
  if (strip_form_feeds_ && at_line_start_) {
    while (size > 0 && *data == '\f') {
      ++data;
      --size;
    }
  }
  // A piece of form feeds alone leaves the start flag set, so stripping goes on in the next piece.
  if (size == 0) return {};
  at_line_start_ = false;
  if (!expand_tabs_) return {data, size};

  const char* tab = static_cast<const char*>(std::memchr(data, '\t', size));
  if (tab == nullptr) {  // the usual case: nothing to expand
    column_ += ColumnsOf(data, data + size);
    return {data, size};
  }
  expanded_.clear();
  const char* end = data + size;
  const char* from = data;
  while (tab != nullptr) {
    expanded_.append(from, tab);
    column_ += ColumnsOf(from, tab);
    // At column 10 this gives 8 - 2 = 6 spaces, up to 16; at a multiple of 8 it gives a full 8.
    const size_t spaces = kTabStop - column_ % kTabStop;
    expanded_.append(spaces, ' ');
    column_ += spaces;
    from = tab + 1;
    tab = static_cast<const char*>(std::memchr(from, '\t', static_cast<size_t>(end - from)));
  }
  expanded_.append(from, end);
  // The text after the last tab counts too, or a tab in the next piece would stop at the wrong
  // column.
  column_ += ColumnsOf(from, end);
  return expanded_;
}

std::string LineAsConverted(std::string_view line, const ConversionOptions& options) {
  LineTransform transform(options);
  if (!transform.Active()) return std::string(line);
  return std::string(transform.Piece(line.data(), line.size()));
}

}  // namespace colsift
