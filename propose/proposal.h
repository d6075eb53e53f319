#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "propose/report_sample.h"
#include "settings/conversion_settings.h"

namespace colsift::propose {

// One thing the proposal puts into the description, with why.
struct ProposedItem {
  enum class Kind { kCodePage, kExclusion, kGroupRow, kField, kOption };
  Kind kind = Kind::kField;
  int number = 0;      // the phrase, group row or field row it fills; 0 for the others
  std::string label;   // "exclusion 2 \"PAGE\"", "field 3 AMOUNT", "option --signs"
  std::string reason;  // what in the report shows it
  int confidence = 0;  // percent
};

// What converting the sample with the proposed description does.
struct ProposalCheck {
  uint64_t lines = 0;
  uint64_t blank = 0;
  uint64_t excluded = 0;
  uint64_t group_lines = 0;
  uint64_t written = 0;
  uint64_t data_lines = 0;        // lines of the data shape
  uint64_t data_not_written = 0;  // of those, lines the description drops
  uint64_t other_written = 0;     // lines outside the data shape that are written
  uint64_t crossing = 0;          // data lines with a character in a column's gutter
  std::vector<std::string> findings;  // one sentence each
};

struct Proposal {
  bool found = false;         // a data shape was found; when not, `settings` is empty
  std::string refusal;        // why nothing is proposed
  ConversionSettings settings;  // file names left empty
  std::vector<ProposedItem> items;  // in the order of the description
  std::vector<std::string> left_out;  // what did not fit in the record
  ProposalCheck check;
  bool whole_report = true;   // the proposal read all of the report
  uint64_t sample_lines = 0;
};

// Proposes a description of the report that `source` holds, reading a bounded sample of it.
// `forced_code_page` (from --encoding) is taken instead of the one the bytes suggest.
// Throws the source's RunError.
Proposal ProposeDescription(ByteSource& source, const SampleBounds& bounds = {},
                            const CodePage* forced_code_page = nullptr);

// The same on lines already read.
Proposal ProposeFromSample(const ReportSample& sample, const CodePage* forced_code_page = nullptr);

}  // namespace colsift::propose
