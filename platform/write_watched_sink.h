#pragma once

#include "platform/byte_stream.h"
#include "platform/run_error.h"

namespace colsift {

// A sink in front of another that notes whether a write or flush of it failed: the one
// failure of a conversion after which the whole lines written before it are kept.
class WriteWatchedSink : public ByteSink {
 public:
  explicit WriteWatchedSink(ByteSink& sink) : sink_(sink) {}
  void Write(const char* data, size_t size) override {
    Watch([&] { sink_.Write(data, size); });
  }
  void Flush() override {
    Watch([&] { sink_.Flush(); });
  }
  bool Failed() const { return failed_; }

 private:
  template <typename Operation>
  void Watch(Operation operation) {
    try {
      operation();
    } catch (const RunError&) {
      failed_ = true;
      throw;
    }
  }

  ByteSink& sink_;
  bool failed_ = false;
};

}  // namespace colsift
