#pragma once

#include <memory>
#include <string>

#include "batch/batch_request.h"
#include "batch/output_sink.h"

namespace colsift::batch {

// One CSV file an input, each under the replacing-file rule: a failed input leaves its file
// as it was (the whole lines written before a full disk excepted).
class CsvFilesSink : public OutputSink {
 public:
  bool InInputOrder() const override { return false; }
  HeaderLines Header() const override { return HeaderLines::kEveryInput; }
  bool NamesFiles() const override { return true; }
  std::unique_ptr<InputRows> Open(const InputEntry& input) override;
  std::string OutputName(const InputEntry& input) const override { return input.output; }
};

// Standard output: every input's rows one after another in input order, the header line
// once at the top. A failed input's rows written before the failure stay, as in a single run.
class StandardOutputSink : public OutputSink {
 public:
  StandardOutputSink();
  ~StandardOutputSink() override;
  bool InInputOrder() const override { return true; }
  HeaderLines Header() const override { return HeaderLines::kFirstInputOnly; }
  std::unique_ptr<InputRows> Open(const InputEntry& input) override;
  void Finish(bool stopped) override;
  std::string OutputName(const InputEntry&) const override { return "-"; }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

// The sink the request names: "-" standard output, else one file an input. Sets `usage_error`
// and returns null for an output it can't take.
std::unique_ptr<OutputSink> ChooseOutputSink(const BatchRequest& request, std::string* usage_error);

}  // namespace colsift::batch
