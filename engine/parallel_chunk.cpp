#include "engine/parallel_chunk.h"

#include <algorithm>
#include <utility>

#include "engine/chunk_seams.h"
#include "convert/conversion_plan.h"
#include "engine/stream_converter.h"
#include "engine/worker_start.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"

namespace colsift {
namespace {

constexpr uint64_t kNone = UINT64_MAX;
// Room past the size at which a converter hands its block over: the line that crosses it.
constexpr size_t kBlockSlack = 4096;

// Thrown on a worker whose chunk is no longer needed.
struct Cancelled {};

// Hands a worker's output to the board, block by block.
class ChunkSink : public BlockSink {
 public:
  ChunkSink(ChunkBoard& board, Chunk& chunk) : board_(board), chunk_(chunk) {}
  void TakeBlock(OutputBuffer& block) override { board_.HandOver(chunk_, block); }
  void Write(const char* data, size_t size) override {
    OutputBuffer block(size);
    block.Append({data, size});
    board_.HandOver(chunk_, block);
  }

 private:
  ChunkBoard& board_;
  Chunk& chunk_;
};

}  // namespace

void Chunk::Reset(uint64_t chunk_index, std::vector<OutputBuffer>& spare) {
  index = chunk_index;
  state = State::kFindingRange;
  summary = GroupSummary{};
  has_incoming = false;
  for (OutputBuffer& block : blocks) {
    block.clear();
    spare.push_back(std::move(block));
  }
  blocks.clear();
  pending = 0;
  error = nullptr;
  counts = ConversionCounts{};
  worker_waiting = false;
}

ChunkBoard::ChunkBoard(SharedPlan conversion, const ByteSource& source,
                       const ParallelPlan& plan)
    : conversion_(std::move(conversion)),
      source_(source),
      plan_(plan),
      size_(static_cast<uint64_t>(std::max<int64_t>(source.SizeHint(), 0))) {
  plan_.threads = std::max<size_t>(plan_.threads, 1);
  plan_.chunk_size = std::max<uint64_t>(plan_.chunk_size, 1);
  plan_.held_output = std::max<size_t>(plan_.held_output, 1);
  chunk_count_ = std::max<uint64_t>((size_ + plan_.chunk_size - 1) / plan_.chunk_size, 1);
  // A worker more than there are chunks would only start, make its buffers and end.
  plan_.threads = static_cast<size_t>(std::min<uint64_t>(plan_.threads, chunk_count_));
  // One worker takes the chunks in order: each one's incoming values are the last one's end.
  summarize_ = plan_.threads > 1 && !conversion_->groups.empty();
  if (summarize_) groups_only_ = GroupsOnlyPlan(*conversion_);
  // Two chunks a worker: one it converts while the other waits to be written.
  const uint64_t window = std::min<uint64_t>(2 * plan_.threads, chunk_count_);
  for (uint64_t i = 0; i < window; ++i) slots_.push_back(std::make_unique<Chunk>());
}

ChunkBoard::~ChunkBoard() { Stop(); }

size_t ChunkBoard::Start() {
  // The workers never take a terminating signal: it reaches the calling thread, whose reads and
  // writes are the waits it must cut short.
  const platform::TerminationSignalsHeld held;
  workers_.reserve(plan_.threads);
  for (size_t i = 0; i < plan_.threads; ++i) {
    std::optional<std::thread> worker = TryStartThread([this] { Work(); });
    if (!worker) break;  // the workers that started take every chunk
    workers_.push_back(std::move(*worker));
  }
  return workers_.size();
}

void ChunkBoard::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const auto& slot : slots_) slot->wake_worker.notify_all();
  }
  slot_free_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
}

void ChunkBoard::CheckGoingOn(const Chunk& chunk) const {
  if (stopping_.load(std::memory_order_relaxed) ||
      chunk.index > stop_after_.load(std::memory_order_relaxed)) {
    throw Cancelled{};
  }
}

void ChunkBoard::HandOver(Chunk& chunk, OutputBuffer& block) {
  const size_t size = block.size();
  std::unique_lock lock(mutex_);
  // A block larger than what may be held goes alone.
  while (chunk.pending != 0 && chunk.pending + size > plan_.held_output) {
    CheckGoingOn(chunk);
    chunk.worker_waiting = true;
    chunk.wake_worker.wait(lock);
    chunk.worker_waiting = false;
  }
  CheckGoingOn(chunk);
  chunk.blocks.push_back(std::move(block));
  chunk.pending += size;
  if (spare_.empty()) {
    block = OutputBuffer(plan_.buffers.write_size + kBlockSlack);
  } else {
    block = std::move(spare_.back());
    spare_.pop_back();
  }
  if (chunk.writer_waiting) chunk.ready.notify_one();
}

