/*
 * Pins down the fault injector that other file tests rely on. A fault is set for one kind of
 * operation with an error number and a count of successes to allow first; it then fails one
 * operation and is gone. The pending faults are shared by all open files and threads, so the tests
 * work through ordinary file objects and watch which call fails.
 */
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

namespace colsift::platform {
namespace {

using testing::ErrorNumberOf;

class FaultInjection : public testing::TempDirTest {};

TEST_F(FaultInjection, FailsTheOperationAfterTheGivenNumberOfSuccessesThenNoMore) {
  // /dev/zero never runs out, so a failed read can come only from the injected fault.
  InputFile in = InputFile::Open("/dev/zero");
  char byte;
  // Two reads pass, the third (i = 2) fails, and the last two pass again.
  InjectFault(FileOperation::kRead, err::kDeviceIoError, 2);
  std::vector<int> outcomes;
  for (int i = 0; i < 5; ++i) outcomes.push_back(ErrorNumberOf([&] { in.Read(&byte, 1); }));
  EXPECT_EQ(outcomes, (std::vector<int>{0, 0, err::kDeviceIoError, 0, 0}));
}

TEST_F(FaultInjection, EachKindIsCountedOnItsOwn) {
  const std::string name = WriteFile("in.txt", "data\n");
  InjectFault(FileOperation::kOpen, err::kFileNotFound, 1);
  InjectFault(FileOperation::kClose, err::kDiskFull, 0);
  char buffer[8];
  InputFile first = InputFile::Open(name);       // open 1 succeeds
  first.Read(buffer, sizeof buffer);             // reads and writes do not count as opens
  EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(PathOf("o")); }), err::kFileNotFound);
  EXPECT_NE(::access(PathOf("o").c_str(), F_OK), 0) << "a failed open touches nothing";
  EXPECT_EQ(ErrorNumberOf([&] { InputFile::Open(name); }), 0) << "the fault was used up";
  // The file opened on the line before was destroyed without Close, yet the close fault is still
  // pending here: it waits for an explicit Close.
  EXPECT_EQ(ErrorNumberOf([&] { first.Close(); }), err::kDiskFull);
  EXPECT_FALSE(first.IsOpen()) << "a failed close still releases the file";
  // Creating over the same name works because the failed Close above let go of it.
  EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(name).Close(); }), 0);
}

TEST_F(FaultInjection, InjectedFailureCarriesTheDescriptionOfTheRealOne) {
  InjectFault(FileOperation::kOpen, err::kDiskFull);
  try {
    OutputFile::Create(PathOf("o"));
    FAIL() << "no fault";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ErrorNumber(), err::kDiskFull);
    EXPECT_EQ(error.Detail(), "No space left on device");
  }
  InjectFault(FileOperation::kOpen, 27);  // out of paper has no system counterpart
  EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(PathOf("o")); }), 27);
}

TEST_F(FaultInjection, ClearingDropsEveryPendingFault) {
  for (FileOperation op : {FileOperation::kOpen, FileOperation::kRead, FileOperation::kWrite,
                           FileOperation::kClose}) {
    InjectFault(op, err::kDeviceIoError);
  }
  ClearInjectedFaults();
  // One operation of each kind runs here, so a single fault left behind would give a non-zero
  // result.
  EXPECT_EQ(ErrorNumberOf([&] {
              OutputFile out = OutputFile::Create(PathOf("o"));
              out.Write("x\n", 2);
              out.Close();
              InputFile in = InputFile::Open(PathOf("o"));
              char c;
              in.Read(&c, 1);
              in.Close();
            }),
            0);
}

TEST_F(FaultInjection, ReadsOnSeveralThreadsMeetTheFaultExactlyOnce) {
  // Four threads make 400 reads in all: 150 pass, one fails and the other 249 pass. Each thread
  // has its own file, so the count has to be shared between files.
  InjectFault(FileOperation::kRead, err::kDeviceIoError, 150);
  std::atomic<int> failures = 0;
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      InputFile in = InputFile::Open("/dev/zero");
      char c;
      for (int i = 0; i < 100; ++i) {
        if (ErrorNumberOf([&] { in.Read(&c, 1); }) != 0) ++failures;
      }
    });
  }
  // The threads use failures by reference, so all must finish before it is read or goes out of
  // scope.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(failures.load(), 1);
}

}  // namespace
}  // namespace colsift::platform
