#include "convert/parallel_chunk.h"

#include <algorithm>

#include "platform/run_error.h"

namespace colsift {
namespace {

constexpr uint64_t kNone = UINT64_MAX;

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
class ChunkSink : public ByteSink {
 public:
  ChunkSink(ChunkBoard& board, Chunk& chunk, const PieceWatch& watch)
      : board_(board), chunk_(chunk), watch_(watch) {}
  void Write(const char* data, size_t size) override { board_.HandOver(chunk_, watch_, data, size); }

 private:
  ChunkBoard& board_;
  Chunk& chunk_;
  const PieceWatch& watch_;
};

}  // namespace

ChunkBoard::ChunkBoard(const ConversionSettings& settings, const ByteSource& source,
                       const ParallelPlan& plan)
    : settings_(settings),
      source_(source),
      plan_(plan),
      size_(static_cast<uint64_t>(std::max<int64_t>(source.SizeHint(), 0))) {
  plan_.threads = std::max<size_t>(plan_.threads, 1);
  plan_.chunk_size = std::max<uint64_t>(plan_.chunk_size, 1);
  chunk_count_ = std::max<uint64_t>((size_ + plan_.chunk_size - 1) / plan_.chunk_size, 1);
  window_ = 2 * plan_.threads;
}

ChunkBoard::~ChunkBoard() { Stop(); }

void ChunkBoard::Start() {
  for (size_t i = 0; i < plan_.threads; ++i) workers_.emplace_back([this] { Work(); });
}

void ChunkBoard::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void ChunkBoard::CheckGoingOn(const Chunk& chunk) const {
  if (stopping_.load(std::memory_order_relaxed) ||
      chunk.index > stop_after_.load(std::memory_order_relaxed)) {
    throw Cancelled{};
  }
}

void ChunkBoard::HandOver(Chunk& chunk, const PieceWatch& watch, const char* data, size_t size) {
  std::unique_lock lock(mutex_);
  for (;;) {
    CheckGoingOn(chunk);
    chunk.watch = watch;
    const bool speculative = !chunk.exact && !chunk.validated && !watch.settled;
    if (speculative && chunk.held + size > plan_.held_output) {
      // Cheaper to make this chunk again on the calling thread than to hold its output.
      chunk.abandoned = true;
      chunk.blocks.clear();
      chunk.held = 0;
      changed_.notify_all();
      throw Abandoned{};
    }
    if (chunk.held + size <= plan_.held_output || chunk.head_of_line) break;
    changed_.wait(lock);
  }
  chunk.blocks.emplace_back(data, size);
  chunk.held += size;
  changed_.notify_all();
}

Chunk* ChunkBoard::TakeNext() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] {
    return stopping_ || next_index_ >= chunk_count_ || next_index_ > stop_after_ ||
           next_index_ < first_index_ + window_;
  });
  if (stopping_ || next_index_ >= chunk_count_ || next_index_ > stop_after_) return nullptr;
  auto chunk = std::make_unique<Chunk>();
  chunk->index = next_index_++;
  chunk->exact = chunk->index == 0;
  chunk->guess = latest_known_;
  Chunk* taken = chunk.get();
  chunks_.push_back(std::move(chunk));
  changed_.notify_all();
  return taken;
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
    while (chunk.index < after && !stop_after_.compare_exchange_weak(after, chunk.index)) {
    }
  } catch (const Abandoned&) {
  } catch (const Cancelled&) {
  }
  std::lock_guard lock(mutex_);
  chunk.watch = watch;
  chunk.error = error;
  chunk.final_values = final_values;
  chunk.counts = counts;
  chunk.done = true;
  if (watch.settled && !error && !chunk.abandoned && chunk.index + 1 > latest_for_) {
    latest_known_ = final_values;
    latest_for_ = chunk.index + 1;
  }
  changed_.notify_all();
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

void ChunkBoard::MaybeReport(const ProgressFn& progress, uint64_t done,
                             std::chrono::milliseconds interval) {
  if (!progress) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_report_ < interval) return;
  last_report_ = now;
  progress(done);
}

void ChunkBoard::WriteBlocks(Chunk& chunk, ByteSink& sink, size_t& skip,
                             const ProgressFn& progress, std::chrono::milliseconds interval) {
  for (;;) {
    std::string block;
    {
      std::unique_lock lock(mutex_);
      while (chunk.blocks.empty() && !chunk.done) {
        if (changed_.wait_for(lock, interval) == std::cv_status::timeout) {
          lock.unlock();
          MaybeReport(progress, std::min(chunk.index * plan_.chunk_size, size_), interval);
          lock.lock();
        }
      }
      if (chunk.blocks.empty()) return;
      block = std::move(chunk.blocks.front());
      chunk.blocks.pop_front();
      chunk.held -= block.size();
    }
    changed_.notify_all();
    const size_t dropped = std::min(skip, block.size());
    skip -= dropped;
    if (dropped < block.size()) sink.Write(block.data() + dropped, block.size() - dropped);
  }
}

ConversionCounts ChunkBoard::WriteInOrder(ByteSink& sink, const ProgressFn& progress,
                                          std::chrono::milliseconds interval) {
  GroupValues incoming;
  ConversionCounts total;
  for (uint64_t k = 0; k < chunk_count_; ++k) {
    const uint64_t done_bytes = std::min(k * plan_.chunk_size, size_);
    std::unique_lock lock(mutex_);
    // Waits with the lock held, waking now and then to report progress without it.
    auto wait_until = [&](auto ready) {
      while (!ready()) {
        if (changed_.wait_for(lock, interval) == std::cv_status::timeout) {
          lock.unlock();
          MaybeReport(progress, done_bytes, interval);
          lock.lock();
        }
      }
    };
    wait_until([&] { return !chunks_.empty(); });
    Chunk& chunk = *chunks_.front();
    chunk.head_of_line = true;
    changed_.notify_all();

    size_t skip = 0;
    bool remade = false;  // the whole chunk was made again here: its worker's output is void
    GroupValues outgoing;
    if (chunk.abandoned || !(chunk.exact || chunk.guess == incoming)) {
      wait_until([&] { return chunk.done || chunk.watch.settled || chunk.abandoned; });
      if (chunk.abandoned || (chunk.done && !chunk.watch.settled)) {
        wait_until([&] { return chunk.done; });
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
      chunk.validated = true;
      lock.unlock();
    }
    changed_.notify_all();
    WriteBlocks(chunk, sink, skip, progress, interval);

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
    chunks_.pop_front();
    ++first_index_;
    lock.unlock();
    changed_.notify_all();
    MaybeReport(progress, std::min((k + 1) * plan_.chunk_size, size_), interval);
  }
  sink.Flush();
  total.bytes_read = size_;
  return total;
}

}  // namespace colsift
