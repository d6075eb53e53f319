#pragma once

#include <optional>

#include "patterns/line_patterns.h"
#include "settings/conversion_settings.h"

namespace colsift {

// With the patterns option the record start text and a continuation text are patterns, judged
// as the conversion matches them (decoded into UTF-8 under a code page): the first of them
// that is no pattern, owned by PatternError::Owner::kRecordStart or kContinuation; nothing
// when both are or the option is off.
std::optional<PatternError> RecordTextPatternError(const ConversionSettings& settings);

}  // namespace colsift
