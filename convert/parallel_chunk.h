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

#include "convert/line_builder.h"
#include "convert/parallel_converter.h"
#include "convert/stream_converter.h"

namespace colsift {

// One chunk of the input and what its worker made of it. A chunk holds the lines that start
// in [index * chunk_size, (index + 1) * chunk_size). Its worker converts it starting from a
// guess of the group values coming in; the output made before every group column has been set
// inside the chunk (the head) is right only when the guess was, and is made again otherwise.
//
// A chunk lives in one of a fixed ring of slots, so its output buffers are reused from chunk to
// chunk. The worker hands its converter's output blocks over whole, taking a spare buffer in
// exchange; the writer takes the front block out of the queue, writes it without the lock and
// puts it back among the spares, so neither ever touches bytes the other may be using. Each
// slot has its own conditions: a hand-over wakes only the thread that waits for it.
struct alignas(64) Chunk {
  uint64_t index = 0;
  uint64_t begin = 0;  // the input range of its lines, known once `ranged`
  uint64_t end = 0;
  bool ranged = false;
  GroupValues guess;
  bool exact = false;      // the guess is known to be right (the first chunk)
  bool validated = false;  // the writer has checked the guess: the output stands
  std::deque<OutputBuffer> blocks;  // output handed to the writer and not yet taken, in order
  size_t pending = 0;               // the bytes in `blocks`
  std::vector<OutputBuffer> spare;  // empty buffers, kept from chunk to chunk
  PieceWatch watch;      // as of the last hand-over, or the end
  bool done = false;       // the worker has finished with it (also when abandoned)
  bool abandoned = false;  // gave up: unsettled output grew too large to hold
  std::exception_ptr error;  // the RunError that ended its conversion
  GroupValues final_values;
  ConversionCounts counts;
  bool writer_waiting = false;  // the writer sleeps on `ready`
  bool worker_waiting = false;  // the worker sleeps on `room`
  std::condition_variable ready;  // output, the guess's fate or the end became known
  std::condition_variable room;   // the writer took a block

  // Makes the slot ready for chunk `chunk_index`, keeping its buffers.
  void Reset(uint64_t chunk_index);
  // Moves the queued blocks, emptied, to the spares.
  void DropBlocks();
};

// The chunks in flight, the worker threads and the writer's in-order writing.
class ChunkBoard {
 public:
  ChunkBoard(const ConversionSettings& settings, const ByteSource& source,
             const ParallelPlan& plan);
  ~ChunkBoard();

  void Start();
  // Writes the chunks' output to `sink` in file order on the calling thread, making again what
  // a wrong guess spoiled; rethrows the first failure in file order. Calls `progress` at most
  // once an `interval`.
  ConversionCounts WriteInOrder(ByteSink& sink, const ProgressFn& progress,
                                std::chrono::milliseconds interval);
  // Stops and joins the workers; the output of chunks not written is dropped.
  void Stop();

  // Called by a chunk's sink and source on the worker thread. HandOver queues `block` for the
  // writer and leaves an empty buffer in it.
  void HandOver(Chunk& chunk, const PieceWatch& watch, OutputBuffer& block);
  void CheckGoingOn(const Chunk& chunk) const;

 private:
  void Work();
  void ConvertChunk(Chunk& chunk);
  Chunk* TakeNext();
  Chunk& Slot(uint64_t index) { return *slots_[index % slots_.size()]; }
  // Converts [begin, end) of `chunk` from `incoming` straight to the sink; with `head_only`
  // it stops where the chunk settles. Returns the group values after it.
  GroupValues ConvertOnCaller(const Chunk& chunk, const GroupValues& incoming, bool head_only,
                              ByteSink& sink, ConversionCounts* counts);
  // Waits on `chunk.ready` until `ready()` holds, reporting progress while it waits.
  template <typename Ready>
  void WaitFor(std::unique_lock<std::mutex>& lock, Chunk& chunk, Ready ready,
               const ProgressFn& progress, uint64_t done_bytes);
  void WriteBlocks(Chunk& chunk, ByteSink& sink, size_t& skip, const ProgressFn& progress);
  void MaybeReport(const ProgressFn& progress, uint64_t done);

  const ConversionSettings& settings_;
  const ByteSource& source_;
  ParallelPlan plan_;
  uint64_t size_;
  uint64_t chunk_count_;
  std::chrono::milliseconds interval_{100};

  std::mutex mutex_;
  std::condition_variable slot_free_;  // a worker may take the next chunk
  std::vector<std::unique_ptr<Chunk>> slots_;  // chunk k lives in slot k % size
  uint64_t first_index_ = 0;  // the chunk the writer is on
  uint64_t next_index_ = 0;   // the next chunk to hand to a worker
  std::atomic<uint64_t> stop_after_{UINT64_MAX};  // chunks after a failing one are not needed
  std::atomic<bool> stopping_{false};
  GroupValues latest_known_;  // the group values coming into chunk `latest_for_`, the latest known
  uint64_t latest_for_ = 0;
  std::vector<std::thread> workers_;
  std::chrono::steady_clock::time_point last_report_{};
};

}  // namespace colsift