Chunk* ChunkBoard::TakeNext() {
  std::unique_lock lock(mutex_);
  slot_free_.wait(lock, [this] {
    return stopping_ || next_index_ >= chunk_count_ || next_index_ > stop_after_ ||
           next_index_ < first_index_ + slots_.size();
  });
  if (stopping_ || next_index_ >= chunk_count_ || next_index_ > stop_after_) {
    slot_free_.notify_all();  // the others end too
    return nullptr;
  }
  Chunk& chunk = Slot(next_index_);
  chunk.Reset(next_index_++, spare_);
  AdvanceTotal();
  if (chunk.writer_waiting) chunk.ready.notify_one();
  return &chunk;
}

void ChunkBoard::AdvanceTotal() {
  while (total_for_ < next_index_) {
    Chunk& chunk = Slot(total_for_);
    if (!chunk.has_incoming) {
      chunk.incoming = total_;
      chunk.has_incoming = true;
      if (chunk.worker_waiting) chunk.wake_worker.notify_one();
    }
    switch (chunk.state) {
      case Chunk::State::kSummarized:
      case Chunk::State::kConverting:
        if (!chunk.summary.usable) return;  // known once the chunk is converted
        total_ = chunk.summary.After(total_);
        break;
      case Chunk::State::kConverted:
        total_ = chunk.outgoing;
        break;
      case Chunk::State::kFindingRange:
        return;
      case Chunk::State::kFailed:
      case Chunk::State::kCancelled:
        return;  // nothing after it is written
    }
    ++total_for_;
  }
}

void ChunkBoard::Work() {
  std::unique_ptr<StreamConverter> converter;
  std::unique_ptr<GroupSummarizer> summarizer;
  try {
    while (Chunk* chunk = TakeNext()) ConvertChunk(*chunk, converter, summarizer);
  } catch (...) {
    FailBoard(std::current_exception());
  }
}

void ChunkBoard::FailBoard(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  if (!board_error_) board_error_ = std::move(error);
  stopping_ = true;
  for (const auto& slot : slots_) {
    slot->wake_worker.notify_all();
    slot->ready.notify_all();
  }
  slot_free_.notify_all();
}

bool ChunkBoard::FindRange(uint64_t index, uint64_t& begin, uint64_t& end) {
  const uint64_t nominal = index * plan_.chunk_size;
  const uint64_t next = nominal + plan_.chunk_size;
  uint64_t line_free_from = 0;
  uint64_t line_free_to = 0;
  {
    std::lock_guard lock(mutex_);
    line_free_from = line_free_from_;
    line_free_to = line_free_to_;
  }
  if (index == 0) {
    begin = 0;
  } else if (nominal >= line_free_from && nominal <= line_free_to) {
    // Inside a giant line that a chunk before has been through: its end is the first line
    // start from here on, and nothing need be read to find it.
    begin = line_free_to < next ? line_free_to : kNone;
  } else {
    begin = FindLineStart(source_, nominal, next, size_);
  }
  if (begin == kNone) {
    begin = end = nominal;  // no line starts here: the chunk is empty
    return false;
  }
  if (next >= size_) {
    end = size_;
    return false;
  }
  // The last line usually ends soon after `next`; one that runs on for more than a chunk is
  // left to the conversion to end, which reads it anyway.
  end = FindLineStart(source_, next, std::min(next + plan_.chunk_size, size_ + 1), size_);
  return end == kNone;
}

