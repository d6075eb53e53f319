#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace colsift {

// Bytes that the value writers may store past the end of what they write: callers reserve
// this much more room in the output than the values need.
inline constexpr size_t kValueOverwrite = 32;

// A growable byte buffer that lets a writer reserve room, write through a pointer and keep
// what it wrote, without the zero-filling and per-byte checks of std::string.
class OutputBuffer {
 public:
  explicit OutputBuffer(size_t capacity = 0) { Reserve(capacity); }

  // Room for at least `n` more bytes at the end; valid until the next call that grows.
  char* Room(size_t n) {
    if (capacity_ - size_ < n) Reserve(size_ + n);
    return data_.get() + size_;
  }
  // Keeps the bytes written through Room() up to `end`.
  void CommitUpTo(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }

  void Append(std::string_view bytes) {
    if (bytes.empty()) return;
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  void Reserve(size_t wanted) {
    if (wanted <= capacity_) return;
    const size_t capacity = wanted > 2 * capacity_ ? wanted : 2 * capacity_;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace colsift
