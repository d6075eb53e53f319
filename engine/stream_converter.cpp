#include "engine/stream_converter.h"

#include <algorithm>
#include <cstring>

#include "text/ascii_text.h"
#include "convert/header_line.h"
#include "text/text_case.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "engine/utf16_source.h"

namespace colsift {
namespace {

constexpr size_t kSmallestBlock = 64;
// Bytes allocated past the input block, so that a line near its end may be read 16 or 32
// bytes at a time beyond its last byte.
constexpr size_t kReadSlack = 64;
// Lines found by one pass of the scanner before they are converted.
constexpr size_t kLineBatch = 64;

// Ends a run that reached the next piece's first record start.
struct NextPieceReached {};

// Drops the zero bytes of the range in place; returns its new size.
size_t DropZeroBytes(char* data, size_t size) {
  char* zero = static_cast<char*>(std::memchr(data, 0, size));
  if (zero == nullptr) return size;
  return static_cast<size_t>(std::remove(zero, data + size, '\0') - data);
}

}  // namespace

StreamConverter::StreamConverter(SharedPlan plan, const ConvertBuffers& buffers)
    : shared_plan_(std::move(plan)),
      plan_(*shared_plan_),
      scanner_(plan_.patterns),
      builder_(plan_),
      long_line_(plan_, scanner_),
      transform_(plan_.options),
      header_(HeaderLine(plan_.texts)),
      write_size_(std::max(buffers.write_size, size_t{1})),
      input_(new char[std::max(buffers.read_size, kSmallestBlock) + kReadSlack]),
      capacity_(std::max(buffers.read_size, kSmallestBlock)),
      output_(write_size_ + 4096) {
  if (plan_.line_patterns) matcher_ = std::make_unique<PatternMatcher>(*plan_.line_patterns);
  if (plan_.options.code_page != CodePage::kBytes) {
    decoder_ = std::make_unique<TextDecoder>(plan_.options.code_page);
  }
}

ConversionCounts StreamConverter::Run(ByteSource& source, ByteSink& sink,
                                      const ProgressFn& progress) {
  StepScope scope(step::kConversion);
  output_.Append(header_);
  ConvertReport(source, sink, progress);
  return counts_;
}

void StreamConverter::ConvertReport(ByteSource& source, ByteSink& sink,
                                    const ProgressFn& progress) {
  if (plan_.options.code_page != CodePage::kUnicode) {
    Convert(source, sink, progress);
    return;
  }
  Utf16Source text(source);
  text.Start(capacity_);
  if (!text.Decoding()) {
    Convert(text, sink, progress);
    return;
  }
  // The stream decoder took the mark; what it gives starts inside the report.
  decoder_->StartInsideReport();
  // Progress and the count are of the report's own bytes, as its size is.
  ProgressFn raw_progress;
  if (progress) raw_progress = [&](uint64_t) { progress(text.RawRead()); };
  Convert(text, sink, raw_progress);
  counts_.bytes_read = text.RawRead();
}

ConversionCounts StreamConverter::RunPiece(ByteSource& source, BlockSink& sink,
                                           const GroupValues& incoming, bool first_piece,
                                           PieceRecords records) {
  // What the last piece left behind; its buffers stay, so that a worker's pieces reuse them.
  begin_ = end_ = 0;
  splitter_ = lines::LineSplitter();
  long_line_.Reset();
  transform_.EndLine();
  sink_failed_ = false;
  output_.clear();
  counts_ = ConversionCounts{};
  builder_.SetValues(incoming);
  if (decoder_) {
    decoder_->Restart();
    if (!first_piece) decoder_->StartInsideReport();
  }
  at_report_start_ = first_piece;
  if (first_piece) output_.Append(header_);
  blocks_ = &sink;
  if (plan_.HasRecords()) builder_.ResetRecords();
  seam_ = records.skip_to_start ? Seam::kSkipToStart : Seam::kNone;
  ends_records_ = records.ends_records;
  Convert(source, sink, {});
  return counts_;
}

ConversionCounts StreamConverter::RunToNextStart(ByteSource& source, BlockSink& sink) {
  begin_ = end_ = 0;
  splitter_ = lines::LineSplitter();
  long_line_.Reset();
  transform_.EndLine();
  sink_failed_ = false;
  output_.clear();
  if (decoder_) {
    decoder_->Restart();
    decoder_->StartInsideReport();
  }
  at_report_start_ = false;
  blocks_ = &sink;
  seam_ = Seam::kUntilStart;
  ends_records_ = true;
  Convert(source, sink, {});
  seam_ = Seam::kNone;
  return counts_;
}

void StreamConverter::Convert(ByteSource& source, ByteSink& sink, const ProgressFn& progress) {
  const uint64_t cut_before = builder_.RecordsCut();
  try {
    ReadAll(source, sink, progress);
  } catch (const NextPieceReached&) {
    // The rest belongs to the next piece.
  } catch (const RunError&) {
    // The lines converted before the failure stay in the output, unless the sink itself failed.
    if (!sink_failed_) {
      EndInput();
      WriteOutput(sink);
      sink.Flush();
    }
    counts_.records_cut += builder_.RecordsCut() - cut_before;
    throw;
  }
  EndInput();
  counts_.records_cut += builder_.RecordsCut() - cut_before;
  WriteOutput(sink);
  sink.Flush();
}

void StreamConverter::EndInput() {
  if (plan_.HasRecords()) {
    // The last record ends with the report, or goes on in the lines after a piece.
    if (!ends_records_) return;
    const size_t before = output_.size();
    builder_.EndReport(output_);
    if (observer_ != nullptr) {
      CloseRecord();
      TakeRecords(before);
      DeliverReady();
    }
    return;
  }
  if (builder_.Holding() == 0) return;
  const size_t before = output_.size();
  builder_.EndWaits(output_, FillUpEnd::kReportEnd);
  if (observer_ != nullptr) {
    TakeReleased(before);
    DeliverReady();
  }
}

void StreamConverter::ReadAll(ByteSource& source, ByteSink& sink, const ProgressFn& progress) {
  const size_t capacity = capacity_;
  // Reading into less than this would make too many small reads and moves.
  const size_t least_free = capacity / 4;
  for (;;) {
    if (begin_ == end_) {
      begin_ = end_ = 0;
    } else if (capacity - end_ < least_free) {
      if (begin_ == 0) {
        // One unfinished line fills the buffer: stream it.
        FeedLongLine(input_.get(), end_);
        end_ = 0;
      } else {
        std::memmove(input_.get(), input_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
      }
    }
    const size_t got = source.Read(input_.get() + end_, capacity - end_);
    if (got == 0) break;
    counts_.bytes_read += got;
    end_ += DropZeroBytes(input_.get() + end_, got);
    TakeWholeLines(sink);
    if (progress) progress(counts_.bytes_read);
  }
  // The last line may end at the end of the input.
  if (begin_ < end_ || long_line_.Active()) {
    EndLine(input_.get() + begin_, end_ - begin_, sink);
    begin_ = end_;
  }
}

void StreamConverter::TakeWholeLines(ByteSink& sink) {
  const char* base = input_.get();
  // The rest of a long line, and lines the options change, are taken one at a time.
  while (begin_ < end_ && (long_line_.Active() || transform_.Active())) {
    const lines::LineSplitter::Piece piece = splitter_.Next(base, begin_, end_);
    if (!piece.ended) {
      begin_ = piece.begin;
      return;  // the line goes on in the next block
    }
    EndLine(base + piece.begin, piece.end - piece.begin, sink);
    begin_ = piece.next;
  }
  // Lines read in place: found and tested in one pass a batch at a time.
  ScannedLine lines[kLineBatch];
  while (begin_ < end_) {
    begin_ = splitter_.SkipPairedLf(base, begin_, end_);
    size_t next = begin_;
    const size_t found = scanner_.ScanLines(base, begin_, end_, lines, kLineBatch, next);
    for (size_t k = 0; k < found; ++k) {
      const ScannedLine& line = lines[k];
      TakeLine(std::string_view(base + line.begin, line.size), line.facts, sink);
    }
    if (found > 0) {
      // A CR that ends the block may yet be followed by its LF.
      const ScannedLine& last = lines[found - 1];
      splitter_.Ended(last.end_length == 1 && base[last.begin + last.size] == '\r');
    }
    begin_ = next;
    if (found < kLineBatch) break;  // the rest is a line that goes on in the next block
  }
}

void StreamConverter::EndLine(const char* data, size_t size, ByteSink& sink) {
  if (long_line_.Active()) {
    ++counts_.lines_read;
    FeedLongLine(data, size);
    const std::string_view prefix = long_line_.Prefix();
    const bool written = Apply(prefix, long_line_.Facts(), prefix.data() + prefix.size());
    long_line_.Reset();
    transform_.EndLine();
    if (written) Written(sink);
    return;
  }
  const std::string_view line =
      transform_.Active() ? transform_.Piece(data, size) : std::string_view(data, size);
  LineFacts facts;
  facts.printable = HasPrintable(line.data(), line.size());
  if (facts.printable && !scanner_.Empty()) scanner_.Scan(line.data(), line.size(), facts);
  transform_.EndLine();
  if (transform_.Active()) {
    // The transformed line may be a copy with nothing readable after it.
    ++counts_.lines_read;
    if (Apply(line, facts, line.data() + line.size())) Written(sink);
    return;
  }
  TakeLine(line, facts, sink);
}

void StreamConverter::TakeLine(std::string_view line, const LineFacts& facts, ByteSink& sink) {
  ++counts_.lines_read;
  // Past a line read in place lie the rest of the block and the slack.
  if (Apply(line, facts, input_.get() + capacity_ + kReadSlack)) Written(sink);
}

void StreamConverter::Written(ByteSink& sink) {
  ++counts_.lines_written;
  if (output_.size() >= write_size_) WriteOutput(sink);
}

void StreamConverter::FeedLongLine(const char* data, size_t size) {
  if (!transform_.Active()) {
    long_line_.Feed(data, size);
    return;
  }
  const std::string_view piece = transform_.Piece(data, size);
  long_line_.Feed(piece.data(), piece.size());
}

bool StreamConverter::Apply(std::string_view line, const LineFacts& scanned,
                            const char* readable_end) {
  if (decoder_ && (at_report_start_ || !IsAscii(line))) return ApplyDecoded(line);
  LineFacts facts = scanned;
  if (matcher_ && facts.printable && !facts.excluded) {
    TakePatternHits(plan_, matcher_->Match(line), facts);
  }
  if (seam_ != Seam::kNone && !PassesSeam(line, facts, nullptr)) return false;
  if (observer_ != nullptr) return Observed(line, facts, readable_end);
  return builder_.Apply(line, facts, output_, readable_end);
}

bool StreamConverter::ApplyDecoded(std::string_view line) {
  const size_t replaced = decoder_->Replaced();
  decoded_.clear();
  decoder_->Decode(line, decoded_);
  decoder_->Flush(decoded_);
  if (at_report_start_) {
    decoder_->StartInsideReport();
    at_report_start_ = false;
  }
  const std::string_view text = decoded_;
  LineFacts facts;
  facts.printable = HasVisibleCharacter(text);
  if (facts.printable && !scanner_.Empty()) {
    // The plain texts are upper-cased the same way.
    upper_.clear();
    AppendUpperCase(text, upper_);
    scanner_.Scan(upper_.data(), upper_.size(), facts);
  }
  if (matcher_ && facts.printable && !facts.excluded) {
    TakePatternHits(plan_, matcher_->Match(text), facts);
  }
  columns_.Measure(text);
  if (seam_ != Seam::kNone && !PassesSeam(text, facts, &columns_)) return false;
  if (observer_ != nullptr) {
    decoded_line_ = true;
    replaced_line_ = decoder_->Replaced() != replaced;
    const bool wrote = Observed(text, facts, text.data() + text.size());
    decoded_line_ = replaced_line_ = false;
    return wrote;
  }
  return builder_.ApplyColumns(text, columns_, facts, output_);
}

void StreamConverter::WriteOutput(ByteSink& sink) {
  if (output_.empty()) return;
  const size_t size = output_.size();
  sink_failed_ = true;  // cleared once the sink has taken the block
  if (blocks_ != nullptr) {
    blocks_->TakeBlock(output_);
  } else {
    sink.Write(output_.data(), size);
  }
  sink_failed_ = false;
  output_.clear();
}

// An observed run: the same loop and the same per-line work as a conversion, with each line's
// decision handed to the observer as it is made.
namespace {

// Ends an observed run at the line that stops the conversion.
struct ConversionStopped {};

}  // namespace

ConversionCounts StreamConverter::RunObserved(ByteSource& source, ByteSink& sink,
                                              const GroupValues& incoming,
                                              const FilledValues& filled,
                                              LineObserver& observer, bool at_report_start) {
  builder_.SetValues(incoming);
  builder_.SetFilled(filled);
  observer_ = &observer;
  long_line_.NamePhrases(plan_);
  try {
    if (at_report_start) {
      ConvertReport(source, sink, {});
    } else {
      // Neither a UTF-16 mark nor a UTF-8 one: the text is read as it stands.
      if (decoder_) decoder_->StartInsideReport();
      at_report_start_ = false;
      Convert(source, sink, {});
    }
  } catch (const ConversionStopped&) {
  }
  observer_ = nullptr;
  return counts_;
}

bool StreamConverter::Observed(std::string_view line, const LineFacts& facts,
                               const char* readable_end) {
  LineDecision decision;
  decision.number = counts_.lines_read;
  decision.seen = line;
  decision.facts = facts;
  decision.kind = KindOf(facts);
  decision.replaced = replaced_line_;
  if (long_line_.Active() && decision.kind == LineKind::kExcluded) {
    decision.long_line_phrase = long_line_.Phrase();
  }
  if (decision.kind == LineKind::kTrigger) {
    // Asked of the plan before the builder would refuse the line.
    if (const int column = plan_.FirstUncutGroup(facts.triggered); column >= 0) {
      if (plan_.HasRecords()) {
        // The record before the group id line is written before the run stops.
        const size_t before = output_.size();
        builder_.EndBeforeGroupLine(output_);
        CloseRecord();
        TakeRecords(before);
        DeliverReady();
      } else if (builder_.Holding() != 0) {
        // The group id line ends the wait of the lines above before it stops the run.
        const size_t before = output_.size();
        builder_.EndWaits(output_, FillUpEnd::kGroupLine);
        TakeReleased(before);
        DeliverReady();
      }
      decision.uncut_row = plan_.groups[static_cast<size_t>(column)].row;
      decision.values = &builder_.Values();
      decision.filled = &builder_.Filled();
      observer_->Observe(decision);
      throw ConversionStopped{};
    }
  }
  if (plan_.HasRecords()) return ObserveRecordLine(decision, facts, readable_end);
  const size_t before = output_.size();
  decision.wrote = decoded_line_ ? builder_.ApplyColumns(line, columns_, facts, output_)
                                 : builder_.Apply(line, facts, output_, readable_end);
  if (!pending_.empty() || builder_.Holding() != 0 || !builder_.Released().empty()) {
    const bool wrote = decision.wrote;
    ObserveInOrder(decision, before);
    return wrote;
  }
  if (decision.wrote) {
    constexpr size_t kLineEnd = 2;  // CR LF
    decision.written = std::string_view(output_.data() + before,
                                        output_.size() - before - kLineEnd);
  }
  decision.values = &builder_.Values();
  decision.filled = &builder_.Filled();
  observer_->Observe(decision);
  return decision.wrote;
}

void StreamConverter::TakeReleased(size_t before) {
  size_t at = before;
  for (const ReleasedLine& line : builder_.Released()) {
    // Lines are released oldest first, as they were held.
    const auto held = std::find_if(pending_.begin(), pending_.end(),
                                   [](const PendingDecision& p) { return p.awaiting; });
    if (held == pending_.end()) break;  // not held while observed
    constexpr size_t kLineEnd = 2;  // CR LF
    held->written.assign(output_.data() + at, line.size - kLineEnd);
    held->decision.unfilled = line.unfilled;
    held->decision.unfilled_by = line.end;
    held->awaiting = false;
    at += line.size;
  }
}

void StreamConverter::DeliverReady() {
  while (!pending_.empty() && !pending_.front().awaiting) {
    PendingDecision& next = pending_.front();
    next.decision.seen = next.seen;
    next.decision.written = next.written;
    next.decision.values = &next.values;
    next.decision.filled = &next.filled;
    observer_->Observe(next.decision);
    pending_.pop_front();
  }
}

void StreamConverter::ObserveInOrder(LineDecision& decision, size_t before) {
  TakeReleased(before);
  size_t own = before;
  for (const ReleasedLine& line : builder_.Released()) own += line.size;
  DeliverReady();
  if (pending_.empty() && !builder_.HeldLast()) {
    // Nothing above it waits: its decision goes now, its line after those just released.
    if (decision.wrote) {
      constexpr size_t kLineEnd = 2;  // CR LF
      decision.written = std::string_view(output_.data() + own, output_.size() - own - kLineEnd);
    }
    decision.values = &builder_.Values();
    decision.filled = &builder_.Filled();
    observer_->Observe(decision);
    return;
  }
  PendingDecision& kept = pending_.emplace_back();
  kept.seen.assign(decision.seen);
  kept.decision = decision;
  kept.decision.held = kept.awaiting = builder_.HeldLast();
  kept.decision.wrote = kept.awaiting;  // a held line is written, later
  kept.values = builder_.Values();
  kept.filled = builder_.Filled();
}

bool StreamConverter::ObserveRecordLine(LineDecision& decision, const LineFacts& facts,
                                        const char* readable_end) {
  const std::string_view line = decision.seen;
  const size_t before = output_.size();
  const bool starts = decoded_line_ ? builder_.ApplyColumns(line, columns_, facts, output_)
                                    : builder_.Apply(line, facts, output_, readable_end);
  const RecordNote& note = builder_.LastRecordNote();
  if (note.ended_record) CloseRecord();
  decision.record = note.record;
  decision.record_line = note.line;
  decision.record_finding = note.finding;
  if (note.line > 0) {
    open_record_ = note.record;
    open_record_last_ = decision.number;
  }
  PendingDecision& kept = pending_.emplace_back();
  kept.seen.assign(line);
  kept.decision = decision;
  kept.decision.wrote = false;
  // A start line waits for its record's line; the others go with it, in order.
  kept.awaiting = starts;
  kept.values = builder_.Values();
  kept.filled = builder_.Filled();
  TakeRecords(before);
  DeliverReady();
  return starts;
}

void StreamConverter::CloseRecord() {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    LineDecision& kept = it->decision;
    if (kept.number <= open_record_last_ || kept.record != open_record_) break;
    if (kept.record_line == 0) kept.record = 0;
  }
}

void StreamConverter::TakeRecords(size_t before) {
  size_t at = before;
  auto waiting = pending_.begin();
  for (const ReleasedLine& record : builder_.Released()) {
    // Records are written in the order they started.
    waiting = std::find_if(waiting, pending_.end(),
                           [](const PendingDecision& p) { return p.awaiting; });
    if (waiting == pending_.end()) break;
    constexpr size_t kLineEnd = 2;  // CR LF
    waiting->written.assign(output_.data() + at, record.size - kLineEnd);
    LineDecision& start = waiting->decision;
    start.wrote = true;
    start.unfilled = record.unfilled;
    start.unfilled_by = record.end;
    start.record_lines = record.record.lines;
    start.missing_lines = record.record.missing;
    start.record_cut = record.record.cut;
    waiting->awaiting = false;
    at += record.size;
  }
}

bool StreamConverter::PassesSeam(std::string_view line, const LineFacts& facts,
                                 const LineColumns* columns) {
  const bool starts = builder_.StartsRecord(line, facts, columns != nullptr);
  if (seam_ == Seam::kUntilStart) {
    if (!starts) return true;
    --counts_.lines_read;  // the next piece's
    throw NextPieceReached{};
  }
  if (starts) {
    seam_ = Seam::kNone;
    return true;
  }
  // The piece before converts it; its group values hold here too.
  --counts_.lines_read;
  builder_.SkipLine(line, facts, columns);
  return false;
}

}  // namespace colsift
