#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/line_builder.h"
#include "platform/report_reader.h"
#include "preview/line_inspector.h"
#include "preview/record_place.h"
#include "preview/utf16_text.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The report behind the preview: its lines as the conversion sees them, what the conversion
// does with each, and the delimited line a data line makes with the group values of the
// trigger lines before it. In CodePage::kUnicode a report that starts with a UTF-16 mark is
// split into lines in its decoded text, as the conversion splits it; any other report in its
// own bytes. Reads lazily; keeps what the engine carries from line to line (the group values,
// and with fill-down the filled values) into every 1024th line and into the line asked for
// last, so that a jump needs no run from further up than a checkpoint, and a step down none
// but over the lines stepped.
class PreviewReport {
 public:
  // Opens the report read-only; throws RunError when it can't be opened.
  PreviewReport(const std::string& name, const ConversionSettings& settings);

  // The line as the conversion sees it; false past the last line. A line longer than the
  // reader keeps is its first ReportReader::kKeptBytes bytes, and `cut` (when given) is set:
  // its class and delimited line are those of that part.
  bool Line(uint64_t n, std::string& seen, bool* cut = nullptr);
  // False while line n has been read cut and the lines after it are not reached yet: finding
  // them passes over the rest of line n once.
  bool EndKnown(uint64_t n) const { return reader_.EndKnown(n); }
  LineClass Classify(const std::string& seen) const { return inspector_->Classify(seen); }
  uint64_t LineCount() { return reader_.LineCount(); }

  // What the conversion writes for line n: the delimited line, or nothing (not a data line,
  // or no usable field row). When a trigger line before it can't be cut, the conversion stops
  // there: `stopped_at` then gets that line's number and nothing is returned. With group lines
  // as data a trigger line has its delimited line too; with fill-down the values filled from
  // the lines above show filled.
  std::optional<std::string> DelimitedLine(uint64_t n, uint64_t* stopped_at);

  // When records span lines (RecordLines::IsOn): where line n stands in its record, as the
  // conversion puts the records together; a default place with records off, past the last
  // line or after a trigger line that stops the conversion. The delimited line of a line of a
  // record (DelimitedLine) is then the record's, whichever of its lines n is.
  RecordPlace PlaceOf(uint64_t n);

  // The settings changed: classify and build again with them.
  void SettingsChanged();

  const std::string& Name() const { return name_; }
  const ConversionSettings& Settings() const { return settings_; }
  // The plan of the settings as SettingsChanged last saw them.
  const SharedPlan& Plan() const { return plan_; }
  platform::ReportReader& Reader() { return reader_; }

 private:
  static constexpr uint64_t kValuesStride = 1024;

  // What the engine carries from one line to the next, all that a run from the middle of the
  // report needs to go on as the conversion does.
  struct Carried {
    GroupValues values;
    FilledValues filled;
  };

  class TargetObserver;
  class RecordWalker;

  // Records: the engine from the nearest record start known at or before line `first` until
  // the record of line `last` has been written (or the report ends), each line's place kept.
  void WalkRecords(uint64_t first, uint64_t last);
  std::optional<std::string> RecordDelimitedLine(uint64_t n, uint64_t* stopped_at);

  // The engine from line `from`, with `incoming` before it, down to line n: what it writes for
  // n, and what it carries into n in `before`.
  std::optional<std::string> RunTo(uint64_t from, const Carried& incoming, uint64_t n,
                                   Carried& before, uint64_t* stopped_at);
  // The nearest checkpoint at or before line n: its line and what is carried into it.
  uint64_t NearestStart(uint64_t n, Carried& carried) const;

  const std::string name_;
  const ConversionSettings& settings_;
  platform::ReportFile file_;
  std::unique_ptr<Utf16Text> utf16_;  // the text of a UTF-16 report, which reader_ reads
  platform::ReportReader reader_;
  SharedPlan plan_;
  std::unique_ptr<LineInspector> inspector_;
  std::vector<Carried> values_at_;  // values_at_[i]: into line i * kValuesStride + 1
  uint64_t stop_line_ = 0;  // a trigger line that can't be cut, once found
  // What is carried into the line asked for last, so that a walk down goes on from there.
  uint64_t last_line_ = 0;
  Carried last_carried_;

  // Records: the places of the lines of the last walk, from line walked_from_ on, and the
  // index in walked_records_ of each line's record (-1 for none); what each record of the
  // walk writes. Starts of records known with what is carried into them, in line order, at
  // least kValuesStride lines apart (line 1 always), and those of the last walk: a walk
  // starts from one, where the conversion's state is all in what is carried.
  struct WalkedRecord {
    std::optional<std::string> written;
  };
  struct RecordStart {
    uint64_t line = 0;
    Carried carried;
  };
  uint64_t walked_from_ = 0;
  std::vector<RecordPlace> walked_places_;
  std::vector<int> walked_record_of_;
  std::vector<WalkedRecord> walked_records_;
  std::vector<RecordStart> record_starts_;
  std::vector<RecordStart> walk_starts_;
};

}  // namespace colsift
