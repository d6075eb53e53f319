#pragma once

#include <string>
#include <string_view>

namespace colsift::database {

// `name` as a quoted SQL identifier: inside double quotes, a double quote doubled. Every table
// and column name goes into SQL this way, so words of SQL ("order", "date") are names too.
std::string QuoteIdentifier(std::string_view name);

// A string as an SQL literal: inside single quotes, a single quote doubled.
std::string QuoteLiteral(std::string_view text);

// True for a table name made only of ASCII letters, digits and "_", at most 63 of them (the
// longest name PostgreSQL keeps whole).
bool IsPlainTableName(std::string_view name);

// The table a run writes when it names none: the parameter file's base name without its
// extension, in lower case, every run of other characters than letters and digits one "_"
// ("DIRLIST.PAR" is dirlist, "Bank 2024.par" is bank_2024); "report" when nothing is left.
std::string DefaultTableName(std::string_view parameter_file_name);

}  // namespace colsift::database
