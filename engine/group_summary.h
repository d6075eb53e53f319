#pragma once

#include <cstdint>

#include "convert/line_builder.h"
#include "engine/stream_converter.h"
#include "platform/byte_stream.h"
#include "settings/conversion_settings.h"

namespace colsift {

// What a stretch of report lines does to the group values, whatever came before it: the
// columns its trigger lines set (or, with group levels, emptied), with the values the last of
// them left. Summaries combine like a running total: the values coming into a chunk are
// those into the chunk before it, after that chunk's summary.
struct GroupSummary {
  uint16_t set = 0;  // bit k: column k holds the stretch's own value
  GroupValues values;
  // False when the stretch could not be summarized (a line of it stops the conversion, or a
  // read failed): the values after it are known only once it has been converted.
  bool usable = true;

  // The values after the stretch, for `incoming` before it.
  GroupValues After(const GroupValues& incoming) const;
  // The summary of this stretch and then `later` right after it.
  GroupSummary Then(const GroupSummary& later) const;
};

// Summarizes ranges of a report, with one converter of its own that follows the group rows
// alone and keeps its buffers from range to range (a worker's, for its chunks).
class GroupSummarizer {
 public:
  // `groups_only`: the run's plan without its fields (GroupsOnlyPlan).
  explicit GroupSummarizer(SharedPlan groups_only);

  // The summary of the lines of [begin, end) of `file` (both line starts; `size` the file's),
  // taken from the end backwards a growing window at a time until every group column is
  // accounted for: where the group rows recur, the cost is the last few lines of the range.
  GroupSummary Summarize(const ByteSource& file, uint64_t begin, uint64_t end, uint64_t size);

 private:
  GroupSummary SummarizeLines(const ByteSource& file, uint64_t begin, uint64_t end);

  uint16_t all_;  // a bit for each group column
  StreamConverter converter_;
};

// The run's plan with no field cut: what a summary needs, sharing the run's compiled patterns.
SharedPlan GroupsOnlyPlan(const ConversionPlan& plan);

// GroupSummarizer of the plan of `settings`, Summarize(file, begin, end, size).
GroupSummary SummarizeRange(const ConversionSettings& settings, const ByteSource& file,
                            uint64_t begin, uint64_t end, uint64_t size);

}  // namespace colsift
