#include "app/propose_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/error_recovery.h"
#include "app/quit_program.h"
#include "convert/conversion_failure.h"
#include "platform/destination.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "preview/check_text.h"
#include "preview/conversion_check.h"
#include "propose/proposal.h"
#include "propose/proposal_printout.h"
#include "propose/report_sample.h"
#include "settings/parameter_file.h"

namespace colsift {
namespace {

constexpr size_t kNameWidth = 40;

void Refuse(RunContext& context, const std::string& message) {
  std::fprintf(stderr, "colsift: %s\n", message.c_str());
  QuitProgram(context.console, kExitFailure);
}

// The sample the proposal read, as a report of its own for the check.
class SampleSource : public ByteSource {
 public:
  explicit SampleSource(const std::string& bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t capacity) override {
    const size_t size = std::min(capacity, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, size);
    at_ += size;
    return size;
  }
  int64_t SizeHint() const override { return static_cast<int64_t>(bytes_.size()); }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

// What --check would say of the proposed description, run on the sample: the suspect values
// with their hints as well as the counts. Its line numbers are the sample's.
std::string SampleCheck(const ConversionSettings& settings, const propose::ReportSample& sample) {
  SampleSource source(sample.bytes);
  const CheckSummary summary = CheckReport(settings, source);
  std::string text = sample.whole ? "check of the proposal on the whole report:\n"
                                  : "check of the proposal on the sample (its own line "
                                    "numbers):\n";
  for (const std::string& line : CheckReportLines(settings, summary)) text += line + "\n";
  return text;
}

// A name that stands for anything, a dangling link too.
bool NameTaken(const std::string& name) {
  struct stat status;
  return ::lstat(name.c_str(), &status) == 0;
}

}  // namespace

std::string ProposedInputName(const std::string& report) {
  if (report.size() <= kNameWidth) return report;
  const size_t slash = report.find_last_of('/');
  return slash == std::string::npos ? report : report.substr(slash + 1);
}

std::string ProposedOutputName(const std::string& input_name) {
  const size_t slash = input_name.find_last_of('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = input_name.find_last_of('.');
  // A dot that starts the base name (".report") is no extension's.
  const bool extension = dot != std::string::npos && dot > base;
  return (extension ? input_name.substr(0, dot) : input_name) + ".csv";
}

void RunProposal(RunContext& context, const CommandLine& line) {
  const std::string report = *line.input_override;
  try {
    // The user's files are never replaced by a guess: the name must be free, in any letter
    // case under which the save would find a file.
    if (NameTaken(line.parameter_file_name) || NameTaken(ParameterFilePath(context.settings))) {
      Refuse(context, "the parameter file exists: " + line.parameter_file_name +
                          " (--propose writes a new one only; it is left as it was)");
    }
    platform::InputFile input;
    {
      StepScope scope(step::kOpenInput);
      input = platform::InputFile::Open(report);
    }
    StepScope scope(step::kConversion);
    const propose::ReportSample sample = propose::ReadSample(input);
    input.Close();
    const propose::Proposal proposal =
        propose::ProposeFromSample(sample, line.encoding ? &*line.encoding : nullptr);
    if (!proposal.found) Refuse(context, "nothing proposed for " + report + ": " + proposal.refusal);
    ConversionSettings settings = proposal.settings;
    SwitchOnAlso(settings.options, line.forced_options);
    settings.parameter_file_name = context.settings.parameter_file_name;
    settings.input_file_name = ProposedInputName(report);
    settings.output_file_name = line.output_override.value_or(ProposedOutputName(settings.input_file_name));
    SaveParameterFile(settings);
    const platform::DateTimeText now = platform::CurrentDateTime();
    propose::Proposal shown = proposal;
    shown.settings = settings;
    const std::string text =
        propose::FormatProposal(shown, now.date, now.time) + SampleCheck(settings, sample);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      throw RunError(err::kDeviceIoError, "standard output");
    }
  } catch (const RunError& error) {
    HandleRunError(context, error);
    QuitProgram(context.console, kExitFailure);
  } catch (const std::bad_alloc&) {
    HandleRunError(context, ConversionFailure(std::current_exception()));
    QuitProgram(context.console, kExitFailure);
  }
  QuitProgram(context.console, kExitSuccess);
}

}  // namespace colsift
