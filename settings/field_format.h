#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace colsift {

// A number field: `value` right-aligned in `width` positions, a minus sign taking one. A
// number that needs more positions is written in full with "%" in front, so the rest of the
// line moves to the right.
std::string FormatNumberField(long value, int width);

// A text field: `text` left-aligned, filled with spaces on the right, cut at `width`.
std::string FormatTextField(std::string_view text, int width);

// How number fields are written; FormatNumberField unless a caller shows them its own way.
using NumberFieldFormatter = std::string (*)(long value, int width);

// A value for a field of a format text.
using FieldValue = std::variant<long, std::string_view>;

// Fills a format text: a run of "#" is a number field as wide as the run; a "\" and the next
// "\" with everything between them is a text field as wide as all of it; "!" is a one-character
// text field; every other character is written unchanged. Values fill the fields in order.
// A field without a value, or with a value of the other kind, is a programming error
// (std::invalid_argument).
std::string FormatFields(std::string_view format, std::initializer_list<FieldValue> values,
                         NumberFieldFormatter number_formatter = FormatNumberField);

}  // namespace colsift
