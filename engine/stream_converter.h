#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "convert/conversion_plan.h"
#include "text/line_columns.h"
#include "patterns/line_patterns.h"
#include "convert/line_builder.h"
#include "engine/conversion_types.h"
#include "engine/line_decision.h"
#include "platform/byte_stream.h"
#include "convert/line_transform.h"
#include "convert/long_line.h"
#include "convert/output_buffer.h"
#include "patterns/pattern_scanner.h"
#include "text/text_decoder.h"
#include "text/line_splitter.h"

namespace colsift {

// A sink that takes the converter's output block itself and leaves an empty buffer in its
// place, so that the bytes reach their reader without being copied.
class BlockSink : public ByteSink {
 public:
  // Takes the bytes of `block` (not empty); `block` is left empty, ready for more output.
  virtual void TakeBlock(OutputBuffer& block) = 0;
};

// With records that may be cut at their starts (RecordStartsStandAlone), a piece after the
// first begins at its first record start (`skip_to_start`: the lines before it belong to the
// piece before, and only their group values are taken), and a piece followed by
// RunToNextStart leaves its last record open (`ends_records` false).
struct PieceRecords {
  bool skip_to_start = false;
  bool ends_records = true;
};

// The loop around the per-line work: reads the source in large blocks, finds the line ends in
// place, streams lines longer than a block through a LongLine, and gathers the output into a
// large buffer that goes to the sink in blocks.
class StreamConverter {
 public:
  StreamConverter(SharedPlan plan, const ConvertBuffers& buffers);

  ConversionCounts Run(ByteSource& source, ByteSink& sink, const ProgressFn& progress);

  // Converts one piece of a larger input that begins at a line start and ends at one, starting
  // from `incoming` group values, and hands the output to `sink` in whole blocks. Unlike Run
  // it sets no step (it may run on a worker thread) and writes the header line only for the
  // first piece. One converter may run piece after piece.
  // See PieceRecords.
  ConversionCounts RunPiece(ByteSource& source, BlockSink& sink, const GroupValues& incoming,
                            bool first_piece, PieceRecords records = {});
  // After RunPiece: converts the lines of `source` (what follows the piece) up to the first
  // record start, which the next piece begins with, and ends the records; the counts are the
  // piece's and these lines' together.
  ConversionCounts RunToNextStart(ByteSource& source, BlockSink& sink);
  // The piece found no record start: its lines all belong to the pieces before it.
  bool FoundNoStart() const { return seam_ == Seam::kSkipToStart; }
  // The group values after the lines converted so far.
  const GroupValues& Values() const { return builder_.Values(); }
  // The group columns that the lines converted so far have set or emptied, a bit a column.
  uint16_t GroupsSet() const { return builder_.GroupsSet(); }
  // Converts as Run does but from `incoming` group values and `filled` values, with no header
  // line and no step of its own, handing every line's decision to `observer`; ends after a
  // line that stops the conversion. Without `at_report_start` the source starts inside the
  // report's text: no mark is looked for. Defined in observed_conversion.cpp.
  ConversionCounts RunObserved(ByteSource& source, ByteSink& sink, const GroupValues& incoming,
                               const FilledValues& filled, LineObserver& observer,
                               bool at_report_start = true);

