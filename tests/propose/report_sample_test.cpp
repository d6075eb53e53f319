// The sample a proposal reads: a small report whole, a large one in evenly spread stretches of
// whole lines, a stream from its start up to the bound; and the reports it refuses.
#include <gtest/gtest.h>

#include <string>

#include "propose/proposal.h"
#include "propose/report_sample.h"
#include "tests/propose/proposal_support.h"

namespace colsift::testing {
namespace {

// A report in memory that can be read at any offset, counting the bytes read.
class CountingFile : public ByteSource {
 public:
  explicit CountingFile(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* buffer, size_t capacity) override {
    const size_t n = ReadAt(position_, buffer, capacity);
    position_ += n;
    return n;
  }
  int64_t SizeHint() const override { return static_cast<int64_t>(bytes_.size()); }
  bool CanReadAt() const override { return true; }
  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) const override {
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min<size_t>(capacity, bytes_.size() - offset);
    bytes_.copy(buffer, n, offset);
    read_ += n;
    return n;
  }
  size_t BytesRead() const { return read_; }

 private:
  std::string bytes_;
  mutable size_t read_ = 0;
  size_t position_ = 0;
};

class StreamOnly : public ByteSource {
 public:
  explicit StreamOnly(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* buffer, size_t capacity) override {
    const size_t n = std::min(capacity, bytes_.size() - position_);
    bytes_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

std::string NumberedLines(size_t count) {
  std::string text;
  for (size_t n = 1; n <= count; ++n) text += "LINE " + std::to_string(100000 + n) + "\r\n";
  return text;
}

TEST(ReportSample, SmallReportIsReadWhole) {
  CountingFile file(NumberedLines(50));
  const propose::ReportSample sample = propose::ReadSample(file);
  EXPECT_TRUE(sample.whole);
  ASSERT_EQ(sample.lines.size(), 50u);
  EXPECT_EQ(sample.lines.front(), "LINE 100001");
  EXPECT_EQ(sample.lines.back(), "LINE 100050");
}

TEST(ReportSample, LargeReportIsReadInStretchesOfWholeLines) {
  const std::string report = NumberedLines(20000);  // 260 000 bytes
  CountingFile file(report);
  const propose::SampleBounds bounds{1000, 8, 1000};
  const propose::ReportSample sample = propose::ReadSample(file, bounds);
  EXPECT_FALSE(sample.whole);
  EXPECT_EQ(sample.stretch_starts.size(), 8u);
  EXPECT_LE(file.BytesRead(), 8u * 1000u);
  // Every line is one of the report's, whole; the first and the last line are among them.
  for (const std::string& line : sample.lines) {
    ASSERT_EQ(line.size(), 11u) << line;
    ASSERT_EQ(line.substr(0, 5), "LINE ");
  }
  EXPECT_EQ(sample.lines.front(), "LINE 100001");
  EXPECT_EQ(sample.lines.back(), "LINE 120000");
  // The stretches are spread through the report, not bunched at its start.
  EXPECT_GT(sample.lines[sample.stretch_starts[4]], "LINE 110000");
}

TEST(ReportSample, StreamIsReadFromItsStartUpToTheBound) {
  StreamOnly stream(NumberedLines(2000));
  const propose::SampleBounds bounds{1300, 2, 100};
  const propose::ReportSample sample = propose::ReadSample(stream, bounds);
  EXPECT_FALSE(sample.whole);
  ASSERT_EQ(sample.lines.size(), 100u);  // 1300 bytes of 13-byte lines
  EXPECT_EQ(sample.lines.back(), "LINE 100100");
}

TEST(ReportRefusal, EmptyReportHasNoDataShape) {
  const propose::Proposal proposal = ProposeFor("");
  EXPECT_FALSE(proposal.found);
  EXPECT_NE(proposal.refusal.find("empty"), std::string::npos) << proposal.refusal;
}

TEST(ReportRefusal, BinaryDataHasNoDataShape) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
  const propose::Proposal proposal = ProposeFor(bytes);
  EXPECT_FALSE(proposal.found);
  EXPECT_NE(proposal.refusal.find("binary"), std::string::npos) << proposal.refusal;
}

TEST(ReportRefusal, BlankLinesAloneHaveNoDataShape) {
  const propose::Proposal proposal = ProposeFor("\r\n   \r\n\t\r\n");
  EXPECT_FALSE(proposal.found);
  EXPECT_NE(proposal.refusal.find("no data shape"), std::string::npos) << proposal.refusal;
}

}  // namespace
}  // namespace colsift::testing
