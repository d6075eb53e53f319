#include "engine/group_summary.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/chunk_seams.h"
#include "platform/run_error.h"

namespace colsift {
namespace {

constexpr uint64_t kNone = UINT64_MAX;
// The first window, a few hundred lines; each one after is twice the one before, so that a
// range whose group rows are far apart takes few windows.
constexpr uint64_t kFirstWindow = uint64_t{16} << 10;
constexpr size_t kReadSize = size_t{64} << 10;

// Output nobody reads: the summary's conversion writes no field.
class DiscardBlocks : public BlockSink {
 public:
  void TakeBlock(OutputBuffer& block) override { block.clear(); }
  void Write(const char*, size_t) override {}
};

// The settings with no field row: a conversion that only follows the group values.
}  // namespace

GroupValues GroupSummary::After(const GroupValues& incoming) const {
  GroupValues after = incoming;
  for (size_t k = 0; k < after.size(); ++k) {
    if ((set >> k) & 1u) after[k] = values[k];
  }
  return after;
}

GroupSummary GroupSummary::Then(const GroupSummary& later) const {
  GroupSummary both;
  both.set = static_cast<uint16_t>(set | later.set);
  both.values = later.After(values);
  both.usable = usable && later.usable;
  return both;
}

SharedPlan GroupsOnlyPlan(const ConversionPlan& plan) {
  auto groups_only = std::make_shared<ConversionPlan>(plan);
  groups_only->fields.clear();
  // Group id lines set the same values whether records span lines or not.
  groups_only->records = RecordLayout{};
  groups_only->field_lines.clear();
  // The header is written into nothing; its field descriptions are not needed either.
  for (int row = 1; row <= kFieldRows; ++row) groups_only->texts.FieldTable().Row(row) = TableRow{};
  return groups_only;
}

GroupSummarizer::GroupSummarizer(SharedPlan groups_only)
    : all_(static_cast<uint16_t>((1u << groups_only->groups.size()) - 1u)),
      converter_(std::move(groups_only), ConvertBuffers{kReadSize, 4096}) {}

GroupSummary GroupSummarizer::SummarizeLines(const ByteSource& file, uint64_t begin,
                                             uint64_t end) {
  RangeSource source(file, begin, end);
  DiscardBlocks sink;
  GroupSummary summary;
  try {
    converter_.RunPiece(source, sink, GroupValues{}, false);
    summary.set = converter_.GroupsSet();
    summary.values = converter_.Values();
  } catch (const RunError&) {
    summary.usable = false;
  }
  return summary;
}

GroupSummary GroupSummarizer::Summarize(const ByteSource& file, uint64_t begin, uint64_t end,
                                        uint64_t size) {
  GroupSummary summary;
  uint64_t window_end = end;
  uint64_t width = kFirstWindow;
  while (window_end > begin && summary.usable && summary.set != all_) {
    uint64_t window_begin = begin;
    if (window_end - begin > width) {
      window_begin = FindLineStart(file, window_end - width, window_end, size);
      if (window_begin == kNone) {
        width *= 2;  // one line fills the window
        continue;
      }
    }
    summary = SummarizeLines(file, window_begin, window_end).Then(summary);
    window_end = window_begin;
    width *= 2;
  }
  return summary;
}

GroupSummary SummarizeRange(const ConversionSettings& settings, const ByteSource& file,
                            uint64_t begin, uint64_t end, uint64_t size) {
  return GroupSummarizer(GroupsOnlyPlan(*MakeSharedPlan(settings))).Summarize(file, begin, end, size);
}

}  // namespace colsift
