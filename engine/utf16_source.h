#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_stream.h"
#include "text/text_decoder.h"

namespace colsift {

// A report in UTF-16, read as UTF-8: its lines end in CR 00, so it is decoded before they are
// split. Any other report passes through as it is read.
class Utf16Source : public ByteSource {
 public:
  explicit Utf16Source(ByteSource& source) : source_(source), decoder_(CodePage::kUnicode) {}

  size_t Read(char* buffer, size_t capacity) override;

  bool Decoding() const { return decoding_; }
  // The bytes of the report read so far, before decoding.
  uint64_t RawRead() const { return raw_read_; }

  // Reads the first bytes, which say whether the report is UTF-16.
  void Start(size_t capacity);

 private:
  ByteSource& source_;
  TextDecoder decoder_;
  bool started_ = false;
  bool decoding_ = false;
  bool ended_ = false;
  std::string pending_;  // bytes to hand out from taken_ on
  size_t taken_ = 0;
  std::string block_;
  uint64_t raw_read_ = 0;
};

}  // namespace colsift
