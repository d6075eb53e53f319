#pragma once

#include <ostream>
#include <string>

#include "settings/conversion_settings.h"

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

// The directory-listing description shipped in examples/DIRLIST.PAR, as it loads.
inline ConversionSettings DirectoryListingSettings() {
  ConversionSettings s;
  s.parameter_file_name = "DIRLIST.PAR";
  for (auto& p : s.exclusions.phrases) p = Phrase("");
  s.exclusions.Phrase(1) = Phrase("Volume");
  s.exclusions.Phrase(2) = Phrase("<DIR>");
  s.exclusions.Phrase(3) = Phrase("bytes free");
  for (int t = 0; t < 2; ++t) {
    for (auto& row : s.tables[static_cast<size_t>(t)].rows) {
      row.text = std::string(static_cast<size_t>(kTextWidth[static_cast<size_t>(t)]), ' ');
    }
  }
  auto with_text = [](const std::string& text, int width, int16_t start, int16_t length,
                      int16_t type) {
    std::string padded = text;
    padded.resize(static_cast<size_t>(width), ' ');
    return Row(padded, start, length, type);
  };
  s.GroupIdTable().Row(1) = with_text("DIRECTORY OF", 22, 3, 19, kTypeCharacter);
  s.FieldTable().Row(1) = with_text("DATE", 12, 25, 8, kTypeCharacter);
  s.FieldTable().Row(2) = with_text("NAME", 12, 2, 8, kTypeCharacter);
  s.FieldTable().Row(3) = with_text("EXTENSION", 12, 11, 3, kTypeCharacter);
  s.FieldTable().Row(4) = with_text("SIZE", 12, 15, 8, kTypeNumeric);
  s.input_file_name = "DIRLIST.TXT";
  s.output_file_name = "DIRLIST.CSV";
  return s;
}

}  // namespace colsift::testing
