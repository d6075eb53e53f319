/*
 * Builds fixed-width lines from a format text and a list of values. FormatFields walks the format
 * once from left to right, takes the next value at each field and checks its kind, then hands it
 * to the number formatter or to FormatTextField; other characters are copied. Values left after
 * the last field are not looked at.
 */
#include "settings/field_format.h"

#include <stdexcept>

namespace colsift {

std::string FormatNumberField(long value, int width) {
  std::string digits = std::to_string(value);
  const auto field = static_cast<size_t>(width < 0 ? 0 : width);
  // A minus sign counts as a position: with width 3, -42 fits and -420 becomes "%-420".
  if (digits.size() > field) return "%" + digits;
  return std::string(field - digits.size(), ' ') + digits;
}

std::string FormatTextField(std::string_view text, int width) {
  const auto field = static_cast<size_t>(width < 0 ? 0 : width);
  std::string out(text.substr(0, field));
  out.resize(field, ' ');
  return out;
}

std::string FormatFields(std::string_view format, std::initializer_list<FieldValue> values,
                         NumberFieldFormatter number_formatter) {
  const FieldValue* next = values.begin();
  auto take = [&]() -> const FieldValue& {
    if (next == values.end()) throw std::invalid_argument("format field without a value");
    return *next++;
  };
  auto take_text = [&]() {
    const auto* text = std::get_if<std::string_view>(&take());
    if (text == nullptr) throw std::invalid_argument("text field given a number");
    return *text;
  };

  std::string out;
  out.reserve(format.size());
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '#') {
      size_t end = format.find_first_not_of('#', i);
      if (end == std::string_view::npos) end = format.size();
      const auto* number = std::get_if<long>(&take());
      if (number == nullptr) throw std::invalid_argument("number field given a text");
      out += number_formatter(*number, static_cast<int>(end - i));
      // A backslash with no partner after it fails this test and is copied as an ordinary
      // character.
      i = end;
    } else if (c == '\\' && format.find('\\', i + 1) != std::string_view::npos) {
      const size_t close = format.find('\\', i + 1);
      // Both backslashes count: at positions 4 and 25 they make a field of 22.
      out += FormatTextField(take_text(), static_cast<int>(close - i + 1));
      i = close + 1;
    } else if (c == '!') {
      out += FormatTextField(take_text(), 1);
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace colsift
