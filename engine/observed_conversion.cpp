// The engine run for observers: the same loop and the same per-line work as a conversion, with
// each line's decision handed out as it is made.

#include "engine/line_observer.h"
#include "engine/stream_converter.h"

namespace colsift {
namespace {

// Ends an observed run at the line that stops the conversion.
struct ConversionStopped {};

// Output nobody reads: an observer sees each line as it is written.
class DiscardSink : public ByteSink {
 public:
  void Write(const char*, size_t) override {}
};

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
      decision.uncut_row = plan_.groups[static_cast<size_t>(column)].row;
      decision.values = &builder_.Values();
      decision.filled = &builder_.Filled();
      observer_->Observe(decision);
      throw ConversionStopped{};
    }
  }
  const size_t before = output_.size();
  decision.wrote = decoded_line_ ? builder_.ApplyColumns(line, columns_, facts, output_)
                                 : builder_.Apply(line, facts, output_, readable_end);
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

uint64_t ObserveConversion(const ConversionSettings& settings, ByteSource& source,
                           LineObserver& observer, const GroupValues& incoming,
                           bool at_report_start, const FilledValues& filled) {
  return ObserveConversion(MakeSharedPlan(settings), source, observer, incoming, at_report_start,
                           filled);
}

uint64_t ObserveConversion(const SharedPlan& plan, ByteSource& source, LineObserver& observer,
                           const GroupValues& incoming, bool at_report_start,
                           const FilledValues& filled) {
  StreamConverter converter(plan, ConvertBuffers{});
  DiscardSink sink;
  return converter.RunObserved(source, sink, incoming, filled, observer, at_report_start)
      .lines_read;
}

}  // namespace colsift
