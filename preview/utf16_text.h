#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/text_decoder.h"
#include "platform/report_reader.h"

namespace colsift {

// A UTF-16 report as the UTF-8 text that the conversion reads from it (the conversion decodes
// such a report as one stream before it finds the lines), readable at any offset of that text,
// so that the preview's report reader finds the same lines in it: the mark taken off, bad
// units decoded as U+FFFD by the conversion's own decoder.
//
// The report is decoded in blocks, each on its own, that never end between the two halves of a
// surrogate pair; UTF-16 holds no other state from one unit to the next, so the blocks'
// texts put together are the text of one decode of the whole report. Where each block starts,
// in the report and in the text, is kept as it is first decoded (16 bytes for a block), and a
// read anywhere in the text decodes the one block that holds it. The texts of the last two
// blocks read are kept, so that reads that go back and forth across a block's edge (a reader
// going down to a line from an indexed line start before it) decode each block once.
class Utf16Text : public platform::ReportBytes {
 public:
  static constexpr size_t kBlockBytes = size_t{1} << 16;

  // The text of the report in `file` (which must outlive it) when the report starts with a
  // UTF-16 mark, as one read in CodePage::kUnicode; nullptr when it starts otherwise.
  // `block_bytes` is rounded down to an even number, 4 at least.
  static std::unique_ptr<Utf16Text> Of(platform::ReportBytes& file,
                                       size_t block_bytes = kBlockBytes);

  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) override;

 private:
  // Where a block starts: its offset in the report and in the text.
  struct BlockStart {
    uint64_t raw = 0;
    uint64_t text = 0;
  };

  Utf16Text(platform::ReportBytes& file, std::unique_ptr<TextDecoder> decoder,
            size_t block_bytes);
  // A block's text, kept.
  struct Decoded {
    size_t block = ~size_t{0};
    std::string text;
  };

  // The text of block k, decoded unless it is kept. Block k may be the one after the last
  // known (k is then starts_.size() - 1): its end is found, or that there is none (nullptr).
  const std::string* Load(size_t k);

  platform::ReportBytes& file_;
  std::unique_ptr<TextDecoder> decoder_;  // has read the mark; empty between blocks
  const bool big_endian_;
  const size_t block_bytes_;
  // The blocks found so far, in order, and last where the next one starts (the end of the
  // text once ended_).
  std::vector<BlockStart> starts_;
  bool ended_ = false;
  std::string raw_;
  Decoded kept_[2];
  size_t last_used_ = 0;  // which of kept_ was read last
};

}  // namespace colsift
