#include "convert/line_converter.h"

#include "convert/line_builder.h"
#include "convert/stream_converter.h"

namespace colsift {

std::string NumericOnly(std::string_view value) {
  std::string result(value.size() + 1, '\0');
  result.resize(static_cast<size_t>(WriteNumericOnly(result.data(), value) - result.data()));
  return result;
}

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress) {
  return ConvertStream(settings, source, sink, progress, ConvertBuffers{});
}

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress,
                               const ConvertBuffers& buffers) {
  StreamConverter converter(settings, buffers);
  return converter.Run(source, sink, progress);
}

}  // namespace colsift
