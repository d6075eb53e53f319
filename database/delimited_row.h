#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/table_schema.h"

namespace colsift::database {

// One value of a row as a table takes it.
struct RowValue {
  enum class Kind { kNull, kText, kNumber };
  Kind kind = Kind::kNull;
  std::string_view text;  // the text, or the number as written
};

// Reads one delimited line, without its line end, as the engine writes it for a table (text
// values quoted with a quote inside doubled, numbers bare), into one value a column of
// `columns`: an empty number is NULL, an empty quoted text is the empty text. The values point
// into `line` or into `scratch`, which they share until the next call. Returns what is wrong
// with a line that does not hold exactly one value a column.
std::optional<std::string> ReadDelimitedRow(std::string_view line,
                                            const std::vector<TableColumn>& columns,
                                            std::vector<RowValue>& values, std::string& scratch);

// True for a number a table stores as one: an optional "-", digits with at most one "." among
// or around them, at least one digit.
bool IsDecimalNumber(std::string_view text);

}  // namespace colsift::database
