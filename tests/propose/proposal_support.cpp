/*
 * Lets the proposal tests work on strings alone: a report is proposed for or converted in memory,
 * and the results are turned into values and short texts that a test can compare. Each proposal or
 * conversion reads through a new source, because a source only moves forward. Settings are written
 * out compactly, so a mismatch can be read straight from the failure message.
 */
#include "tests/propose/proposal_support.h"

#include "engine/report_conversion.h"
#include "platform/byte_stream.h"
#include "propose/report_sample.h"

namespace colsift::testing {
namespace {

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* buffer, size_t capacity) override {
    // The position never passes the size, so the subtraction can't wrap. Ten bytes read with a
    // capacity of 4 come as 4, 4, 2 and then 0, the end.
    const size_t n = std::min(capacity, bytes_.size() - position_);
    bytes_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

class StringSink : public ByteSink {
 public:
  void Write(const char* data, size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

}  // namespace

propose::Proposal ProposeFor(const std::string& report) {
  StringSource source(report);
  return propose::ProposeDescription(source);
}

std::string ConvertWith(const ConversionSettings& settings, const std::string& report) {
  StringSource source(report);
  StringSink sink;
  ConvertStream(settings, source, sink, {}, size_t{1});
  return sink.bytes;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string value;
  bool quoted = false;
  // Whether the current row has begun; without it, a final line end would add an empty row.
  bool any = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      // A doubled quote inside quotes is one quote of the value: "a""b" gives a"b.
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        value += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        value += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(value);
      value.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      row.push_back(value);
      rows.push_back(row);
      row.clear();
      value.clear();
      any = false;
    } else {
      value += c;
      any = true;
    }
  }
  // Keeps a last row that has no line end.
  if (any) {
    row.push_back(value);
    rows.push_back(row);
  }
  return rows;
}

std::string FieldsOf(const ConversionSettings& settings) {
  std::string text;
  for (int n = 1; n <= kFieldRows; ++n) {
    const TableRow& row = settings.FieldTable().Row(n);
    if (row.start < 1) continue;
    if (!text.empty()) text += ' ';
    // C stands for every type but numeric.
    text += (row.text.empty() ? "-" : row.text) + "@" + std::to_string(row.start) + "+" +
            std::to_string(row.length) + ":" + (row.type == kTypeNumeric ? "N" : "C");
  }
  return text;
}

std::string OptionsOf(const ConversionSettings& settings) {
  std::string text;
  for (const OptionInfo& option : kOptionList) {
    if (!(settings.options.*option.flag)) continue;
    if (!text.empty()) text += ' ';
    text += option.long_option;
  }
  return text;
}

}  // namespace colsift::testing
