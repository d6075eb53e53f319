/*
 * Reads and writes real files in a test directory and a few devices to pin down how whole inputs
 * and fixed records of 1600 bytes behave. Input is read in blocks until a read gives 0. Records
 * are loaded from the start of a file, padded when it is short, and saved by index, with the bytes
 * around them left alone. Most tests write a file, open it for loading or saving, close it and
 * compare the content on disk. Failures are checked by the error number that the failing call
 * raises.
 */
#include <filesystem>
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
  // Far more than the buffer below holds, so the content has to be put together from at least 49
  // reads.
  std::string content(200000, 'r');
  // A zero byte and, at the end, 0xff would expose code that treats the data as a C string or
  // takes a byte for the end of the file.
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
  // An InputFile that was never opened gives the same -1 as a device.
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
  // The length 4 is passed because the literal would otherwise end at its zero byte. The sizes run
  // from empty to one byte short of a record.
  for (const std::string& content : {std::string(), std::string("ab\0c", 4), std::string(1599, 'q')}) {
    const std::string name = WriteFile("short.par", content);
    RecordFile file = RecordFile::OpenForLoading(name);
    const RecordBytes record = file.ReadRecord();
    file.Close();
    // The braces set the array to zero, which supplies the expected padding.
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

TEST_F(RecordFileTest, PrefixReadsUpToItsSizeInOneRead) {
  const std::string content = std::string(1600, 'a') + std::string(700, 'b');
  RecordFile file = RecordFile::OpenForLoading(WriteFile("long.par", content));
  // Asked for 3200, it gives the 2300 bytes there are, without the zero padding of ReadRecord().
  // The next call starts at the beginning again.
  EXPECT_EQ(file.ReadPrefix(3200), content);
  EXPECT_EQ(file.ReadPrefix(1601), content.substr(0, 1601));
  InjectFault(FileOperation::kRead, err::kDeviceIoError);
  EXPECT_EQ(ErrorNumberOf([&] { file.ReadPrefix(3200); }), err::kDeviceIoError);
  // The fault is set outside the file object, so it is taken back before another test reads.
  ClearInjectedFaults();
}

TEST_F(RecordFileTest, TheSecondRecordIsWrittenAfterTheFirstAndTheRestStays) {
  const std::string tail = "after both records";
  const std::string name = WriteFile("three.par", std::string(3200, 'o') + tail);
  RecordFile file = RecordFile::OpenForSaving(name);
  file.WriteRecord(Filled('1'));
  // The second argument is the record's index, so 1 writes at offset 1600.
  file.WriteRecord(Filled('2'), 1);
  file.Close();
  EXPECT_EQ(ReadFile(name), std::string(1600, '1') + std::string(1600, '2') + tail);

  // The second record alone: the first stays as it was.
  RecordFile second = RecordFile::OpenForSaving(name);
  second.WriteRecord(Filled('x'), 1);
  second.Close();
  EXPECT_EQ(ReadFile(name), std::string(1600, '1') + std::string(1600, 'x') + tail);

  // A file of one record grows by the second.
  const std::string one = WriteFile("one.par", std::string(1600, 'o'));
  RecordFile grown = RecordFile::OpenForSaving(one);
  grown.WriteRecord(Filled('1'));
  grown.WriteRecord(Filled('2'), 1);
  grown.Close();
  EXPECT_EQ(ReadFile(one), std::string(1600, '1') + std::string(1600, '2'));
}

TEST_F(RecordFileTest, SavingReadsTheBytesTheFileHadBeforeItsWrites) {
  const std::string name = WriteFile("old.par", std::string(1600, 'o') + "COLSIFT2 old");
  RecordFile file = RecordFile::OpenForSaving(name);
  file.WriteRecord(Filled('n'), 1);
  // Record 1 has just been written over these bytes, yet the old ones are returned.
  EXPECT_EQ(file.ReadSavedBytes(1600, 8), "COLSIFT2");
  // Twelve old bytes start at 1600, so from 1604 there are eight left, and a request for 100 is
  // cut to them.
  EXPECT_EQ(file.ReadSavedBytes(1604, 100), "IFT2 old");
  file.Close();

  RecordFile fresh = RecordFile::OpenForSaving(PathOf("fresh.par"));
  EXPECT_EQ(fresh.ReadSavedBytes(0, 1600), "");
  fresh.Close();
  RecordFile device = RecordFile::OpenForSaving("/dev/null");
  EXPECT_EQ(device.ReadSavedBytes(1600, 8), "");

  // A file of several names is written in place, and read there.
  const std::string linked = WriteFile("linked.par", std::string(1600, 'o') + "COLSIFT2");
  // Putting a new file in place of this one would leave the other name with the old content.
  std::filesystem::create_hard_link(linked, PathOf("other name.par"));
  RecordFile in_place = RecordFile::OpenForSaving(linked);
  EXPECT_EQ(in_place.ReadSavedBytes(1600, 8), "COLSIFT2");
}

TEST_F(RecordFileTest, OpeningForSavingLeavesTheContentUntilTheWrite) {
  const std::string name = WriteFile("keep.par", "stored settings");
  RecordFile::OpenForSaving(name).Close();
  EXPECT_EQ(ReadFile(name), "stored settings");
}

TEST_F(RecordFileTest, ShortWriteOnAFullDeviceIsDiskFull) {
  // Linux refuses every write to this device for lack of space.
  RecordFile file = RecordFile::OpenForSaving("/dev/full");
  EXPECT_EQ(ErrorNumberOf([&] { file.WriteRecord(Filled('x')); }), err::kDiskFull);
}

TEST_F(RecordFileTest, ALoadedFileCannotBeWritten) {
  RecordFile file = RecordFile::OpenForLoading(WriteFile("ro.par", "x"));
  EXPECT_NE(ErrorNumberOf([&] { file.WriteRecord(Filled('x')); }), 0);
  EXPECT_EQ(ReadFile(PathOf("ro.par")), "x");
}

}  // namespace
}  // namespace colsift::platform
