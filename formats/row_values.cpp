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
  RowValue value;
  ValueInto(table, row, seen, value);
  return value;
}

void RowValues::ValueInto(int table, int row, std::string_view seen, RowValue& value) const {
  const TableRow& r = compiled_->settings.tables.at(static_cast<size_t>(table)).Row(row);
  value.cut.clear();
  value.written.clear();
  value.offset = value.length = 0;
  value.fault = FormatFault::kNone;
  if (r.start < 1 || r.length < 1 || static_cast<size_t>(r.start - 1) >= seen.size()) return;
  value.offset = static_cast<size_t>(r.start - 1);
  value.cut.assign(seen.substr(value.offset, static_cast<size_t>(r.length)));
  value.length = value.cut.size();
  value.written = value.cut;
}

std::optional<FormatError> FirstFormatError(const ConversionSettings& settings) {
  return settings.damaged_format;
}

}  // namespace colsift
