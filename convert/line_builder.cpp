#include "convert/line_builder.h"

#include <algorithm>

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift {
namespace {

// At most `length` bytes from the 0-based `offset`; empty past the end of the line.
std::string_view Cut(std::string_view line, size_t offset, size_t length) {
  if (offset >= line.size()) return {};
  return line.substr(offset, length);
}

bool IsNumericByte(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

}  // namespace

void AppendNumericOnly(std::string& out, std::string_view value) {
  const size_t before = out.size();
  for (char c : value) {
    if (IsNumericByte(c)) out.push_back(c);
  }
  if (out.size() == before) out.push_back('0');
}

void AppendFormatted(std::string& out, std::string_view value, int16_t type) {
  switch (type) {
    case kTypeCharacter:
      out.push_back('"');
      out.append(value);
      out.push_back('"');
      break;
    case kTypeNumeric:
      AppendNumericOnly(out, value);
      break;
    default:
      out.append(value);
      break;
  }
}

LineBuilder::LineBuilder(const ConversionPlan& plan) : plan_(plan) { RebuildGroupPart(); }

void LineBuilder::SetValues(const GroupValues& values) {
  values_ = values;
  RebuildGroupPart();
}

bool LineBuilder::Apply(std::string_view line, const LineFacts& facts, std::string& out) {
  if (!facts.printable || facts.excluded) return false;
  if (facts.triggered != 0) {
    TakeGroupValues(line, facts.triggered);
    return false;
  }
  if (plan_.fields.empty()) return false;

  out.append(group_part_);
  bool first = true;
  for (const FieldColumn& field : plan_.fields) {
    if (!first) out.push_back(',');
    first = false;
    AppendFormatted(out, TrimSpaces(Cut(line, field.offset, field.length)), field.type);
  }
  out.append("\r\n", 2);
  return true;
}

void LineBuilder::TakeGroupValues(std::string_view line, uint16_t triggered) {
  for (size_t k = 0; k < plan_.groups.size(); ++k) {
    if ((triggered & (1u << k)) == 0) continue;
    const GroupColumn& group = plan_.groups[k];
    if (group.start < 1 || group.length < 0) {
      throw RunError(err::kIllegalFunctionCall);
    }
    const std::string_view cut = TrimSpaces(
        Cut(line, static_cast<size_t>(group.start - 1), static_cast<size_t>(group.length)));
    std::string& value = values_[k];
    value.assign(cut);
    for (char& c : value) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  }
  RebuildGroupPart();
}

void LineBuilder::RebuildGroupPart() {
  group_part_.clear();
  for (size_t k = 0; k < plan_.groups.size(); ++k) {
    AppendFormatted(group_part_, values_[k], plan_.groups[k].type);
    group_part_.push_back(',');
  }
}

}  // namespace colsift
