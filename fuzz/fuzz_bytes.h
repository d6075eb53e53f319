#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"
#include "settings/format_record.h"
#include "settings/parameter_record.h"

namespace colsift::fuzz {

// Takes a fuzzer's input apart front to back; once it runs dry every read answers zero or an
// empty text, so a target never reads past the bytes it was given.
class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size)
      : data_(reinterpret_cast<const char*>(data)), size_(size) {}

  uint8_t Byte() { return position_ < size_ ? static_cast<uint8_t>(data_[position_++]) : 0; }
  // A number in [0, bound) from one byte (bound at most 256).
  int Below(int bound) { return bound <= 1 ? 0 : Byte() % bound; }
  // The next `count` bytes, or fewer at the end.
  std::string_view Take(size_t count) {
    const size_t n = count < Left() ? count : Left();
    std::string_view taken(data_ + position_, n);
    position_ += n;
    return taken;
  }
  std::string_view Rest() { return Take(Left()); }
  size_t Left() const { return size_ - position_; }

 private:
  const char* data_;
  size_t size_;
  size_t position_ = 0;
};

// Settings as a parameter file holding `bytes` would load them: the bytes fill the record from
// its start, zero bytes after them.
inline ConversionSettings SettingsFromRecordBytes(std::string_view bytes) {
  ParameterRecord record;
  record.fill('\0');
  for (size_t i = 0; i < bytes.size() && i < kRecordSize; ++i) record[i] = bytes[i];
  ConversionSettings settings;
  DecodeRecord(RecordView(record.data(), kRecordSize), settings);
  return settings;
}

// Settings as a parameter file holding `bytes` would load them with its second record: the
// first 1600 bytes as SettingsFromRecordBytes takes them, the next 1600 as the rows' formats,
// blanks after them.
inline ConversionSettings SettingsFromFileBytes(std::string_view bytes) {
  ConversionSettings settings = SettingsFromRecordBytes(bytes);
  ParameterRecord formats;
  formats.fill(' ');
  for (size_t i = kRecordSize; i < bytes.size() && i < 2 * kRecordSize; ++i) {
    formats[i - kRecordSize] = bytes[i];
  }
  DecodeFormatRecord(RecordView(formats.data(), kRecordSize), settings);
  return settings;
}

// Aborts the fuzzing run, so the fuzzer keeps the input, when an invariant fails.
#define COLSIFT_FUZZ_CHECK(condition)                                                \
  do {                                                                               \
    if (!(condition)) {                                                              \
      __builtin_fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      __builtin_trap();                                                              \
    }                                                                                \
  } while (false)

}  // namespace colsift::fuzz
