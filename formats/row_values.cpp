#include "formats/row_values.h"

namespace colsift {

// Placeholder until the formats are compiled: every row is cut by columns, as without a
// format.
struct RowValues::Compiled {
  ConversionSettings settings;
};

RowValues::RowValues(const ConversionSettings& settings)
    : compiled_(std::make_unique<const Compiled>(Compiled{settings})) {}

RowValues::~RowValues() = default;

RowValue RowValues::Value(int table, int row, std::string_view seen) const {
  const TableRow& r = compiled_->settings.tables.at(static_cast<size_t>(table)).Row(row);
  RowValue value;
  if (r.start < 1 || r.length < 1 || static_cast<size_t>(r.start - 1) >= seen.size()) {
    return value;
  }
  value.offset = static_cast<size_t>(r.start - 1);
  value.cut = std::string(seen.substr(value.offset, static_cast<size_t>(r.length)));
  value.length = value.cut.size();
  value.written = value.cut;
  return value;
}

std::optional<FormatError> FirstFormatError(const ConversionSettings& settings) {
  return settings.damaged_format;
}

}  // namespace colsift