 private:
  // Convert for a whole report: in kUnicode one that starts with a UTF-16 mark is decoded as
  // it is read.
  void ConvertReport(ByteSource& source, ByteSink& sink, const ProgressFn& progress);
  void Convert(ByteSource& source, ByteSink& sink, const ProgressFn& progress);
  void ReadAll(ByteSource& source, ByteSink& sink, const ProgressFn& progress);
  // Treats every whole line in [begin_, end_) and moves begin_ past it.
  void TakeWholeLines(ByteSink& sink);
  // Ends the current line with its last piece, tests it and converts it.
  void EndLine(const char* data, size_t size, ByteSink& sink);
  // Converts a tested line that lies in the read block.
  void TakeLine(std::string_view line, const LineFacts& facts, ByteSink& sink);
  // Counts a line written and hands the output on once it fills a block.
  void Written(ByteSink& sink);
  // Adds a piece of a line too long for the buffer, as the conversion sees it.
  void FeedLongLine(const char* data, size_t size);
  void WriteOutput(ByteSink& sink);
  // At a seam of records: false for a line that this piece does not convert (skipped, or the
  // next piece's first start, which ends the run). `columns`: a decoded line's measure.
  bool PassesSeam(std::string_view line, const LineFacts& facts, const LineColumns* columns);
  // `readable_end`: how far past the line memory may be read.
  bool Apply(std::string_view line, const LineFacts& facts, const char* readable_end);
  // Apply for a line that a code page decodes: tested again and cut by columns as text.
  bool ApplyDecoded(std::string_view line);
  // Apply, with the decision handed to observer_.
  bool Observed(std::string_view line, const LineFacts& facts, const char* readable_end);
  // At the end of the input (or of a run that failed): the held lines are written, their
  // awaited values empty.
  void EndInput();
  // Observed, with a field that fills up: `decision`, and the held lines the builder has
  // written since `before` in output_, go to the observer in line order.
  void ObserveInOrder(LineDecision& decision, size_t before);
  // The decisions of the lines the builder has just written from `before` in output_.
  void TakeReleased(size_t before);
  void DeliverReady();
  // Observed when records span lines: the decision is kept until its record is written.
  bool ObserveRecordLine(LineDecision& decision, const LineFacts& facts,
                         const char* readable_end);
  // The records the builder has just written from `before` in output_, to the start lines
  // that wait for them.
  void TakeRecords(size_t before);
  // The record open has ended: the blank and excluded lines kept after its last line belong
  // to no record.
  void CloseRecord();

  SharedPlan shared_plan_;       // keeps plan_ alive
  const ConversionPlan& plan_;
  PatternScanner scanner_;
  std::unique_ptr<PatternMatcher> matcher_;  // with the patterns option
  LineBuilder builder_;
  LongLine long_line_;
  LineTransform transform_;  // form feeds and tabs, applied before every test and cut
  std::string header_;       // written before the first line
  size_t write_size_;
  std::unique_ptr<char[]> input_;  // not zero-filled: a short input touches little of it
  size_t capacity_;
  size_t begin_ = 0;  // first byte not yet taken
  size_t end_ = 0;    // end of the bytes read
  lines::LineSplitter splitter_;  // holds a CR's mark across blocks for the LF after it
  bool sink_failed_ = false;
  OutputBuffer output_;
  BlockSink* blocks_ = nullptr;  // takes the output blocks whole, in place of the sink
  LineObserver* observer_ = nullptr;
  ConversionCounts counts_;
  // With a code page: the decoder of lines that are not pure ASCII, the line decoded and
  // upper-cased, and its columns. The report's first line is always decoded, since a
  // byte-order mark may start it.
  std::unique_ptr<TextDecoder> decoder_;
  std::string decoded_;
  std::string upper_;
  LineColumns columns_;
  bool at_report_start_ = true;
  // For the observer: the line handed over is decoded (cut by columns_), and held bad bytes.
  bool decoded_line_ = false;
  bool replaced_line_ = false;
  // With a field that fills up: the decisions of the lines from the first held one on, kept
  // (at most kFillUpReach + 1 lines) until it is written.
  struct PendingDecision {
    LineDecision decision;
    std::string seen;
    std::string written;
    GroupValues values;
    FilledValues filled;
    bool awaiting = false;  // its line is held by the builder
  };
  std::deque<PendingDecision> pending_;
  // When records span lines: the record whose lines were seen last, and its last line's number.
  enum class Seam : uint8_t { kNone, kSkipToStart, kUntilStart };
  Seam seam_ = Seam::kNone;
  bool ends_records_ = true;
  uint64_t open_record_ = 0;
  uint64_t open_record_last_ = 0;
};

}  // namespace colsift
