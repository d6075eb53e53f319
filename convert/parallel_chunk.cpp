/*
 * Converts one input on several worker threads while the calling thread writes the results in file
 * order. Workers take chunks in turn, find the range of their lines, convert it from a guessed set
 * of incoming group values and queue output blocks in the chunk's slot. The calling thread checks
 * each guess against the values the previous chunk really ended with, and converts the head or the
 * whole chunk again where the worker's output cannot stand. One mutex guards the ring indices and
 * the slots' shared state. Start has to come before WriteInOrder, and Stop joins the workers.
 */
#include "convert/parallel_chunk.h"

#include <algorithm>

#include "platform/run_error.h"

namespace colsift {
namespace {

// What FindLineStart returns when no line starts in its range; its own file defines the same
// constant, and the two must agree.
constexpr uint64_t kNone = UINT64_MAX;
// Room past the size at which a converter hands its block over: the line that crosses it.
constexpr size_t kBlockSlack = 4096;

// Thrown on a worker whose chunk is no longer needed.
struct Cancelled {};
// Thrown on a worker whose chunk's unsettled output grew past what it may hold.
struct Abandoned {};

// The bytes of one chunk's range, read at their offsets.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(const ChunkBoard* board, const Chunk& chunk, const ByteSource& file)
      : board_(board), chunk_(chunk), file_(file), position_(chunk.begin) {}

  size_t Read(char* buffer, size_t capacity) override {
    if (board_ != nullptr) board_->CheckGoingOn(chunk_);
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(capacity, chunk_.end - position_));
    if (wanted == 0) return 0;
    const size_t got = file_.ReadAt(position_, buffer, wanted);
    position_ += got;
    return got;
  }

 private:
  const ChunkBoard* board_;
  const Chunk& chunk_;
  const ByteSource& file_;
  uint64_t position_;
};

// Hands a worker's output to the board, block by block.
class ChunkSink : public BlockSink {
 public:
  ChunkSink(ChunkBoard& board, Chunk& chunk, const PieceWatch& watch)
      : board_(board), chunk_(chunk), watch_(watch) {}
  void TakeBlock(OutputBuffer& block) override { board_.HandOver(chunk_, watch_, block); }
  void Write(const char* data, size_t size) override {
    OutputBuffer block(size);
    block.Append({data, size});
    board_.HandOver(chunk_, watch_, block);
  }

 private:
  ChunkBoard& board_;
  Chunk& chunk_;
  const PieceWatch& watch_;
};

}  // namespace

// Runs under the board's mutex. It leaves writer_waiting alone, because the writer may already be
// asleep on this slot until the chunk is taken; TakeNext sets the guess next, and ConvertChunk
// overwrites final_values at its end.
void Chunk::Reset(uint64_t chunk_index) {
  index = chunk_index;
  begin = end = 0;
  ranged = false;
  exact = chunk_index == 0;
  validated = false;
  DropBlocks();
  watch = PieceWatch{};
  done = abandoned = false;
  error = nullptr;
  counts = ConversionCounts{};
  worker_waiting = false;
}

ChunkBoard::ChunkBoard(const ConversionSettings& settings, const ByteSource& source,
                       const ParallelPlan& plan)
    : settings_(settings),
      source_(source),
      plan_(plan),
      size_(static_cast<uint64_t>(std::max<int64_t>(source.SizeHint(), 0))) {
  plan_.threads = std::max<size_t>(plan_.threads, 1);
  plan_.chunk_size = std::max<uint64_t>(plan_.chunk_size, 1);
  plan_.held_output = std::max<size_t>(plan_.held_output, 1);
  // Rounds up: 100 bytes in chunks of 30 give (100 + 29) / 30 = 4 chunks. An empty input still
  // gets one, so the slot ring is not empty and Slot does not divide by zero.
  chunk_count_ = std::max<uint64_t>((size_ + plan_.chunk_size - 1) / plan_.chunk_size, 1);
  // Two chunks a worker: one it converts while the other waits to be written.
  const uint64_t window = std::min<uint64_t>(2 * plan_.threads, chunk_count_);
  for (uint64_t i = 0; i < window; ++i) slots_.push_back(std::make_unique<Chunk>());
}

