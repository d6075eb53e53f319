// The engine run for observers: a stream converter that writes nowhere and hands each line's
// decision out as it makes it (StreamConverter::RunObserved).

#include "engine/line_observer.h"
#include "engine/stream_converter.h"

namespace colsift {
namespace {

// Output nobody reads: an observer sees each line as it is written.
class DiscardSink : public ByteSink {
 public:
  void Write(const char*, size_t) override {}
};

}  // namespace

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
