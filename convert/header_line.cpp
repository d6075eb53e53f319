/*
 * Walks the group id table and then the field table in row order, quoting each name with the
 * writer that data values use.
 */
#include "convert/header_line.h"

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"

namespace colsift {

std::string HeaderLine(const ConversionSettings& settings) {
  if (!settings.options.header_line) return {};
  std::string header;
  const auto add_name = [&](std::string_view name) {
    const size_t at = header.size();
    // Room for the worst case, a name of quotes alone that all double: 3 bytes may become 8, and
    // the second resize cuts back to what was written.
    header.resize(at + 2 * name.size() + 2);
    char* end = WriteFormatted(header.data() + at, name, kTypeCharacter, settings.options);
    header.resize(static_cast<size_t>(end - header.data()));
  };

  for (int row = 1; row <= kGroupRowsRead; ++row) {
    const std::string_view trigger = TrimSpaces(settings.GroupIdTable().Row(row).text);
    if (trigger.empty()) continue;
    add_name(trigger);
    // The comma needs no check, because a header that gets no field after it is dropped whole.
    header += ',';
  }
  bool any_field = false;
  for (int row = 1; row <= kFieldRowsRead; ++row) {
    const TableRow& field = settings.FieldTable().Row(row);
    if (field.start < 1 || field.length < 1) continue;
    if (any_field) header += ',';
    any_field = true;
    const std::string_view description = TrimSpaces(field.text);
    // Both branches make a std::string, which lives until add_name has copied it.
    add_name(description.empty() ? "FIELD" + std::to_string(row) : std::string(description));
  }
  if (!any_field) return {};
  header += "\r\n";
  return header;
}

}  // namespace colsift
