#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/conversion_settings.h"

namespace colsift {

// Where a column of the output comes from.
enum class ColumnSource {
  kSourceFile,  // the input's name, with source columns on
  kSourceLine,  // the report line number of the row, with source columns on
  kGroup,       // a group id table row
  kField,       // a field table row
};

// One column the conversion writes, in output order, with the names importers see.
struct OutputColumn {
  ColumnSource source = ColumnSource::kField;
  int row = 0;          // the table row (group or field), 0 for a source column
  int16_t type = 0;     // the row's type (kTypeCharacter, kTypeNumeric or plain)
  std::string header;   // the name on the header line: unique, ignoring letter case
  std::string sql;      // the name in a database: a-z, 0-9 and _, unique
};

// The columns the conversion writes for `settings` (texts as UTF-8, as TextsInUtf8 gives them):
// with `source_columns` first the input's name and line number, then a column for each group
// id row with a trigger text, then one for each field row with a Start and a Length, in row
// order. Empty when no field row writes anything.
//
// Header names: a group by its trigger text without blanks or a trailing colon ("STATION:" is
// STATION), a field by its description; GROUPn / FIELDn after the row when that leaves
// nothing or when the trigger is a pattern with operators (the patterns option). The source
// columns are SOURCE FILE and SOURCE LINE. A name met before, in any letter case, takes the
// first free suffix " 2", " 3", ...
//
// SQL names: the header name in lower case, every run of characters other than ASCII letters
// and digits one "_", none at either end; group_n / field_n when nothing is left or for the
// fallback names above; a repeated name takes "_2", "_3", ...
std::vector<OutputColumn> OutputColumns(const ConversionSettings& settings, bool source_columns);

}  // namespace colsift
