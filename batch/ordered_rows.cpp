/*
 * Lets inputs converted in parallel reach one sink in input order. Rows written before an input's
 * turn are held in memory or a temporary file; the first write or commit that finds the turn come
 * opens the sink's rows and replays them ahead of anything newer. Commit and Abandon both end by
 * reporting the input done, which is what lets the next one proceed.
 */
#include "batch/ordered_rows.h"

#include <cerrno>

#include "platform/run_error.h"

namespace colsift::batch {
namespace {

constexpr size_t kMostHeldInMemory = size_t{16} << 20;

}  // namespace

bool Turnstile::IsTurn(size_t index) {
  std::lock_guard lock(mutex_);
  return turn_ == index;
}

void Turnstile::WaitForTurn(size_t index) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [&] { return turn_ == index; });
}

void Turnstile::Done(size_t index) {
  {
    std::lock_guard lock(mutex_);
    // An index done ahead of its turn is only marked: with 0 and 2 done, Done(1) moves the turn
    // from 1 straight to 3.
    done_[index] = true;
    while (turn_ < done_.size() && done_[turn_]) ++turn_;
  }
  // Each waiter wants a different index, so waking just one could wake the wrong thread.
  turn_changed_.notify_all();
}

OrderedRows::OrderedRows(OutputSink& sink, const InputEntry& entry, Turnstile& turnstile)
    : sink_(sink), entry_(entry), turnstile_(turnstile) {}

OrderedRows::~OrderedRows() {
  if (!finished_) Abandon(false);
  if (spill_ != nullptr) std::fclose(spill_);
}

void OrderedRows::Hold(const char* data, size_t size) {
  // Once a spill file exists even small pieces go to it, which keeps the rows in order.
  if (spill_ == nullptr && held_.size() + size <= kMostHeldInMemory) {
    held_.append(data, size);
    return;
  }
  if (spill_ == nullptr) {
    spill_ = std::tmpfile();
    if (spill_ == nullptr) ThrowErrno(errno);
    if (std::fwrite(held_.data(), 1, held_.size(), spill_) != held_.size()) ThrowErrno(errno);
    held_.clear();
    held_.shrink_to_fit();
  }
  if (std::fwrite(data, 1, size, spill_) != size) ThrowErrno(errno);
}

void OrderedRows::TakeTurn() {
  try {
    rows_ = sink_.Open(entry_);
  } catch (const RunError&) {
    open_failed_ = true;
    throw;
  }
  if (spill_ != nullptr) {
    // rewind reports no failure, so the flush before it is checked: buffered rows that can't be
    // written show here.
    if (std::fflush(spill_) != 0) ThrowErrno(errno);
    std::rewind(spill_);
    std::string block(size_t{1} << 20, '\0');
    while (const size_t got = std::fread(block.data(), 1, block.size(), spill_)) {
      rows_->Write(block.data(), got);
    }
    if (std::ferror(spill_)) ThrowErrno(errno);
    std::fclose(spill_);
    spill_ = nullptr;
  }
  if (!held_.empty()) rows_->Write(held_.data(), held_.size());
  held_.clear();
  held_.shrink_to_fit();
}

void OrderedRows::Write(const char* data, size_t size) {
  if (!rows_ && turnstile_.IsTurn(entry_.index)) TakeTurn();
  if (rows_) {
    rows_->Write(data, size);
  } else {
    Hold(data, size);
  }
}

void OrderedRows::Flush() {
  if (rows_) rows_->Flush();
}

void OrderedRows::Commit() {
  turnstile_.WaitForTurn(entry_.index);
  if (!rows_) TakeTurn();
  rows_->Commit();
  // Set only after the sink's commit returned: if that throws, Abandon still runs and passes the
  // turn on.
  finished_ = true;
  turnstile_.Done(entry_.index);
}

void OrderedRows::Abandon(bool output_failed) noexcept {
  if (finished_) return;
  finished_ = true;
  turnstile_.WaitForTurn(entry_.index);
  // The rows held back reach the sink as they would have without waiting, so what a failed
  // input leaves is the same for any number of jobs.
  if (!rows_ && !open_failed_ && !output_failed) {
    try {
      TakeTurn();
    } catch (...) {
    }
  }
  if (rows_) rows_->Abandon(output_failed);
  turnstile_.Done(entry_.index);
}

}  // namespace colsift::batch