void ChunkBoard::ConvertChunk(Chunk& chunk, std::unique_ptr<StreamConverter>& converter,
                              std::unique_ptr<GroupSummarizer>& summarizer) {
  Chunk::State ended = Chunk::State::kConverted;
  std::exception_ptr error;
  GroupValues outgoing;
  ConversionCounts counts;
  try {
    // Made for the worker's first chunk, inside its failure handling: a worker that can't
    // have them (out of memory) fails that chunk, as a failing line would.
    if (!converter) converter = std::make_unique<StreamConverter>(conversion_, plan_.buffers);
    if (summarize_ && !summarizer) summarizer = std::make_unique<GroupSummarizer>(groups_only_);
    uint64_t begin = 0;
    uint64_t end = 0;
    const bool open = FindRange(chunk.index, begin, end);
    GroupSummary summary;
    // A chunk that ends in a giant line is not summarized: that would read the line twice.
    summary.usable = summarizer != nullptr && !open;
    if (summary.usable) summary = summarizer->Summarize(source_, begin, end, size_);
    GroupValues incoming;
    {
      std::unique_lock lock(mutex_);
      chunk.summary = summary;
      chunk.state = Chunk::State::kSummarized;
      AdvanceTotal();
      while (!chunk.has_incoming) {
        CheckGoingOn(chunk);
        chunk.worker_waiting = true;
        chunk.wake_worker.wait(lock);
        chunk.worker_waiting = false;
      }
      incoming = chunk.incoming;
      chunk.state = Chunk::State::kConverting;
    }
    ChunkSink sink(*this, chunk);
    const auto going_on = [this, &chunk] { CheckGoingOn(chunk); };
    // Records are cut at their starts: a chunk begins at its first start and goes on past its
    // range to the next one.
    const bool seams = conversion_->HasRecords();
    PieceRecords records;
    records.skip_to_start = seams && chunk.index > 0;
    records.ends_records = !seams;
    if (open) {
      const uint64_t next = (chunk.index + 1) * plan_.chunk_size;
      OpenRangeSource source(source_, begin, next, size_, going_on);
      counts = converter->RunPiece(source, sink, incoming, chunk.index == 0, records);
      end = source.End();
      std::lock_guard lock(mutex_);
      if (source.End() > line_free_to_) {
        line_free_from_ = next;
        line_free_to_ = source.End();
      }
    } else {
      RangeSource source(source_, begin, end, going_on);
      counts = converter->RunPiece(source, sink, incoming, chunk.index == 0, records);
    }
    // A chunk with no start has no lines of its own: the chunks before converted them.
    if (seams && !converter->FoundNoStart()) {
      RangeSource rest(source_, end, size_, going_on);
      counts = converter->RunToNextStart(rest, sink);
    }
    outgoing = converter->Values();
  } catch (const Cancelled&) {
    ended = Chunk::State::kCancelled;
  } catch (...) {
    // Any failure, out of memory or a library's too, goes to the calling thread in file order
    // instead of ending the process here.
    ended = Chunk::State::kFailed;
    error = std::current_exception();
    // Whatever comes after a failing line is never written.
    uint64_t after = stop_after_.load();
    while (chunk.index < after && !stop_after_.compare_exchange_weak(after, chunk.index)) {
    }
  }
  std::lock_guard lock(mutex_);
  chunk.state = ended;
  chunk.error = error;
  chunk.outgoing = std::move(outgoing);
  chunk.counts = counts;
  AdvanceTotal();
  if (chunk.writer_waiting) chunk.ready.notify_one();
}

void ChunkBoard::MaybeReport(const ProgressFn& progress, uint64_t done) {
  if (!progress) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_report_ < interval_) return;
  last_report_ = now;
  progress(done);
}

template <typename Ready>
void ChunkBoard::WaitFor(std::unique_lock<std::mutex>& lock, Chunk& chunk, Ready ready,
                         const ProgressFn& progress, uint64_t done_bytes) {
  while (!ready()) {
    if (board_error_) {
      const std::exception_ptr error = board_error_;
      lock.unlock();
      std::rethrow_exception(error);
    }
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

void ChunkBoard::WriteBlocks(Chunk& chunk, ByteSink& sink, const ProgressFn& progress) {
  const uint64_t done_bytes = std::min(chunk.index * plan_.chunk_size, size_);
  std::unique_lock lock(mutex_);
  for (;;) {
    WaitFor(lock, chunk, [&] { return !chunk.blocks.empty() || chunk.Ended(); }, progress,
            done_bytes);
    if (chunk.blocks.empty()) return;
    OutputBuffer block = std::move(chunk.blocks.front());
    chunk.blocks.pop_front();
    lock.unlock();
    const size_t size = block.size();
    sink.Write(block.data(), size);
    block.clear();
    lock.lock();
    chunk.pending -= size;
    spare_.push_back(std::move(block));
    if (chunk.worker_waiting) chunk.wake_worker.notify_one();
  }
}

ConversionCounts ChunkBoard::WriteInOrder(ByteSink& sink, const ProgressFn& progress,
                                          std::chrono::milliseconds interval) {
  interval_ = interval;
  ConversionCounts total;
  for (uint64_t k = 0; k < chunk_count_; ++k) {
    const uint64_t done_bytes = std::min(k * plan_.chunk_size, size_);
    Chunk& chunk = Slot(k);
    {
      std::unique_lock lock(mutex_);
      WaitFor(lock, chunk, [&] { return next_index_ > k; }, progress, done_bytes);
    }
    WriteBlocks(chunk, sink, progress);
    std::unique_lock lock(mutex_);
    if (chunk.state == Chunk::State::kFailed) {
      const std::exception_ptr error = chunk.error;
      lock.unlock();
      sink.Flush();
      std::rethrow_exception(error);
    }
    if (board_error_) {
      // A chunk the failed board cancelled ends with less than its lines.
      const std::exception_ptr error = board_error_;
      lock.unlock();
      std::rethrow_exception(error);
    }
    total.lines_read += chunk.counts.lines_read;
    total.lines_written += chunk.counts.lines_written;
    total.records_cut += chunk.counts.records_cut;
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
