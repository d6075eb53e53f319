// The loop around the line rules: reading in blocks, failures of the source and the sink, the
// error-5 stop, counts, progress and lines far longer than the read buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "core/step_number.h"
#include "tests/convert/allocation_counter.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

// Ten data lines of 11 bytes each: "dNNxyz   \r\n".
std::string TenDataLines() {
  // Counting from 10 to 19 keeps the number at two digits, so a line is 1 + 2 + 6 + 2 = 11 bytes
  // and the input 110. The failing-source test below divides by that 11, so a change of the line's
  // length has to be carried over there.
  std::string input;
  for (int i = 10; i < 20; ++i) {
    input.push_back('d');
    input.append(std::to_string(i));
    input.append("xyz   \r\n");
  }
  return input;
}

// The bad row is either a start below 1 or a negative length, and it does no harm until its phrase
// triggers. "Bad line" matches "BAD" whatever the case, so d1 and d2 are already written under X1
// when the run stops, and d3 is not reached.
TEST(ConvertStream, TriggeredRowThatCannotBeCutStopsWithErrorFiveAfterFlushingEarlierLines) {
  struct BadRow {
    int16_t start;
    int16_t length;
  };
  for (const BadRow bad : {BadRow{0, 3}, BadRow{-32768, 3}, BadRow{1, -1}, BadRow{2, -32768}}) {
    const Settings settings =
        Settings().Group("ok", 4, 2, C).Group("BAD", bad.start, bad.length, C).Field(1, 2, C);
    const std::string input = "ok x1\r\nd1\r\nd2\r\nBad line\r\nd3\r\n";
    MemorySource source(input);
    MemorySink sink;
    // A value other than 700, so that the check after the throw can tell the step of the failing
    // stage from the caller's.
    SetStep(35);
    try {
      ConvertStream(settings, source, sink);
      ADD_FAILURE() << "no error for start " << bad.start << " length " << bad.length;
    } catch (const RunError& e) {
      EXPECT_EQ(e.ErrorNumber(), err::kIllegalFunctionCall);
    }
    EXPECT_EQ(sink.bytes(), "\"X1\",\"\",\"d1\"\r\n\"X1\",\"\",\"d2\"\r\n");
    EXPECT_GE(sink.flushes(), 1u);
    EXPECT_EQ(CurrentStep(), 700) << "the failing stage stays in force";
  }
}

// With no field rows the data line writes nothing, but the trigger line still has its group value
// cut, and start 0 raises the error there.
TEST(ConvertStream, ErrorFiveStopsEvenWithoutFieldRows) {
  const EngineRun run = RunEngine(Settings().Group("G", 0, 1, C), "data\r\nG\r\n");
  EXPECT_EQ(run.outcome.error_number, err::kIllegalFunctionCall);
  EXPECT_EQ(run.outcome.output, "");
}

// The first line holds both the exclusion phrase and the phrase of a group row that can't be cut.
// Exclusion has to be decided before the group is cut, or this line would stop the run.
TEST(ConvertStream, ExcludedLineNeverTriggersErrorFive) {
  const EngineRun run =
      RunEngine(Settings().Exclude("skip").Group("G", 0, 1, C).Field(1, 1, C), "G skip\r\nd\r\n");
  EXPECT_EQ(run.outcome.error_number, 0);
  EXPECT_EQ(run.outcome.output, "\"\",\"d\"\r\n");
}

// A run sets steps of its own while it works, so one that finishes has to put the caller's 800
// back; one that stops with an error does not.
TEST(ConvertStream, FinishedRunRestoresCallersStepAndFlushes) {
  SetStep(800);
  MemorySource source("abc\r\n");
  MemorySink sink;
  ConvertStream(Settings().Field(1, 1, C), source, sink);
  EXPECT_EQ(CurrentStep(), 800);
  EXPECT_EQ(sink.flushes(), 1u);
}

TEST(ConvertStream, FullSinkKeepsOnlyWholeLinesAndReportsDiskFull) {
  const std::string input = TenDataLines();
  const Settings settings = Settings().Field(1, 6, C);  // each line gives "\"dNNxyz\"\r\n" (10)
  // The expected size, limit / 10 * 10, rounds down to whole 10-byte rows: a limit of 35 leaves 30
  // bytes, 9 leaves none, and 99 leaves 90 because the last row lacks one byte.
  for (const size_t limit : {0, 1, 9, 10, 11, 35, 99}) {
    // Writes of 1 and 16 bytes don't line up with the 10-byte rows, so a full sink can catch a row
    // half written; 1 << 20 is more than the whole output.
    for (const size_t write_size : {1, 16, 1 << 20}) {
      const EngineRun run = RunEngine(settings, input, {kNoLimit, limit}, {64, write_size});
      EXPECT_EQ(run.outcome.error_number, err::kDiskFull) << limit << " " << write_size;
      EXPECT_EQ(run.outcome.output.size(), limit / 10 * 10) << limit << " " << write_size;
      EXPECT_EQ(run.outcome.output, ModelConvert(settings, input, {kNoLimit, limit}).output);
    }
  }
  // Exactly as many bytes as the output needs is no failure.
  EXPECT_EQ(RunEngine(settings, input, {kNoLimit, 100}).outcome.error_number, 0);
}

