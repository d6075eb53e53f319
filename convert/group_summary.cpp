#include "convert/group_summary.h"

#include <algorithm>

#include "convert/chunk_seams.h"
#include "convert/stream_converter.h"
#include "platform/run_error.h"

namespace colsift {
namespace {

constexpr uint64_t kNone = UINT64_MAX;
// The first window; each one after is twice the one before, so that a range whose group rows
// are far apart takes few windows.
constexpr uint64_t kFirstWindow = uint64_t{64} << 10;

// Output nobody reads: the summary's conversion writes no field.
class DiscardBlocks : public BlockSink {
 public:
  void TakeBlock(OutputBuffer& block) override { block.clear(); }
  void Write(const char*, size_t) override {}
};

// The settings with no field row: a conversion that only follows the group values.
ConversionSettings WithoutFields(const ConversionSettings& settings) {
  ConversionSettings groups_only = settings;
  for (int row = 1; row <= kFieldRows; ++row) groups_only.FieldTable().Row(row) = TableRow{};
  return groups_only;
}

GroupSummary SummarizeLines(const ConversionSettings& groups_only, const ByteSource& file,
                            uint64_t begin, uint64_t end) {
  const size_t read_size = static_cast<size_t>(std::min<uint64_t>(end - begin, uint64_t{1} << 20));
  StreamConverter converter(groups_only, ConvertBuffers{read_size, 4096});
  RangeSource source(file, begin, end);
  DiscardBlocks sink;
  GroupSummary summary;
  try {
    converter.RunPiece(source, sink, GroupValues{}, false);
    summary.set = converter.GroupsSet();
    summary.values = converter.Values();
  } catch (const RunError&) {
    summary.usable = false;
  }
  return summary;
}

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

GroupSummary SummarizeRange(const ConversionSettings& settings, const ByteSource& file,
                            uint64_t begin, uint64_t end, uint64_t size) {
  const ConversionSettings groups_only = WithoutFields(settings);
  const size_t groups = MakeConversionPlan(groups_only).groups.size();
  const auto all = static_cast<uint16_t>((1u << groups) - 1u);
  GroupSummary summary;
  uint64_t window_end = end;
  uint64_t width = kFirstWindow;
  while (window_end > begin && summary.usable && summary.set != all) {
    uint64_t window_begin = begin;
    if (window_end - begin > width) {
      window_begin = FindLineStart(file, window_end - width, window_end, size);
      if (window_begin == kNone) {
        width *= 2;  // one line fills the window
        continue;
      }
    }
    summary = SummarizeLines(groups_only, file, window_begin, window_end).Then(summary);
    window_end = window_begin;
    width *= 2;
  }
  return summary;
}

}  // namespace colsift
