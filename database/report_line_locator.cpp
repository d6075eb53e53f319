/*
 * Finds the report line behind a row by converting the report again with an observer that counts
 * written lines and throws to stop early.
 */
#include "database/report_line_locator.h"

#include "engine/line_observer.h"
#include "platform/files.h"

namespace colsift::database {
namespace {

struct Found {};

class RowCounter : public LineObserver {
 public:
  explicit RowCounter(uint64_t row) : row_(row) {}
  void Observe(const LineDecision& line) override {
    if (!line.wrote || ++rows_ < row_) return;
    number_ = line.number;
    throw Found{};  // the lines after it need not be read
  }
  uint64_t Number() const { return number_; }

 private:
  uint64_t row_;
  uint64_t rows_ = 0;
  uint64_t number_ = 0;
};

}  // namespace

uint64_t ReportLineOfRow(const ConversionSettings& settings, const std::string& input,
                         uint64_t row) noexcept {
  if (input == "-" || row == 0) return 0;
  RowCounter counter(row);
  try {
    platform::InputFile file = platform::InputFile::Open(input);
    ObserveConversion(settings, file, counter);
  } catch (const Found&) {
  } catch (...) {
    return 0;
  }
  // Still 0 when the report ended before the wanted row.
  return counter.Number();
}

}  // namespace colsift::database
