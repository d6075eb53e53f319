#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/input_result.h"

namespace colsift::batch {

// The summary object of one input: input, output, status ("ok", "failed", "skipped"), error
// {step, number, message} when it failed, the counts, the first suspect lines and seconds.
nlohmann::ordered_json InputSummary(const InputResult& result);

// The last object: {"totals": {...}} with the inputs and their sums, the run's seconds and,
// when one stopped the run, the signal.
nlohmann::ordered_json TotalsSummary(const std::vector<InputResult>& results, double seconds, int signal);

// One JSON text a line, invalid UTF-8 replaced rather than refused.
std::string JsonLine(const nlohmann::ordered_json& object);

}  // namespace colsift::batch
