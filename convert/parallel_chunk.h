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
#include <string>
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
struct Chunk {
  uint64_t index = 0;
  uint64_t begin = 0;  // the input range of its lines, known once `ranged`
  uint64_t end = 0;
  bool ranged = false;
  GroupValues guess;
  bool exact = false;      // the guess is known to be right (the first chunk)
  bool validated = false;  // the coordinator has checked the guess: the output stands
  bool head_of_line = false;  // its output goes to the sink now: it may hold any amount
  std::deque<std::string> blocks;  // output not yet taken by the coordinator
  size_t held = 0;                 // bytes in `blocks`
  PieceWatch watch;                // as of the last block handed over, or the end
  bool done = false;       // the worker has finished with it (also when abandoned)
  bool abandoned = false;  // gave up: unsettled output grew too large to hold
  std::exception_ptr error;  // the RunError that ended its conversion
  GroupValues final_values;
  ConversionCounts counts;
};

// The chunks in flight, the worker threads and the coordinator's in-order writing.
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

  // Called by a chunk's sink and source on the worker thread.
  void HandOver(Chunk& chunk, const PieceWatch& watch, const char* data, size_t size);
  void CheckGoingOn(const Chunk& chunk) const;

 private:
  void Work();
  void ConvertChunk(Chunk& chunk);
  Chunk* TakeNext();
  // Converts [begin, end) of `chunk` from `incoming` straight to the sink; with `head_only`
  // it stops where the chunk settles. Returns the group values after it.
  GroupValues ConvertOnCaller(const Chunk& chunk, const GroupValues& incoming, bool head_only,
                              ByteSink& sink, ConversionCounts* counts);
  void WriteBlocks(Chunk& chunk, ByteSink& sink, size_t& skip, const ProgressFn& progress,
                   std::chrono::milliseconds interval);
  void MaybeReport(const ProgressFn& progress, uint64_t done,
                   std::chrono::milliseconds interval);

  const ConversionSettings& settings_;
  const ByteSource& source_;
  ParallelPlan plan_;
  uint64_t size_;
  uint64_t chunk_count_;
  size_t window_;  // chunks in flight at most

  std::mutex mutex_;
  std::condition_variable changed_;  // any chunk or the board changed
  std::deque<std::unique_ptr<Chunk>> chunks_;  // from the one being written on
  uint64_t first_index_ = 0;  // index of chunks_.front()
  uint64_t next_index_ = 0;   // the next chunk to hand to a worker
  std::atomic<uint64_t> stop_after_{UINT64_MAX};  // chunks after a failing one are not needed
  std::atomic<bool> stopping_{false};
  GroupValues latest_known_;  // the group values coming into chunk `latest_for_`, the latest known
  uint64_t latest_for_ = 0;
  std::vector<std::thread> workers_;
  std::chrono::steady_clock::time_point last_report_{};
};

}  // namespace colsift