ChunkBoard::~ChunkBoard() { Stop(); }

void ChunkBoard::Start() {
  for (size_t i = 0; i < plan_.threads; ++i) workers_.emplace_back([this] { Work(); });
}

void ChunkBoard::Stop() {
  {
    // Setting the flag under the mutex keeps it from falling between a worker's test and its going
    // to sleep; that worker would miss the notification and the join below would hang.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const auto& slot : slots_) slot->room.notify_all();
  }
  slot_free_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
}

// The failing chunk itself and those before it go on, since their output is still to be written.
// Relaxed loads are enough: a stop seen late costs only some needless work.
void ChunkBoard::CheckGoingOn(const Chunk& chunk) const {
  if (stopping_.load(std::memory_order_relaxed) ||
      chunk.index > stop_after_.load(std::memory_order_relaxed)) {
    throw Cancelled{};
  }
}

void Chunk::DropBlocks() {
  for (OutputBuffer& block : blocks) {
    block.clear();
    spare.push_back(std::move(block));
  }
  blocks.clear();
  pending = 0;
}

void ChunkBoard::HandOver(Chunk& chunk, const PieceWatch& watch, OutputBuffer& block) {
  const size_t size = block.size();
  std::unique_lock lock(mutex_);
  for (;;) {
    CheckGoingOn(chunk);
    chunk.watch = watch;
    // A speculative chunk must not wait for room: the writer may be waiting for it to settle or
    // end, taking no blocks meanwhile, and neither would move. With held_output 100, 80 bytes
    // pending and a block of 30, it is abandoned, while any other chunk waits.
    const bool speculative = !chunk.exact && !chunk.validated && !watch.settled;
    if (speculative && chunk.pending + size > plan_.held_output) {
      // Cheaper to make this chunk again on the calling thread than to hold its output.
      chunk.abandoned = true;
      chunk.DropBlocks();
      if (chunk.writer_waiting) chunk.ready.notify_one();
      throw Abandoned{};
    }
    // A block larger than what may be held goes alone.
    if (chunk.pending + size <= plan_.held_output || chunk.pending == 0) break;
    chunk.worker_waiting = true;
    chunk.room.wait(lock);
    chunk.worker_waiting = false;
  }
  chunk.blocks.push_back(std::move(block));
  chunk.pending += size;
  // A moved-from OutputBuffer has lost its bytes but keeps its size and capacity, so `block` must
  // get another buffer before it is written to again.
  if (chunk.spare.empty()) {
    block = OutputBuffer(plan_.buffers.write_size + kBlockSlack);
  } else {
    block = std::move(chunk.spare.back());
    chunk.spare.pop_back();
  }
  if (chunk.writer_waiting) chunk.ready.notify_one();
}

Chunk* ChunkBoard::TakeNext() {
  std::unique_lock lock(mutex_);
  // The ring limits how far workers run ahead: with 8 slots and the writer on chunk 3, chunks up
  // to 10 may be taken, as chunk 11 needs the slot chunk 3 still holds.
  slot_free_.wait(lock, [this] {
    return stopping_ || next_index_ >= chunk_count_ || next_index_ > stop_after_ ||
           next_index_ < first_index_ + slots_.size();
  });
  if (stopping_ || next_index_ >= chunk_count_ || next_index_ > stop_after_) {
    slot_free_.notify_all();  // the others end too
    return nullptr;
  }
  Chunk& chunk = Slot(next_index_);
  chunk.Reset(next_index_++);
  chunk.guess = latest_known_;
  if (chunk.writer_waiting) chunk.ready.notify_one();
  return &chunk;
}

void ChunkBoard::Work() {
  while (Chunk* chunk = TakeNext()) ConvertChunk(*chunk);
}

