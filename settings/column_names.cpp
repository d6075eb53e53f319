/*
 * Builds the output's column list in two passes. The first collects candidates in output order,
 * each with a header name and an SQL base taken from its trigger or description; the second makes
 * both names unique, each in its own set. Earlier columns claim names first, so the order of
 * collection decides which one keeps the plain name.
 */
#include "settings/column_names.h"

#include <set>
#include <string_view>

#include "text/text_trim.h"

namespace colsift {
namespace {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A trigger's name: the text without blanks around it and without the colons that end it.
std::string_view TriggerName(std::string_view trigger) {
  // Colons and blanks go in one loop because they can alternate: "STATION : :" ends as STATION,
  // and ":" alone as nothing.
  std::string_view name = TrimSpaces(trigger);
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

// A trigger of the patterns option that holds an operator (or an escape) names nothing a
// reader would know.
bool IsPatternWithOperators(const ConversionSettings& settings, std::string_view trigger) {
  return settings.options.patterns &&
         trigger.find_first_of(".[]()*+?{}|^$\\") != std::string_view::npos;
}

std::string SqlSpelling(std::string_view name) {
  // An underscore is added only after a letter or digit, so "(Net  Amt.)" becomes net_amt. Bytes
  // beyond ASCII count as separators, and a name made only of them comes back empty.
  std::string sql;
  for (char c : name) {
    if (IsAsciiAlnum(c)) {
      sql += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (!sql.empty() && sql.back() != '_') {
      sql += '_';
    }
  }
  while (!sql.empty() && sql.back() == '_') sql.pop_back();
  return sql;
}

// `name`, or the first of "name<gap>2", "name<gap>3", ... not taken yet, ignoring letter case.
std::string Unique(const std::string& name, std::string_view gap, std::set<std::string>& taken) {
  std::string candidate = name;
  // The insert both tests and claims a name. Each try starts again from `name`, so TOTAL, total,
  // "TOTAL 2" become TOTAL, "total 2", "TOTAL 2 2".
  for (int suffix = 2; !taken.insert(LowerAscii(candidate)).second; ++suffix) {
    candidate = name + std::string(gap) + std::to_string(suffix);
  }
  return candidate;
}

struct NamedColumn {
  OutputColumn column;
  std::string sql_base;  // before it is made unique
};

}  // namespace

std::vector<OutputColumn> OutputColumns(const ConversionSettings& settings, bool source_columns) {
  std::vector<NamedColumn> named;
  if (source_columns) {
    named.push_back({{ColumnSource::kSourceFile, 0, kTypeCharacter, "SOURCE FILE", ""},
                     "source_file"});
    named.push_back({{ColumnSource::kSourceLine, 0, kTypeNumeric, "SOURCE LINE", ""},
                     "source_line"});
  }
  for (int row = 1; row <= kGroupRows; ++row) {
    const TableRow& group = settings.GroupIdTable().Row(row);
    if (TrimSpaces(group.text).empty()) continue;
    const std::string_view name = TriggerName(group.text);
    const bool fallback = name.empty() || IsPatternWithOperators(settings, group.text);
    // Header and SQL name can fall back separately: with patterns off, the trigger "***" keeps its
    // header but becomes group_n here.
    const std::string sql = fallback ? std::string() : SqlSpelling(name);
    named.push_back({{ColumnSource::kGroup, row, group.type,
                      fallback ? "GROUP" + std::to_string(row) : std::string(name), ""},
                     sql.empty() ? "group_" + std::to_string(row) : sql});
  }
  bool any_field = false;
  for (int row = 1; row <= kFieldRows; ++row) {
    const TableRow& field = settings.FieldTable().Row(row);
    if (field.start < 1 || field.length < 1) continue;
    any_field = true;
    const std::string_view description = TrimSpaces(field.text);
    const std::string sql = SqlSpelling(description);
    named.push_back({{ColumnSource::kField, row, field.type,
                      description.empty() ? "FIELD" + std::to_string(row)
                                          : std::string(description),
                      ""},
                     sql.empty() ? "field_" + std::to_string(row) : sql});
  }
  // Source and group columns collected so far are dropped too, as they make no output on their
  // own.
  if (!any_field) return {};

  // Separate sets, since distinct headers can share a spelling: "A B" and "A-B" both stay, but
  // their SQL names become a_b and a_b_2.
  std::set<std::string> header_taken;
  std::set<std::string> sql_taken;
  std::vector<OutputColumn> columns;
  columns.reserve(named.size());
  for (NamedColumn& entry : named) {
    entry.column.header = Unique(entry.column.header, " ", header_taken);
    entry.column.sql = Unique(entry.sql_base, "_", sql_taken);
    columns.push_back(std::move(entry.column));
  }
  return columns;
}

}  // namespace colsift
