#pragma once

#include <cstdint>
#include <string>

#include "settings/conversion_settings.h"

namespace colsift::testing {

// The worked example's description of the directory listing, as examples/DIRLIST.PAR loads:
// three phrases, the directory as the group id, date, name, extension and size as fields,
// every text filled with spaces to its width.
inline ConversionSettings DirectoryListingSettings() {
  const auto filled = [](std::string text, int width) {
    text.resize(static_cast<size_t>(width), ' ');
    return text;
  };
  ConversionSettings s;
  s.parameter_file_name = "DIRLIST.PAR";
  for (auto& p : s.exclusions.phrases) p = filled("", kPhraseWidth);
  s.exclusions.Phrase(1) = filled("Volume", kPhraseWidth);
  s.exclusions.Phrase(2) = filled("<DIR>", kPhraseWidth);
  s.exclusions.Phrase(3) = filled("bytes free", kPhraseWidth);
  for (int t = 0; t < 2; ++t) {
    for (auto& row : s.tables[static_cast<size_t>(t)].rows) {
      row.text = filled("", kTextWidth[static_cast<size_t>(t)]);
    }
  }
  const auto group = [&](const std::string& text, int16_t start, int16_t length, int16_t type) {
    return TableRow{filled(text, kTextWidth[kGroupIdTable]), start, length, type};
  };
  const auto field = [&](const std::string& text, int16_t start, int16_t length, int16_t type) {
    return TableRow{filled(text, kTextWidth[kFieldTable]), start, length, type};
  };
  s.GroupIdTable().Row(1) = group("DIRECTORY OF", 3, 19, kTypeCharacter);
  s.FieldTable().Row(1) = field("DATE", 25, 8, kTypeCharacter);
  s.FieldTable().Row(2) = field("NAME", 2, 8, kTypeCharacter);
  s.FieldTable().Row(3) = field("EXTENSION", 11, 3, kTypeCharacter);
  s.FieldTable().Row(4) = field("SIZE", 15, 8, kTypeNumeric);
  s.input_file_name = "DIRLIST.TXT";
  s.output_file_name = "DIRLIST.CSV";
  return s;
}

}  // namespace colsift::testing
