#pragma once

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/output_sink.h"

namespace colsift::batch {

// The order in which inputs may reach a sink that takes them in input order: input i's turn
// comes when every input before it is done (converted, failed or skipped).
class Turnstile {
 public:
  explicit Turnstile(size_t inputs) : done_(inputs, false) {}
  bool IsTurn(size_t index);
  void WaitForTurn(size_t index);
  void Done(size_t index);

 private:
  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::vector<bool> done_;
  size_t turn_ = 0;
};

// The rows of one input for an in-order sink: held back (in memory, then in a temporary file)
// until the input's turn comes, then written through. Open failures of the sink are the
// input's failure at the output's step, which OpenFailed tells.
class OrderedRows : public InputRows {
 public:
  OrderedRows(OutputSink& sink, const InputEntry& entry, Turnstile& turnstile);
  ~OrderedRows() override;

  void Write(const char* data, size_t size) override;
  void Flush() override;
  void Commit() override;  // waits for the turn
  void Abandon(bool output_failed) noexcept override;  // waits for the turn
  bool OpenFailed() const { return open_failed_; }

 private:
  void TakeTurn();  // opens the sink's rows and writes out what was held back
  void Hold(const char* data, size_t size);

  OutputSink& sink_;
  const InputEntry& entry_;
  Turnstile& turnstile_;
  std::unique_ptr<InputRows> rows_;
  bool open_failed_ = false;
  bool finished_ = false;
  std::string held_;
  std::FILE* spill_ = nullptr;  // once more than kMostHeldInMemory is held back
};

}  // namespace colsift::batch
