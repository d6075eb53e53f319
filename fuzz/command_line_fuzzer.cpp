// Any arguments (the input split at zero bytes): parsing never crashes and what it finds keeps
// to the rules of the legacy switches.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace colsift;
  std::vector<std::string> arguments;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (size > 0) arguments.push_back(current);

  const CommandLine line = ParseCommandLine(arguments);
  if (line.action != CommandLine::Action::kRun) return 0;
  const std::string& text = line.legacy_text;
  for (char c : text) COLSIFT_FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  COLSIFT_FUZZ_CHECK(text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (text.find("$$Q") != std::string::npos) COLSIFT_FUZZ_CHECK(line.unattended);
  if (text.find("/M") != std::string::npos) COLSIFT_FUZZ_CHECK(line.force_mono);
  const size_t p = text.find("/P=");
  if (p != std::string::npos) {
    COLSIFT_FUZZ_CHECK(line.batch_run && line.unattended);
    // The name runs from behind "/P=" to the next "/" or the end, exactly as it stands.
    const size_t end = text.find('/', p + 3);
    COLSIFT_FUZZ_CHECK(line.parameter_file_name == text.substr(p + 3, end == std::string::npos
                                                                          ? std::string::npos
                                                                          : end - p - 3));
  }
  if (line.batch_run) COLSIFT_FUZZ_CHECK(line.unattended);
  if (line.input_override || line.output_override) COLSIFT_FUZZ_CHECK(line.batch_run);
  return 0;
}
