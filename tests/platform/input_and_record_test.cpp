/*
 * Covers the two ways files are read: input files as a stream of bytes, and record files as one
 * fixed block of 1600 bytes at the start of the file. A record file is opened either for loading
 * or for saving, and the tests check that loading pads or cuts to the block, while saving touches
 * nothing beyond it. Contents are read back from disk after Close to see what was really stored.
 */
#include <string>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

namespace colsift::platform {
namespace {

using testing::ErrorNumberOf;
using testing::ReadFile;

class InputFileTest : public testing::TempDirTest {};

TEST_F(InputFileTest, ReadsTheWholeFileAndKnowsItsSize) {
  // 200000 bytes take 48 full buffers of 4096 and a last one of 3392, so the short final read is
  // covered too.
  std::string content(200000, 'r');
  // A zero byte at the front and 0xff at the end show that neither is taken for an end mark.
  content[0] = '\0';
  content[199999] = '\xff';
  const std::string name = WriteFile("report.txt", content);
  InputFile in = InputFile::Open(name);
  EXPECT_EQ(in.SizeHint(), 200000);
  std::string got;
  char buffer[4096];
  while (const size_t n = in.Read(buffer, sizeof buffer)) got.append(buffer, n);
  EXPECT_EQ(got, content);
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u) << "the end stays the end";
}

TEST_F(InputFileTest, DevicesHaveNoSize) {
  EXPECT_EQ(InputFile::Open("/dev/null").SizeHint(), -1);
  // An object with no file open answers like a device.
  EXPECT_EQ(InputFile().SizeHint(), -1);
}

class RecordFileTest : public testing::TempDirTest {
 protected:
  static RecordBytes Filled(char c) {
    RecordBytes record;
    record.fill(c);
    return record;
  }
};

TEST_F(RecordFileTest, ShortFileReadsAsItsBytesFollowedByZeroBytes) {
  // The explicit length 4 keeps the zero byte inside "ab\0c"; without it the string would stop at
  // "ab". 1599 is one byte short of a record, and an empty file gives all zeros, not an error.
  for (const std::string& content : {std::string(), std::string("ab\0c", 4), std::string(1599, 'q')}) {
    const std::string name = WriteFile("short.par", content);
    RecordFile file = RecordFile::OpenForLoading(name);
    const RecordBytes record = file.ReadRecord();
    file.Close();
    // The braces set every byte to zero, so what the copy below doesn't cover is the expected
    // padding.
    RecordBytes expected{};
    std::copy(content.begin(), content.end(), expected.begin());
    EXPECT_EQ(record, expected) << content.size() << " bytes";
  }
}

TEST_F(RecordFileTest, LongFileReadsOnlyItsFirstRecord) {
  std::string content(1600, 'a');
  content += std::string(500, 'b');
  RecordFile file = RecordFile::OpenForLoading(WriteFile("long.par", content));
  EXPECT_EQ(file.ReadRecord(), Filled('a'));
}

TEST_F(RecordFileTest, SavingCreatesAMissingFileHoldingExactlyTheRecord) {
  const std::string name = PathOf("new.par");
  RecordFile file = RecordFile::OpenForSaving(name);
  file.WriteRecord(Filled('s'));
  file.Close();
  EXPECT_EQ(ReadFile(name), std::string(1600, 's'));
}

TEST_F(RecordFileTest, SavingOverwritesOnlyTheFirstRecordOfALongerFile) {
  const std::string name = WriteFile("long.par", std::string(1600, 'o') + "trailing bytes");
  RecordFile file = RecordFile::OpenForSaving(name);
  file.WriteRecord(Filled('n'));
  file.WriteRecord(Filled('m'));  // always at offset 0, never appended
  file.Close();
  EXPECT_EQ(ReadFile(name), std::string(1600, 'm') + "trailing bytes");
}

TEST_F(RecordFileTest, OpeningForSavingLeavesTheContentUntilTheWrite) {
  const std::string name = WriteFile("keep.par", "stored settings");
  // Opening for saving must not truncate, or a run stopped before its write would lose the stored
  // settings.
  RecordFile::OpenForSaving(name).Close();
  EXPECT_EQ(ReadFile(name), "stored settings");
}

TEST_F(RecordFileTest, ShortWriteOnAFullDeviceIsDiskFull) {
  // /dev/full opens normally and refuses each write with ENOSPC, so the error must come from
  // WriteRecord.
  RecordFile file = RecordFile::OpenForSaving("/dev/full");
  EXPECT_EQ(ErrorNumberOf([&] { file.WriteRecord(Filled('x')); }), err::kDiskFull);
}

TEST_F(RecordFileTest, ALoadedFileCannotBeWritten) {
  RecordFile file = RecordFile::OpenForLoading(WriteFile("ro.par", "x"));
  // Which number is returned is left open; what counts is that the write fails and the file stays
  // "x".
  EXPECT_NE(ErrorNumberOf([&] { file.WriteRecord(Filled('x')); }), 0);
  EXPECT_EQ(ReadFile(PathOf("ro.par")), "x");
}

}  // namespace
}  // namespace colsift::platform