void ChunkBoard::ConvertChunk(Chunk& chunk) {
  PieceWatch watch;
  GroupValues final_values;
  ConversionCounts counts;
  std::exception_ptr error;
  try {
    const uint64_t nominal = chunk.index * plan_.chunk_size;
    const uint64_t next = nominal + plan_.chunk_size;
    // Neighbours find their common border with the same search, so no line is lost or taken twice.
    // With chunks of 100 bytes and the first line feed at offset 250, chunk 0 ends at 251, chunk 1
    // finds no start in [100, 200) and is empty, and chunk 2 begins at 251.
    uint64_t begin = chunk.index == 0 ? 0 : FindLineStart(source_, nominal, next, size_);
    uint64_t end = begin;
    if (begin == kNone) {
      begin = end = nominal;  // no line starts here: the chunk is empty
    } else if (next >= size_) {
      end = size_;
    } else {
      end = FindLineStart(source_, next, size_ + 1, size_);
    }
    {
      std::lock_guard lock(mutex_);
      chunk.begin = begin;
      chunk.end = end;
      chunk.ranged = true;
    }
    StreamConverter converter(settings_, plan_.buffers);
    ChunkSource source(this, chunk, source_);
    ChunkSink sink(*this, chunk, watch);
    counts = converter.RunPiece(source, sink, chunk.guess, chunk.index == 0, watch);
    final_values = converter.Values();
  } catch (const RunError&) {
    error = std::current_exception();
    // Whatever comes after a failing line is never written.
    uint64_t after = stop_after_.load();
    // Lowers stop_after_ to the smallest failing index; a failed exchange reloads `after`. If
    // chunk 7 fails first and then chunk 5, it goes from 7 to 5, and a failure in 6 changes
    // nothing.
    while (chunk.index < after && !stop_after_.compare_exchange_weak(after, chunk.index)) {
    }
  } catch (const Abandoned&) {
  } catch (const Cancelled&) {
  }
  // Reached after giving up or cancelling too: the writer's waits and its draining of the queue
  // rely on `done` being set.
  std::lock_guard lock(mutex_);
  chunk.watch = watch;
  chunk.error = error;
  chunk.final_values = final_values;
  chunk.counts = counts;
  chunk.done = true;
  // The final values of a settled chunk no longer depend on its guess, so later chunks may start
  // from them before the writer gets here. latest_for_ only grows, which keeps a slow early chunk
  // from replacing newer values.
  if (watch.settled && !error && !chunk.abandoned && chunk.index + 1 > latest_for_) {
    latest_known_ = final_values;
    latest_for_ = chunk.index + 1;
  }
  if (chunk.writer_waiting) chunk.ready.notify_one();
}

GroupValues ChunkBoard::ConvertOnCaller(const Chunk& chunk, const GroupValues& incoming,
                                        bool head_only, ByteSink& sink,
                                        ConversionCounts* counts) {
  // A head is usually a few lines: small buffers keep its reads short.
  const ConvertBuffers buffers =
      head_only ? ConvertBuffers{size_t{64} << 10, size_t{64} << 10} : plan_.buffers;
  StreamConverter converter(settings_, buffers);
  ChunkSource source(nullptr, chunk, source_);
  PieceWatch watch;
  watch.stop_when_settled = head_only;
  const ConversionCounts made = converter.RunPiece(source, sink, incoming, chunk.index == 0, watch);
  if (counts != nullptr) *counts = made;
  return converter.Values();
}

void ChunkBoard::MaybeReport(const ProgressFn& progress, uint64_t done) {
  if (!progress) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_report_ < interval_) return;
  last_report_ = now;
  progress(done);
}

// Entered and left with the mutex held, but frees it while sleeping and during the progress
// callback, so workers are not held up. The loop tests ready() again after a timeout or a spurious
// wake-up.
template <typename Ready>
void ChunkBoard::WaitFor(std::unique_lock<std::mutex>& lock, Chunk& chunk, Ready ready,
                         const ProgressFn& progress, uint64_t done_bytes) {
  while (!ready()) {
    chunk.writer_waiting = true;
    const bool timed_out = chunk.ready.wait_for(lock, interval_) == std::cv_status::timeout;
    chunk.writer_waiting = false;
    if (timed_out && progress) {
      lock.unlock();
      MaybeReport(progress, done_bytes);
      lock.lock();
    }
  }
}

