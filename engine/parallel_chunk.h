#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/group_summary.h"
#include "convert/line_builder.h"
#include "convert/output_buffer.h"
#include "engine/parallel_plan.h"
#include "engine/stream_converter.h"

namespace colsift {

// One chunk of the input and what its worker made of it: the lines that start in
// [index * chunk_size, (index + 1) * chunk_size). Its worker first summarizes the chunk's
// group rows (GroupSummary), then waits for the exact group values coming in, which the
// summaries of the chunks before give as a running total, and converts the chunk from them:
// no output is ever made twice.
//
// A chunk lives in one of a fixed ring of slots. The worker hands its converter's output blocks
// over whole, taking a spare buffer in exchange; the writer takes the front block out of the
// queue, writes it without the lock and puts it back among the board's spares, so neither ever
// touches bytes the other may be using, and buffers are reused from chunk to chunk. Each slot
// has its own conditions: a hand-over wakes only the thread that waits for it.
//
// Every field is read and written under ChunkBoard::mutex_ only.
struct alignas(64) Chunk {
  enum class State {
    kFindingRange,  // taken by a worker, which finds its range and summarizes it
    kSummarized,    // `summary` holds; the worker waits for `incoming`
    kConverting,    // converting from `incoming`, handing blocks over
    kConverted,     // all of its output is in `blocks` or written; `outgoing` holds
    kFailed,        // its conversion ended with `error`; nothing after it is written
    kCancelled,     // no longer needed: a chunk before it failed, or the board stopped
  };
  uint64_t index = 0;
  State state = State::kFindingRange;
  GroupSummary summary;  // from kSummarized
  bool has_incoming = false;  // set by ChunkBoard::AdvanceTotal
  GroupValues incoming;
  GroupValues outgoing;  // the values after its last line, from kConverted
  std::deque<OutputBuffer> blocks;  // output handed to the writer and not yet taken, in order
  size_t pending = 0;               // the bytes in `blocks`
  std::exception_ptr error;  // the failure that ended its conversion (kFailed)
  ConversionCounts counts;
  bool writer_waiting = false;  // the writer sleeps on `ready`
  bool worker_waiting = false;  // the worker sleeps on `wake_worker`
  std::condition_variable ready;        // a block came, or the conversion ended
  std::condition_variable wake_worker;  // the writer took a block, or `incoming` came

  bool Ended() const { return state >= State::kConverted; }
  // Makes the slot ready for chunk `chunk_index`; the blocks left in it go to `spare`.
  void Reset(uint64_t chunk_index, std::vector<OutputBuffer>& spare);
};

// The chunks in flight, the worker threads and the writer's in-order writing.
class ChunkBoard {
 public:
  // `conversion`: the run's plan, which every worker shares.
  ChunkBoard(SharedPlan conversion, const ByteSource& source, const ParallelPlan& plan);
  ~ChunkBoard();

  // Starts the workers; returns how many could be started (a thread the system refuses is
  // none), 0 when the chunks must be converted some other way.
  size_t Start();
  // Writes the chunks' output to `sink` in file order on the calling thread; rethrows the
  // first failure in file order. Calls `progress` at most once an `interval`.
  ConversionCounts WriteInOrder(ByteSink& sink, const ProgressFn& progress,
                                std::chrono::milliseconds interval);
  // Stops and joins the workers; the output of chunks not written is dropped.
  void Stop();

  // Called on the worker thread by a chunk's sink: queues `block` for the writer and leaves an
  // empty buffer in it; waits while the chunk holds as much as it may.
  void HandOver(Chunk& chunk, OutputBuffer& block);
  // Called on the worker thread before each read: throws to end a conversion not needed.
  void CheckGoingOn(const Chunk& chunk) const;

 private:
  void Work();
  // Ends the whole board on a failure of its own bookkeeping between chunks (out of memory),
  // which no chunk's conversion caught: the writer rethrows it instead of waiting on.
  void FailBoard(std::exception_ptr error);
  Chunk* TakeNext();
  // Converts the chunk with the worker's own converter and summarizer, which keep their buffers
  // from chunk to chunk; made here when null (no summarizer when there is nothing to summarize).
  void ConvertChunk(Chunk& chunk, std::unique_ptr<StreamConverter>& converter,
                    std::unique_ptr<GroupSummarizer>& summarizer);
  // The chunk's range [begin, end) of line starts. True when its last line runs on too far to
  // look for its end: the conversion then ends the range at the first line start from the
  // next chunk on.
  bool FindRange(uint64_t index, uint64_t& begin, uint64_t& end);
  // Carries the running total of group values as far as the chunks' summaries and ends allow,
  // giving each chunk on the way its incoming values. Called under mutex_.
  void AdvanceTotal();
  Chunk& Slot(uint64_t index) { return *slots_[index % slots_.size()]; }
  // Waits on `chunk.ready` until `ready()` holds, reporting progress while it waits.
  template <typename Ready>
  void WaitFor(std::unique_lock<std::mutex>& lock, Chunk& chunk, Ready ready,
               const ProgressFn& progress, uint64_t done_bytes);
  void WriteBlocks(Chunk& chunk, ByteSink& sink, const ProgressFn& progress);
  void MaybeReport(const ProgressFn& progress, uint64_t done);

  // Set before Start and only read after.
  SharedPlan conversion_;   // the run's plan, shared by every worker's converter
  SharedPlan groups_only_;  // the plan of the summaries; null without them
  const ByteSource& source_;
  ParallelPlan plan_;
  uint64_t size_;
  uint64_t chunk_count_;
  bool summarize_;  // worth summarizing: more than one worker, and group rows to follow
  std::chrono::milliseconds interval_{100};  // the writer's alone
  std::chrono::steady_clock::time_point last_report_{};  // the writer's alone

  std::mutex mutex_;
  std::condition_variable slot_free_;  // a worker may take the next chunk
  std::vector<std::unique_ptr<Chunk>> slots_;  // chunk k lives in slot k % size; fixed
  // Under mutex_:
  uint64_t first_index_ = 0;  // the chunk the writer is on
  uint64_t next_index_ = 0;   // the next chunk to hand to a worker
  uint64_t total_for_ = 0;    // the chunk whose incoming values `total_` are
  GroupValues total_;
  std::vector<OutputBuffer> spare_;  // empty output buffers
  // No line starts in [line_free_from_, line_free_to_), the rest of a giant line that a chunk
  // has converted; line_free_to_ is a line start (or the end of the input).
  uint64_t line_free_from_ = 0;
  uint64_t line_free_to_ = 0;
  // Read by workers without the lock, between reads:
  std::atomic<uint64_t> stop_after_{UINT64_MAX};  // chunks after a failing one are not needed
  std::atomic<bool> stopping_{false};
  std::exception_ptr board_error_;  // set by FailBoard, under mutex_
  std::vector<std::thread> workers_;  // the calling thread's alone
};

}  // namespace colsift
