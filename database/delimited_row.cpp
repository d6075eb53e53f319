/*
 * Splits a line with one cursor moving left to right, where the form of each column, not the look
 * of the text, decides whether quotes are expected. Quoted values are unescaped into the scratch,
 * bare ones stay views of the line. The first mismatch ends the reading and leaves the values read
 * so far in the vector.
 */
#include "database/delimited_row.h"

namespace colsift::database {

std::optional<std::string> ReadDelimitedRow(std::string_view line,
                                            const std::vector<TableColumn>& columns,
                                            std::vector<RowValue>& values, std::string& scratch) {
  values.clear();
  scratch.clear();
  // Unquoting only shortens a value, so the scratch never grows past the line and the views
  // into it stay valid.
  scratch.reserve(line.size());
  size_t at = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) {
      if (at >= line.size() || line[at] != ',') {
        return "the line does not hold a value for each of the table's " +
               std::to_string(columns.size()) + " columns";
      }
      ++at;
    }
    RowValue value;
    if (columns[c].form == ValueForm::kQuoted) {
      if (at >= line.size() || line[at] != '"') {
        return "the value of column " + columns[c].name + " is not in quotes";
      }
      // The scratch holds the row's quoted texts end to end, so this one begins where the last one
      // stopped.
      const size_t start = scratch.size();
      ++at;
      for (;;) {
        const size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) {
          return "the value of column " + columns[c].name + " has no closing quote";
        }
        scratch.append(line.substr(at, quote - at));
        at = quote + 1;
        // A quote right after a quote is one quote of the text, and the loop goes on: "a""b" is
        // read as a, a quote, then b.
        if (at < line.size() && line[at] == '"') {
          scratch += '"';
          ++at;
        } else {
          break;
        }
      }
      value.kind = RowValue::Kind::kText;
      value.text = std::string_view(scratch).substr(start);
    } else {
      // Without a further comma find gives npos, which min turns into the line's end.
      const size_t end = std::min(line.find(',', at), line.size());
      value.text = line.substr(at, end - at);
      at = end;
      if (columns[c].form == ValueForm::kNumber) {
        value.kind = value.text.empty() ? RowValue::Kind::kNull : RowValue::Kind::kNumber;
      } else {
        value.kind = RowValue::Kind::kText;
      }
    }
    values.push_back(value);
  }
  if (at != line.size()) {
    return "the line holds more values than the table has columns (" +
           std::to_string(columns.size()) + "): a comma inside a value of no type";
  }
  return std::nullopt;
}

// The digit flag turns down "", "-" and ".", which pass the loop. "5." and "-.5" are true, "1.2.3"
// fails at its second point.
bool IsDecimalNumber(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  bool digit = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace colsift::database
