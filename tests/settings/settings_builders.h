#pragma once

#include <ostream>
#include <string>

#include "settings/conversion_settings.h"
#include "tests/support/directory_listing_settings.h"

namespace colsift {

// Readable failure messages for rows.
inline void PrintTo(const TableRow& row, std::ostream* os) {
  *os << "{\"" << row.text << "\", " << row.start << ", " << row.length << ", " << row.type
      << "}";
}

}  // namespace colsift

namespace colsift::testing {

// A table row in one line.
inline TableRow Row(std::string text, int16_t start, int16_t length, int16_t type) {
  return TableRow{std::move(text), start, length, type};
}

// A phrase as the exclusion editor holds it: filled with spaces to 32.
inline std::string Phrase(std::string text) {
  text.resize(kPhraseWidth, ' ');
  return text;
}

}  // namespace colsift::testing