// `skip` is the number of output bytes to leave out because they were made again. With 150 to skip
// and blocks of 100 and 80 bytes, the first is dropped whole and the second is written from its
// byte 50.
void ChunkBoard::WriteBlocks(Chunk& chunk, ByteSink& sink, size_t& skip,
                             const ProgressFn& progress) {
  const uint64_t done_bytes = std::min(chunk.index * plan_.chunk_size, size_);
  std::unique_lock lock(mutex_);
  for (;;) {
    WaitFor(lock, chunk, [&] { return !chunk.blocks.empty() || chunk.done; }, progress,
            done_bytes);
    if (chunk.blocks.empty()) return;
    OutputBuffer block = std::move(chunk.blocks.front());
    chunk.blocks.pop_front();
    lock.unlock();
    const size_t size = block.size();
    const size_t dropped = std::min(skip, size);
    skip -= dropped;
    if (dropped < size) sink.Write(block.data() + dropped, size - dropped);
    block.clear();
    lock.lock();
    // Lowered only after the write, so the block being written still counts towards held_output.
    chunk.pending -= size;
    chunk.spare.push_back(std::move(block));
    if (chunk.worker_waiting) chunk.room.notify_one();
  }
}

ConversionCounts ChunkBoard::WriteInOrder(ByteSink& sink, const ProgressFn& progress,
                                          std::chrono::milliseconds interval) {
  interval_ = interval;
  GroupValues incoming;
  ConversionCounts total;
  for (uint64_t k = 0; k < chunk_count_; ++k) {
    const uint64_t done_bytes = std::min(k * plan_.chunk_size, size_);
    Chunk& chunk = Slot(k);
    std::unique_lock lock(mutex_);
    // Until chunk k is taken, its slot may still hold the state of an earlier chunk, so nothing
    // else in it may be read.
    WaitFor(lock, chunk, [&] { return next_index_ > k; }, progress, done_bytes);

    size_t skip = 0;
    bool remade = false;  // the whole chunk was made again here: its worker's output is void
    GroupValues outgoing;
    if (chunk.abandoned || !(chunk.exact || chunk.guess == incoming)) {
      WaitFor(lock, chunk, [&] { return chunk.done || chunk.watch.settled || chunk.abandoned; },
              progress, done_bytes);
      if (chunk.abandoned || (chunk.done && !chunk.watch.settled)) {
        // The worker has to be finished before the conversion here stores chunk.counts, which
        // ConvertChunk would otherwise overwrite.
        WaitFor(lock, chunk, [&] { return chunk.done; }, progress, done_bytes);
        if (!chunk.ranged) std::rethrow_exception(chunk.error);
        chunk.validated = true;
        lock.unlock();
        outgoing = ConvertOnCaller(chunk, incoming, false, sink, &chunk.counts);
        remade = true;
        skip = SIZE_MAX;
      } else {
        const uint64_t head_bytes = chunk.watch.head_bytes;
        lock.unlock();
        ConvertOnCaller(chunk, incoming, true, sink, nullptr);
        lock.lock();
        chunk.validated = true;
        skip = static_cast<size_t>(head_bytes);
        lock.unlock();
      }
    } else {
      // Ends the speculation: from now on the worker waits for room where it would have given up.
      chunk.validated = true;
      lock.unlock();
    }
    WriteBlocks(chunk, sink, skip, progress);

    lock.lock();
    if (chunk.error) {
      const std::exception_ptr error = chunk.error;
      lock.unlock();
      sink.Flush();
      std::rethrow_exception(error);
    }
    if (!remade) outgoing = chunk.final_values;
    total.lines_read += chunk.counts.lines_read;
    total.lines_written += chunk.counts.lines_written;
    incoming = outgoing;
    if (k + 1 > latest_for_) {
      latest_known_ = incoming;
      latest_for_ = k + 1;
    }
    // Gives the slot away: once the mutex is free, a worker may reset it for a later chunk, so
    // `chunk` must not be touched after the unlock.
    ++first_index_;
    lock.unlock();
    slot_free_.notify_one();
    MaybeReport(progress, std::min((k + 1) * plan_.chunk_size, size_));
  }
  sink.Flush();
  total.bytes_read = size_;
  return total;
}

}  // namespace colsift
