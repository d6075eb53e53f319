// A line far longer than a chunk (a report whose line ends were lost): the chunked conversion
// gives the bytes of one plain pass on any thread count, whether the giant line triggers a group
// row, holds a phrase or neither, and reads its bytes once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/chunk_seams.h"
#include "engine/parallel_converter.h"
#include "engine/report_conversion.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/settings_builder.h"

namespace colsift::testing {
namespace {

constexpr size_t kGiant = size_t{24} << 20;  // twelve default chunks
constexpr uint64_t kSmallChunk = uint64_t{256} << 10;

// An OffsetSource that counts the bytes it hands out, from any thread.
class CountingSource : public OffsetSource {
 public:
  using OffsetSource::OffsetSource;
  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) const override {
    const size_t got = OffsetSource::ReadAt(offset, buffer, capacity);
    read_ += got;
    return got;
  }
  uint64_t BytesRead() const { return read_; }

 private:
  mutable std::atomic<uint64_t> read_{0};
};

ConversionSettings Ledger() {
  return Settings()
      .Exclude("GRAND TOTAL")
      .Group("CUSTOMER:", 11, 20, kTypeCharacter)
      .Field(1, 10, kTypeCharacter)
      .Field(12, 9, kTypeNumeric);
}

// `size` bytes of detail lines run together, `inside` placed `at` bytes into them.
std::string GiantLine(size_t size, const std::string& inside, size_t at) {
  const std::string piece = "03/02/91   INV010234 nails 16d   12   1,234.56-  ";
  std::string line;
  line.reserve(size + inside.size());
  while (line.size() < size) line += piece;
  line.resize(size);
  line.insert(std::min(at, line.size()), inside);
  return line;
}

struct GiantCase {
  const char* name;
  std::string before;  // the lines before the giant one
  std::string giant;
  std::string after;  // its line end and the lines after it
};

std::vector<GiantCase> Cases() {
  const std::string data = "03/02/91   INV010235 bolts\r\n";
  const std::string heading = "ACME      CUSTOMER: WIDGETS INC\r\n";
  return {
      {"trigger near its end", heading + data, GiantLine(kGiant, "CUSTOMER: LATE", kGiant - 9),
       "\r\n" + data + data},
      {"trigger at its start", data, "  CUSTOMER: EARLY " + GiantLine(kGiant, "", 0),
       "\r\n" + data},
      {"no trigger", heading + data, GiantLine(kGiant, "", 0), "\r\n" + data},
      {"phrase past a chunk", heading, GiantLine(kGiant, "grand total", 5u << 20), "\r\n" + data},
      {"first line, no line end", "", GiantLine(kGiant, "", 0), ""},
      {"CR, zero bytes, LF", heading, GiantLine(kGiant, "", 0), std::string("\r\0\0\n", 4) + data},
      {"CR alone, then a trigger line", data, GiantLine(kGiant, "", 0),
       "\rCUSTOMER: NEXT ONE\r\n" + data},
      {"ends at a chunk's end", heading, GiantLine((size_t{10} << 20) - 1 - heading.size(), "", 0),
       "\n" + data},
  };
}

std::string OnePass(const ConversionSettings& settings, const std::string& report) {
  MemorySource source(report);
  MemorySink sink;
  ConvertStream(settings, source, sink);
  return sink.bytes();
}

TEST(GiantLine, GivesTheBytesOfOnePassOnAnyThreadCount) {
  const ConversionSettings settings = Ledger();
  for (const GiantCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string report = c.before + c.giant + c.after;
    const std::string expected = OnePass(settings, report);
    ASSERT_FALSE(expected.empty());
    for (const uint64_t chunk : {ParallelPlan{}.chunk_size, kSmallChunk}) {
      for (const size_t threads : {1u, 3u, 8u}) {
        ParallelPlan plan;
        plan.threads = threads;
        plan.chunk_size = chunk;
        CountingSource source(report);
        MemorySink sink;
        ConvertInParallel(settings, source, sink, {}, plan);
        EXPECT_EQ(sink.bytes(), expected) << threads << " threads, chunks of " << chunk;
        // Every byte once, and besides that at most the chunks the other workers look into
        // for a line start before the giant line's end is known, and a chunk past each end.
        const uint64_t others = threads == 1 ? 0 : 2 * threads;
        EXPECT_LE(source.BytesRead(), report.size() + (others + 2) * chunk)
            << threads << " threads, chunks of " << chunk;
      }
    }
  }
}

TEST(OpenRangeSource, EndsAtTheFirstLineStartFromItsBoundOn) {
  struct Case {
    std::string bytes;
    uint64_t bound;
    uint64_t end;
  };
  const std::vector<Case> cases = {
      {"aaaaaaaa\nbb", 4, 9},
      {"aaaa\nbbbb\ncc", 5, 5},   // a line start right at the bound
      {"aaaa\nbbbb\ncc", 6, 10},
      {"aaaaaa\r\nbb", 3, 8},      // past the LF of a CR LF
      {std::string("aaaaaa\r\0\0\nbb", 12), 3, 10},
      {"aaaaaa\rbb", 3, 7},        // a CR alone
      {"aaaaaaaa", 3, 8},          // no line end: the end of the input
      {"aa\r\nbbbbbb", 4, 4},      // the LF at bound - 1 ends the line of the CR before it
      {"aa\r\nbbbbbb", 5, 10},
  };
  for (const Case& c : cases) {
    for (size_t read : {1u, 3u, 64u}) {
      SCOPED_TRACE(::testing::PrintToString(c.bytes) + " bound " + std::to_string(c.bound) +
                   " reads of " + std::to_string(read));
      OffsetSource file(c.bytes);
      OpenRangeSource source(file, 0, c.bound, c.bytes.size());
      std::string got;
      char buffer[64];
      for (size_t n; (n = source.Read(buffer, read)) > 0;) got.append(buffer, n);
      EXPECT_EQ(source.End(), c.end);
      EXPECT_EQ(got, c.bytes.substr(0, c.end));
      EXPECT_EQ(c.end, FindLineStart(file, c.bound, c.bytes.size() + 1, c.bytes.size()));
    }
  }
}

}  // namespace
}  // namespace colsift::testing
