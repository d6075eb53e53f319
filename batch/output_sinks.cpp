#include "batch/output_sinks.h"

#include "platform/files.h"

namespace colsift::batch {
namespace {

class FileRows : public InputRows {
 public:
  explicit FileRows(platform::OutputFile file) : file_(std::move(file)) {}
  void Write(const char* data, size_t size) override { file_.Write(data, size); }
  void Flush() override { file_.Flush(); }
  void Commit() override { file_.Close(); }
  void Abandon(bool output_failed) noexcept override {
    if (output_failed) {
      file_.CloseKeepingWholeLines();
    } else {
      file_.Abandon();
    }
  }

 private:
  platform::OutputFile file_;
};

}  // namespace

std::unique_ptr<InputRows> CsvFilesSink::Open(const InputEntry& input) {
  return std::make_unique<FileRows>(platform::OutputFile::Create(input.output));
}

struct StandardOutputSink::Stream {
  platform::OutputFile file = platform::OutputFile::StandardOutput();
};

StandardOutputSink::StandardOutputSink() = default;
StandardOutputSink::~StandardOutputSink() = default;

namespace {

// One input's share of standard output: the stream stays open for the inputs after it.
class StreamRows : public InputRows {
 public:
  explicit StreamRows(platform::OutputFile& file) : file_(file) {}
  void Write(const char* data, size_t size) override { file_.Write(data, size); }
  void Flush() override { file_.Flush(); }
  void Commit() override { file_.Flush(); }
  void Abandon(bool output_failed) noexcept override {
    if (output_failed) return;  // the stream cut itself back to whole lines
    try {
      file_.Flush();
    } catch (...) {
    }
  }

 private:
  platform::OutputFile& file_;
};

}  // namespace

std::unique_ptr<InputRows> StandardOutputSink::Open(const InputEntry&) {
  // Opened with the first input, so that a refused standard output (55: it is an input) is
  // that input's failure.
  if (!stream_) stream_ = std::make_unique<Stream>();
  return std::make_unique<StreamRows>(stream_->file);
}

void StandardOutputSink::Finish(bool) {
  if (stream_) stream_->file.Close();
}

std::unique_ptr<OutputSink> ChooseOutputSink(const BatchRequest& request, std::string* usage_error) {
  (void)usage_error;
  if (request.output == "-") return std::make_unique<StandardOutputSink>();
  return std::make_unique<CsvFilesSink>();
}

}  // namespace colsift::batch