TEST(ConvertStream, FailingSourceKeepsTheLinesThatEndedBeforeIt) {
  const std::string input = TenDataLines();
  const Settings settings = Settings().Field(1, 3, C);  // "\"dNN\"\r\n" (7 bytes) a line
  // The CR is byte 10 of each 11-byte line, hence (fail_at + 1) / 11 lines: 9 gives 10 / 11 = 0,
  // 10 gives 1 although the LF is still unread, and 109 gives all ten. At 110 the whole input has
  // been read and the failure is still reported.
  for (const size_t fail_at : {0, 9, 10, 11, 12, 109, 110}) {
    const EngineRun run = RunEngine(settings, input, {fail_at, kNoLimit}, {64, 16}, 7);
    EXPECT_EQ(run.outcome.error_number, err::kDeviceIoError) << fail_at;
    // A line counts once its CR has been read.
    EXPECT_EQ(run.outcome.output.size(), (fail_at + 1) / 11 * 7) << fail_at;
    EXPECT_GE(run.flushes, 1u);
  }
}

TEST(ConvertStream, CountsLinesAndBytesWithLineEndsSplitAcrossReads) {
  // Seven lines: a1, an empty one, b2 ended by a lone CR, c3 ended by a lone LF, another empty
  // one, one of blanks, and d4 with no line end. The three blank ones are read but not written,
  // which leaves 4.
  const std::string input = "a1\r\n\r\nb2\rc3\n\n   \r\nd4";
  // Reads of 1 and 3 bytes part the first CR from its LF; the pair must still count as one line
  // end, or lines_read would exceed 7.
  for (const size_t chunk : {1, 2, 3, 1000}) {
    const EngineRun run = RunEngine(Settings().Field(1, 2, C), input, {}, {64, 1}, chunk);
    EXPECT_EQ(run.outcome.output, "\"a1\"\r\n\"b2\"\r\n\"c3\"\r\n\"d4\"\r\n");
    EXPECT_EQ(run.counts.lines_read, 7u) << chunk;
    EXPECT_EQ(run.counts.lines_written, 4u);
    EXPECT_EQ(run.counts.bytes_read, input.size());
  }
}

// Progress is a running total, not the size of the last read: it has to rise with each call and
// end at 10000, even though the input is one line without an end.
TEST(ConvertStream, ReportsProgressAsBytesAreRead) {
  const std::string input(10000, 'x');
  MemorySource source(input, 3000);
  MemorySink sink;
  std::vector<uint64_t> seen;
  ConvertStream(Settings().Field(1, 1, C), source, sink, [&](uint64_t bytes) { seen.push_back(bytes); },
                {4096, 4096});
  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), input.size());
}

TEST(ConvertStream, LongLinePhrasesTriggersAndCutsAcrossBlockSeams) {
  // With a 64-byte buffer every one of these lines is streamed in pieces.
  const std::string filler(150, '.');
  const Settings settings = Settings()
                                .Exclude("stop here")
                                .Group("Group:", 200, 8, C)
                                .Field(1, 4, C)
                                .Field(300, 6, C);
  std::string input;
  // 6 + 150 + 43 = 199 bytes come before the name, which puts it at column 200, where the group
  // row cuts.
  input += "Group:" + filler + std::string(43, ' ') + "name-one  " + filler + "\r\n";
  // 4 + 295 = 299 bytes come before "value1", so it starts at column 300, the second field.
  input += "row1" + std::string(295, '.') + "value1" + filler + "\n";
  input += filler + "stop" + " " + "here" + filler + "\r";
  // The phrase starts at byte 63 of its line, so it runs across the 64-byte mark and is found only
  // if a match carries over from one piece to the next.
  input += "row2" + std::string(58, ' ') + "stop here" + filler + "\r\n";
  // The zero byte is dropped, so the trigger is whole again.
  input += "row3" + filler + "GROUP" + '\0' + ":" + "\r\n";
  // The row3 line above ends before column 200, so its trigger replaces NAME-ONE with an empty
  // group value. This line has 154 bytes and ends before column 300, which leaves its second field
  // empty too.
  input += "row4" + filler + "\r\n";
  const std::string expected = "\"NAME-ONE\",\"row1\",\"value1\"\r\n\"\",\"row4\",\"\"\r\n";
  for (const size_t chunk : {1, 5, 64, 1000}) {
    const EngineRun run = RunEngine(settings, input, {}, {64, 64}, chunk);
    EXPECT_EQ(run.outcome.error_number, 0);
    EXPECT_EQ(run.outcome.output, expected) << "chunk " << chunk;
  }
  EXPECT_EQ(ModelConvert(settings, input).output, expected);
}

TEST(ConvertStream, HugeLineWithoutLineEndConvertsInBoundedMemory) {
  struct HugeCase {
    std::string tail;
    std::string expected;
  };
  const Settings settings = Settings().Exclude("drop me").Field(1, 5, C).Field(30000, 4, C);
  // The second tail puts the exclusion phrase at the very end of a 24 MiB line: the fields are cut
  // long before, yet no row may be written until the end of the line has been seen.
  for (const HugeCase& c : {HugeCase{" end", "\"HEAD:\",\"xxxx\"\r\n"}, HugeCase{" drop me", ""}}) {
    GeneratedLineSource source("HEAD:", 'x', c.tail, uint64_t{24} << 20);
    MemorySink sink;
    // The source and the sink are built before the peak is reset, so the 4 MiB bound measures what
    // the conversion itself adds.
    ResetPeakHeapBytes();
    const size_t before = LiveHeapBytes();
    ConvertStream(settings, source, sink);
    EXPECT_LT(PeakHeapBytes() - before, size_t{4} << 20) << "the line was held whole";
    EXPECT_EQ(sink.bytes(), c.expected);
  }
}

}  // namespace
}  // namespace colsift::testing
