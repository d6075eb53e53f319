#pragma once

#include <string>
#include <vector>

#include "settings/conversion_settings.h"
#include "tests/support/random_choices.h"

namespace colsift::testing {

// Random record layouts and reports printed in records, for the engine against the model:
// start and continuation marks at line starts (and now and then inside a line), wrap marks
// at line ends, each field taken from a line of its record, its last line or lines joined.
class RecordGeneration {
 public:
  explicit RecordGeneration(RandomChoices& random) : random_(random) {}

  // Sets a layout on `settings` and a line choice on some of its field rows.
  void AddLayout(ConversionSettings& settings) {
    RecordLines& records = settings.records;
    const int kind = random_.Int(0, 4);
    if (kind != 1) records.start_text = random_.Pick(kStarts);  // 1: continuation only
    switch (kind) {
      case 0:  // start only
        break;
      case 1:
      case 2:  // a continuation mark, with or without a start
        records.continuation = ContinuationRule::kMarked;
        records.continuation_text = random_.Pick(kContinuations);
        break;
      case 3:
        records.continuation = ContinuationRule::kAfterWrapMark;
        records.wrap_mark = random_.Pick(kWrapMarks);
        if (random_.Chance(40)) records.start_text.clear();
        break;
      default:
        records.continuation = ContinuationRule::kNotStart;
        break;
    }
    records.line_limit = random_.Pick(std::vector<int>{2, 3, 4, 7, 50, 50});
    for (TableRow& row : settings.FieldTable().rows) {
      if (!random_.Chance(50)) continue;
      RowFormat& format = row.format;
      format.line_choice =
          random_.Pick(std::vector<LineChoice>{LineChoice::kLine, LineChoice::kLast,
                                               LineChoice::kJoinedFrom, LineChoice::kJoinedFrom});
      format.record_line = random_.Chance(70) ? random_.Int(1, 3) : random_.Int(1, 9);
      format.join = random_.Pick(std::vector<JoinKind>{JoinKind::kBlank, JoinKind::kNothing,
                                                       JoinKind::kLineFeed, JoinKind::kText});
      if (format.join == JoinKind::kText) format.join_text = random_.Pick(kJoinTexts);
    }
  }

  // A report line marked as the layout of `settings` reads it, now and then.
  std::string Marked(const ConversionSettings& settings, std::string line) {
    const RecordLines& records = settings.records;
    const int mark = random_.Int(0, 9);
    if (mark <= 2 && !records.start_text.empty()) {
      return (random_.Chance(80) ? "" : " x ") + records.start_text + line;
    }
    if (mark <= 5 && !records.continuation_text.empty()) {
      return (random_.Chance(85) ? "" : "  ") + records.continuation_text + line;
    }
    if (mark <= 6 && !records.wrap_mark.empty()) {
      return line + records.wrap_mark + std::string(static_cast<size_t>(random_.Int(0, 2)), ' ');
    }
    return line;
  }

 private:
  inline static const std::vector<std::string> kStarts = {"16,", ":61:", "Name", "REC"};
  inline static const std::vector<std::string> kContinuations = {"88,", ":86:", "  cont", "+"};
  inline static const std::vector<std::string> kWrapMarks = {"+", "\\", "~~", "-"};
  inline static const std::vector<std::string> kJoinTexts = {" | ", ";", "/", "\n"};

  RandomChoices& random_;
};

}  // namespace colsift::testing
