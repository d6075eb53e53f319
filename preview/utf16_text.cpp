#include "preview/utf16_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace colsift {
namespace {

constexpr size_t kMarkBytes = 2;

// Reads `capacity` bytes from `offset` unless the file ends first; returns how many it read.
size_t ReadFully(platform::ReportBytes& file, uint64_t offset, char* buffer, size_t capacity) {
  size_t got = 0;
  while (got < capacity) {
    const size_t more = file.ReadAt(offset + got, buffer + got, capacity - got);
    if (more == 0) break;
    got += more;
  }
  return got;
}

// True when the last unit of `data` (an even number of bytes, two at least) is the first half
// of a surrogate pair, D800 to DBFF.
bool EndsInHighSurrogate(const std::string& data, size_t size, bool big_endian) {
  const auto high_byte = static_cast<unsigned char>(data[big_endian ? size - 2 : size - 1]);
  return (high_byte & 0xFC) == 0xD8;
}

}  // namespace

std::unique_ptr<Utf16Text> Utf16Text::Of(platform::ReportBytes& file, size_t block_bytes) {
  // The conversion's decoder reads the first bytes and says what they are.
  auto decoder = std::make_unique<TextDecoder>(CodePage::kUnicode);
  char mark[kMarkBytes];
  const size_t got = ReadFully(file, 0, mark, kMarkBytes);
  std::string nothing;
  decoder->Decode(std::string_view(mark, got), nothing);
  const TextEncoding encoding = decoder->Encoding();
  if (encoding != TextEncoding::kUtf16Le && encoding != TextEncoding::kUtf16Be) return nullptr;
  return std::unique_ptr<Utf16Text>(new Utf16Text(file, std::move(decoder), block_bytes));
}

Utf16Text::Utf16Text(platform::ReportBytes& file, std::unique_ptr<TextDecoder> decoder,
                     size_t block_bytes)
    : file_(file),
      decoder_(std::move(decoder)),
      big_endian_(decoder_->Encoding() == TextEncoding::kUtf16Be),
      block_bytes_(std::max(block_bytes & ~size_t{1}, size_t{4})) {
  starts_.push_back(BlockStart{kMarkBytes, 0});
}

const std::string* Utf16Text::Load(size_t k) {
  for (size_t slot = 0; slot < std::size(kept_); ++slot) {
    if (kept_[slot].block == k) {
      last_used_ = slot;
      return &kept_[slot].text;
    }
  }
  const BlockStart start = starts_[k];
  const bool known = k + 1 < starts_.size();
  const size_t wanted = known ? static_cast<size_t>(starts_[k + 1].raw - start.raw) : block_bytes_;
  raw_.resize(wanted);
  size_t got = ReadFully(file_, start.raw, raw_.data(), wanted);
  if (!known) {
    if (got == 0) {
      ended_ = true;
      return nullptr;
    }
    // Short of the end, a pair's first half waits for its second in the next block.
    if (got == wanted && EndsInHighSurrogate(raw_, got, big_endian_)) got -= 2;
  }
  last_used_ = 1 - last_used_;  // the other one goes
  Decoded& decoded = kept_[last_used_];
  decoded.block = ~size_t{0};
  decoded.text.clear();
  decoder_->Decode(std::string_view(raw_.data(), got), decoded.text);
  decoder_->Flush(decoded.text);  // at the report's end, an odd byte or a lone first half: U+FFFD
  decoded.block = k;
  if (!known) starts_.push_back(BlockStart{start.raw + got, start.text + decoded.text.size()});
  return &decoded.text;
}

size_t Utf16Text::ReadAt(uint64_t offset, char* buffer, size_t capacity) {
  // The blocks are found in order, up to the one that holds `offset`.
  while (!ended_ && offset >= starts_.back().text) Load(starts_.size() - 1);
  if (offset >= starts_.back().text) return 0;
  const auto after = std::upper_bound(
      starts_.begin(), starts_.end(), offset,
      [](uint64_t at, const BlockStart& block) { return at < block.text; });
  const auto k = static_cast<size_t>(after - starts_.begin()) - 1;
  const std::string& text = *Load(k);
  const auto at = static_cast<size_t>(offset - starts_[k].text);
  if (at >= text.size()) return 0;  // the file has changed since the block was first read
  const size_t size = std::min(capacity, text.size() - at);
  std::memcpy(buffer, text.data() + at, size);
  return size;
}

}  // namespace colsift
