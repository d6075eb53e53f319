/*
 * Quotes names and texts for SQL and derives a table name from a file name, with characters judged
 * by ASCII ranges so that the locale has no say.
 */
#include "database/sql_names.h"

namespace colsift::database {
namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string Quoted(std::string_view text, char quote) {
  std::string quoted(1, quote);
  for (char c : text) {
    if (c == quote) quoted += quote;
    quoted += c;
  }
  quoted += quote;
  return quoted;
}

}  // namespace

std::string QuoteIdentifier(std::string_view name) { return Quoted(name, '"'); }

std::string QuoteLiteral(std::string_view text) { return Quoted(text, '\''); }

bool IsPlainTableName(std::string_view name) {
  if (name.empty() || name.size() > 63) return false;
  for (char c : name) {
    if (!IsAsciiLetterOrDigit(c) && c != '_') return false;
  }
  return true;
}

std::string DefaultTableName(std::string_view parameter_file_name) {
  std::string_view base = parameter_file_name;
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (const size_t slash = base.find_last_of('/'); slash != std::string_view::npos) {
    base.remove_prefix(slash + 1);
  }
  // A leading dot starts no extension: ".par" gives par, not report.
  if (const size_t dot = base.find_last_of('.'); dot != std::string_view::npos && dot > 0) {
    base = base.substr(0, dot);
  }
  std::string name;
  // A "_" is added only after a kept character, so none leads and none repeats: "--A  b-.par"
  // becomes a_b_, then a_b once the end is trimmed.
  for (char c : base) {
    if (IsAsciiLetterOrDigit(c)) {
      name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  // The same limit as in IsPlainTableName, so a default name passes that check.
  if (name.size() > 63) name.resize(63);
  return name.empty() ? "report" : name;
}

}  // namespace colsift::database
