/*
 * Turns the results of a run into JSON: an object for an input, one with the totals, and the text
 * line for either. The ordered JSON type keeps the keys in the order they are assigned here, so
 * moving an assignment changes the output.
 */
#include "batch/run_summary.h"

namespace colsift::batch {
namespace {

// The suspect lines a summary line carries: enough to find the fault, short enough to read.
constexpr size_t kSuspectsShown = 5;

const char* StatusName(InputResult::Status status) {
  switch (status) {
    case InputResult::Status::kOk: return "ok";
    case InputResult::Status::kFailed: return "failed";
    case InputResult::Status::kSkipped: return "skipped";
  }
  return "skipped";
}

}  // namespace

nlohmann::ordered_json InputSummary(const InputResult& r) {
  nlohmann::ordered_json object;
  object["input"] = r.input;
  // A missing output is written as null, which a reader can tell from a name.
  object["output"] = r.output.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.output);
  object["status"] = StatusName(r.status);
  if (r.status == InputResult::Status::kFailed) {
    object["error"] = {{"step", r.step}, {"number", r.error_number}, {"message", r.message}};
    if (r.signal != 0) object["error"]["signal"] = r.signal;
  }
  object["lines_read"] = r.lines_read;
  object["written"] = r.written;
  // Without counts these keys are left out altogether rather than written as zero, which would
  // read as a check that found nothing.
  if (r.counts) {
    const CheckSummary& c = *r.counts;
    object["blank"] = c.blank;
    object["excluded"] = c.excluded;
    // Made an object explicitly, as a default JSON value would print as null when no phrase
    // matched.
    nlohmann::ordered_json by_phrase = nlohmann::ordered_json::object();
    for (size_t i = 0; i < c.by_phrase.size(); ++i) {
      // Phrases are numbered from 1 and zero counts left out: counts 0, 3, 0, 2 become {"2": 3,
      // "4": 2}.
      if (c.by_phrase[i] != 0) by_phrase[std::to_string(i + 1)] = c.by_phrase[i];
    }
    object["excluded_by_phrase"] = by_phrase;
    object["group_lines"] = c.triggers;
    object["suspect"] = c.suspect_count;
    nlohmann::ordered_json suspects = nlohmann::ordered_json::array();
    for (size_t i = 0; i < c.suspects.size() && i < kSuspectsShown; ++i) {
      nlohmann::ordered_json findings = nlohmann::ordered_json::array();
      for (const SuspectFinding& f : c.suspects[i].findings) {
        findings.push_back({{"text", f.text}, {"hint", f.hint}});
      }
      suspects.push_back({{"line", c.suspects[i].line}, {"findings", findings}});
    }
    object["suspects"] = suspects;
  }
  object["seconds"] = r.seconds;
  return object;
}

nlohmann::ordered_json TotalsSummary(const std::vector<InputResult>& results, double seconds, int signal) {
  uint64_t ok = 0, failed = 0, skipped = 0, lines_read = 0, written = 0, suspect = 0;
  for (const InputResult& r : results) {
    // Each comparison adds 1 or 0, so the three status counts sum to the number of inputs.
    ok += r.status == InputResult::Status::kOk;
    failed += r.status == InputResult::Status::kFailed;
    skipped += r.status == InputResult::Status::kSkipped;
    lines_read += r.lines_read;
    written += r.written;
    if (r.counts) suspect += r.counts->suspect_count;
  }
  nlohmann::ordered_json totals = {{"inputs", results.size()}, {"ok", ok},           {"failed", failed},
                           {"skipped", skipped},       {"lines_read", lines_read},
                           {"written", written},       {"suspect", suspect}, {"seconds", seconds}};
  if (signal != 0) totals["signal"] = signal;
  // The double braces make an object with one key; a single pair would make a two-element array.
  return {{"totals", totals}};
}

std::string JsonLine(const nlohmann::ordered_json& object) {
  // The indent of -1 puts everything on one line, and line breaks inside strings are escaped. The
  // default error handler would throw on a file name that isn't valid UTF-8.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace colsift::batch
