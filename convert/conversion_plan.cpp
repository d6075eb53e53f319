#include "convert/conversion_plan.h"

#include <algorithm>

namespace colsift {

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return upper;
}

int ConversionPlan::FirstUncutGroup(uint16_t triggered) const {
  for (size_t k = 0; k < groups.size(); ++k) {
    if ((triggered & (1u << k)) != 0 && !groups[k].CanBeCut()) return static_cast<int>(k);
  }
  return -1;
}

ConversionPlan MakeConversionPlan(const ConversionSettings& settings) {
  ConversionPlan plan;
  plan.options = settings.options;
  auto note_reach = [&plan](int32_t start, int32_t length) {
    // The last column a cut can touch; 32767 + 32767 still fits an int32.
    const int32_t last = start + length - 1;
    if (start >= 1 && length >= 0 && last > 0) {
      plan.prefix_needed = std::max(plan.prefix_needed, static_cast<size_t>(last));
    }
  };

  for (const std::string& phrase : settings.exclusions.phrases) {
    const std::string_view trimmed = TrimSpaces(phrase);
    if (!trimmed.empty()) plan.patterns.push_back({UpperCased(trimmed), -1});
  }

  const ExtractTable& group_table = settings.GroupIdTable();
  for (int row = 1; row <= kGroupRowsRead; ++row) {
    const TableRow& r = group_table.Row(row);
    const std::string_view trigger = TrimSpaces(r.text);
    if (trigger.empty()) continue;
    plan.patterns.push_back({UpperCased(trigger), static_cast<int>(plan.groups.size())});
    plan.groups.push_back({r.start, r.length, r.type, row});
    note_reach(r.start, r.length);
  }

  const ExtractTable& field_table = settings.FieldTable();
  for (int row = 1; row <= kFieldRowsRead; ++row) {
    const TableRow& r = field_table.Row(row);
    if (r.start < 1 || r.length < 1) continue;
    plan.fields.push_back({static_cast<size_t>(r.start - 1), static_cast<size_t>(r.length), r.type});
    note_reach(r.start, r.length);
  }

  for (const Pattern& p : plan.patterns) {
    plan.longest_pattern = std::max(plan.longest_pattern, p.text.size());
  }
  return plan;
}

}  // namespace colsift
