// Any bytes as a parameter file: loading never crashes, what it loads keeps within the widths
// of the settings, it equals the two records decoded in memory, and saving and loading it
// again changes nothing.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/fuzz_bytes.h"
#include "platform/run_error.h"
#include "settings/format_record.h"
#include "settings/parameter_file.h"

namespace colsift::fuzz {
namespace {

const std::string& ScratchPath() {
  static const std::string path = "/tmp/colsift_record_fuzz_" + std::to_string(getpid()) + ".par";
  return path;
}

void WriteScratch(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
  std::fclose(file);
}

void CheckWidths(const ConversionSettings& s) {
  for (const std::string& phrase : s.exclusions.phrases) {
    COLSIFT_FUZZ_CHECK(phrase.size() <= static_cast<size_t>(kPhraseWidth));
  }
  for (int t = 0; t < 2; ++t) {
    for (const TableRow& row : s.tables[static_cast<size_t>(t)].rows) {
      COLSIFT_FUZZ_CHECK(row.text.size() <= static_cast<size_t>(kTextWidth[static_cast<size_t>(t)]));
      COLSIFT_FUZZ_CHECK(row.format.cut_text.size() <= kCutTextWidth);
      COLSIFT_FUZZ_CHECK(row.format.ends_at.size() <= format_layout::kEndsAt.size);
      COLSIFT_FUZZ_CHECK(row.format.implied_decimals >= 0 && row.format.implied_decimals <= 9);
      COLSIFT_FUZZ_CHECK(row.format.pivot_year >= 0 && row.format.pivot_year <= 99);
      COLSIFT_FUZZ_CHECK(row.format.date == DateOrder::kNone || row.IsDate());
      COLSIFT_FUZZ_CHECK(row.format.record_line >= 1 && row.format.record_line <= 9);
      COLSIFT_FUZZ_CHECK(row.format.join_text.size() <= kJoinTextWidth);
      COLSIFT_FUZZ_CHECK((row.format.join == JoinKind::kText) == !row.format.join_text.empty());
      COLSIFT_FUZZ_CHECK(row.format.join == JoinKind::kBlank ||
                         row.format.line_choice == LineChoice::kJoinedFrom);
      if (t == kGroupIdTable) {
        COLSIFT_FUZZ_CHECK(row.format.line_choice == LineChoice::kLine &&
                           row.format.record_line == 1);
      }
    }
  }
  const RecordLines& r = s.records;
  COLSIFT_FUZZ_CHECK(r.start_text.size() <= kRecordTextWidth);
  COLSIFT_FUZZ_CHECK(r.continuation_text.size() <= kRecordTextWidth);
  COLSIFT_FUZZ_CHECK(r.wrap_mark.size() <= kWrapMarkWidth);
  COLSIFT_FUZZ_CHECK(r.line_limit >= 2 && r.line_limit <= kMostRecordLineLimit);
  // Each rule holds what it is judged by, and only that.
  COLSIFT_FUZZ_CHECK((r.continuation == ContinuationRule::kMarked) ==
                     !r.continuation_text.empty());
  COLSIFT_FUZZ_CHECK((r.continuation == ContinuationRule::kAfterWrapMark) ==
                     !r.wrap_mark.empty());
  COLSIFT_FUZZ_CHECK(r.continuation != ContinuationRule::kNotStart || !r.start_text.empty());
  COLSIFT_FUZZ_CHECK(s.input_file_name.size() <= record_layout::kNameSize);
  COLSIFT_FUZZ_CHECK(s.output_file_name.size() <= record_layout::kNameSize);
}

}  // namespace
}  // namespace colsift::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace colsift;
  using namespace colsift::fuzz;
  WriteScratch(data, size);
  ConversionSettings loaded;
  loaded.parameter_file_name = ScratchPath();
  try {
    LoadParameterFile(loaded);
  } catch (const RunError&) {
    __builtin_trap();  // any bytes make a loadable file: short ones are padded with zeros
  }
  CheckWidths(loaded);

  ConversionSettings decoded = SettingsFromFileBytes(
      std::string_view(reinterpret_cast<const char*>(data), size));
  decoded.parameter_file_name = loaded.parameter_file_name;
  COLSIFT_FUZZ_CHECK(decoded == loaded);

  // What was loaded is saved and loaded back unchanged; a damaged setting loaded blank and is
  // saved so, mended.
  SaveParameterFile(loaded);
  ConversionSettings again;
  again.parameter_file_name = ScratchPath();
  LoadParameterFile(again);
  loaded.damaged_format.reset();
  COLSIFT_FUZZ_CHECK(again == loaded);
  std::remove(ScratchPath().c_str());
  return 0;
}
