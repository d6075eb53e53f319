/*
 * Joins the output columns' names into one comma-separated line, quoting each through the same
 * WriteFormatted that writes data values.
 */
#include "convert/header_line.h"

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "settings/column_names.h"

namespace colsift {

std::string HeaderLine(const ConversionSettings& settings, bool source_columns) {
  if (!settings.options.header_line) return {};
  const std::vector<OutputColumn> columns = OutputColumns(settings, source_columns);
  if (columns.empty()) return {};
  std::string header;
  for (const OutputColumn& column : columns) {
    if (!header.empty()) header += ',';
    const size_t at = header.size();
    // Room for the worst case, a name of quotes alone, each doubled, plus the enclosing pair: 3
    // bytes get 8. The resize after writing drops what was not used.
    header.resize(at + 2 * column.header.size() + 2);
    char* end = WriteFormatted(header.data() + at, column.header, kTypeCharacter, settings.options);
    header.resize(static_cast<size_t>(end - header.data()));
  }
  header += "\r\n";
  return header;
}

}  // namespace colsift
