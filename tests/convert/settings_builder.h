#pragma once

#include <cstdint>
#include <string>

#include "settings/conversion_settings.h"
#include "tests/support/directory_listing_settings.h"

namespace colsift::testing {

// Builds settings for conversion tests in one line of intent:
//   Settings().Exclude("Page").Group("Customer", 10, 20, kTypeCharacter).Field(1, 8, kTypeNumeric)
class Settings {
 public:
  // Fills the next free exclusion phrase.
  Settings& Exclude(std::string phrase) {
    settings_.exclusions.Phrase(++phrases_) = std::move(phrase);
    return *this;
  }
  // Fills the next group id row.
  Settings& Group(std::string trigger, int16_t start, int16_t length, int16_t type) {
    return GroupRow(++groups_, std::move(trigger), start, length, type);
  }
  // Fills the next field row.
  Settings& Field(int16_t start, int16_t length, int16_t type, std::string text = {}) {
    return FieldRow(++fields_, start, length, type, std::move(text));
  }
  Settings& GroupRow(int row, std::string trigger, int16_t start, int16_t length, int16_t type) {
    settings_.GroupIdTable().Row(row) = {std::move(trigger), start, length, type};
    return *this;
  }
  Settings& FieldRow(int row, int16_t start, int16_t length, int16_t type, std::string text = {}) {
    settings_.FieldTable().Row(row) = {std::move(text), start, length, type};
    return *this;
  }
  // Switches an option on, or sets all of them.
  Settings& With(bool ConversionOptions::*option) {
    settings_.options.*option = true;
    return *this;
  }
  Settings& WithOptions(const ConversionOptions& options) {
    settings_.options = options;
    return *this;
  }

  // Records over several lines: a start text, a continuation rule and its text or wrap mark.
  Settings& Records(std::string start, ContinuationRule rule = ContinuationRule::kNone,
                    std::string text = {}, int line_limit = kDefaultRecordLineLimit) {
    RecordLines& records = settings_.records;
    records.start_text = std::move(start);
    records.continuation = rule;
    if (rule == ContinuationRule::kAfterWrapMark) {
      records.wrap_mark = std::move(text);
    } else {
      records.continuation_text = std::move(text);
    }
    records.line_limit = line_limit;
    return *this;
  }
  // The record line the last field row filled is cut from, and what joins lines taken together.
  Settings& FromLine(LineChoice choice, int line = 1, JoinKind join = JoinKind::kBlank,
                     std::string join_text = {}) {
    RowFormat& format = settings_.FieldTable().Row(fields_).format;
    format.line_choice = choice;
    format.record_line = line;
    format.join = join;
    format.join_text = std::move(join_text);
    return *this;
  }
  // The format of the last field row filled.
  RowFormat& LastFieldFormat() { return settings_.FieldTable().Row(fields_).format; }

  const ConversionSettings& Get() const { return settings_; }
  operator const ConversionSettings&() const { return settings_; }  // NOLINT: reads as intent

 private:
  ConversionSettings settings_;
  int phrases_ = 0;
  int groups_ = 0;
  int fields_ = 0;
};

}  // namespace colsift::testing
