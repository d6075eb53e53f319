/*
 * Tests how output files are created, buffered, cut back after a failure and closed. Writes gather
 * in a buffer, so errors from a device can surface as late as Flush or Close, and a replaced file
 * keeps its previous content until the new one is closed. After a failed write, the output is
 * reduced to its whole lines. Failures come from injected faults, from a full device and from a
 * real file size limit.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

namespace colsift::platform {
namespace {

using testing::ErrorNumberOf;
using testing::ReadFile;

class OutputFileTest : public testing::TempDirTest {
 protected:
  static void Put(OutputFile& out, const std::string& text) { out.Write(text.data(), text.size()); }
};

TEST_F(OutputFileTest, CreatingEmptiesAnExistingFile) {
  const std::string name = WriteFile("out.csv", "old content that must go\n");
  OutputFile out = OutputFile::Create(name);
  Put(out, "new\r\n");
  out.Close();
  EXPECT_EQ(ReadFile(name), "new\r\n");
}

TEST_F(OutputFileTest, NewFilesGetReadAndWriteForAllLessTheUmask) {
  // The files ask for mode 0666 and the umask clears bits from it: 022 gives 0644, 0 gives 0666
  // and 077 gives 0600. The umask belongs to the whole process, so it is put back before anything
  // is asserted.
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
    const mode_t previous = ::umask(mask);
    const std::string name = PathOf("mode" + std::to_string(mask));
    OutputFile::Create(name).Close();
    RecordFile::OpenForSaving(name + ".par").Close();
    ::umask(previous);
    for (const std::string& created : {name, name + ".par"}) {
      struct stat info {};
      ASSERT_EQ(::stat(created.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << created;
    }
  }
}

TEST_F(OutputFileTest, BytesOfWritesSmallAndLargeArriveInOrder) {
  // The second name makes the file one written in place, where Flush can be watched.
  const std::string name = WriteFile("mixed", "");
  ASSERT_EQ(::link(name.c_str(), PathOf("other name").c_str()), 0);
  std::string expected;
  {
    OutputFile out = OutputFile::Create(name);
    // The first two sizes add up to the buffer size plus 2, so the second write crosses the end of
    // the buffer, and the fourth is larger than the buffer by itself. The empty write must change
    // nothing.
    for (size_t size : {size_t{5}, OutputFile::kBufferSize - 3, size_t{7},
                        3 * OutputFile::kBufferSize, size_t{0}, size_t{1}}) {
      // The letter follows from the bytes written so far, so neighbouring chunks swapped or lost
      // show up in the comparison: the first is filled with 'a', the second, after 5 bytes, with
      // 'f'.
      std::string chunk(size, static_cast<char>('a' + expected.size() % 26));
      expected += chunk;
      Put(out, chunk);
    }
    out.Flush();
    EXPECT_EQ(ReadFile(name), expected) << "Flush hands every accepted byte to the file";
    Put(out, "tail without a line end\n");
    expected += "tail without a line end\n";
  }  // the destructor writes the whole lines still buffered
  EXPECT_EQ(ReadFile(name), expected);
}

TEST_F(OutputFileTest, InjectedWriteFailureKeepsOnlyTheWholeLinesWritten) {
  struct Case {
    const char* label;
    std::vector<std::string> writes_before;
    std::string kept;
  };
  const Case cases[] = {
      {"ends on a line", {"one\r\n", "two\r\n"}, "one\r\ntwo\r\n"},
      {"partial line dropped", {"one\r\n", "two\r\nthr"}, "one\r\ntwo\r\n"},
      {"no whole line", {"no line end yet"}, ""},
      {"nothing written", {}, ""},
  };
  for (const Case& c : cases) {
    const std::string name = WriteFile("out", "the previous output\r\n");
    OutputFile out = OutputFile::Create(name);
    // The count lets that many writes through first, so with two earlier writes it is the third
    // Put that fails.
    InjectFault(FileOperation::kWrite, err::kDiskFull, static_cast<int>(c.writes_before.size()));
    for (const std::string& text : c.writes_before) Put(out, text);
    EXPECT_EQ(ErrorNumberOf([&] { Put(out, "never\r\n"); }), err::kDiskFull) << c.label;
    // The name still shows the old content here, because the new output takes its place at
    // closing.
    EXPECT_EQ(ReadFile(name), "the previous output\r\n") << c.label << ", before closing";
    out.CloseKeepingWholeLines();
    EXPECT_EQ(ReadFile(name), c.kept) << c.label << ", after closing";
  }
}

TEST_F(OutputFileTest, WritingOnAfterAFailureContinuesBehindTheLastWholeLine) {
  const std::string name = PathOf("out");
  OutputFile out = OutputFile::Create(name);
  Put(out, "kept\npart");
  InjectFault(FileOperation::kWrite, err::kDeviceIoError);
  EXPECT_EQ(ErrorNumberOf([&] { Put(out, "x"); }), err::kDeviceIoError);
  // The failure has already dropped "part", so this text lands directly behind "kept\n".
  Put(out, "next\n");
  out.Close();
  EXPECT_EQ(ReadFile(name), "kept\nnext\n");
}

TEST_F(OutputFileTest, FullDeviceFailsAsDiskFull) {
  OutputFile out = OutputFile::Create("/dev/full");
  // The line fits in the buffer, so the write succeeds and the device's refusal shows at the flush
  // or close.
  Put(out, "line\r\n");
  EXPECT_EQ(ErrorNumberOf([&] { out.Flush(); }), err::kDiskFull);
  OutputFile closing = OutputFile::Create("/dev/full");
  Put(closing, "line\r\n");
  EXPECT_EQ(ErrorNumberOf([&] { closing.Close(); }), err::kDiskFull);
  // A Close that throws must still leave the object closed.
  EXPECT_FALSE(closing.IsOpen());
}

// Writes lines to `name` under a file size limit until the write fails; exits 0 when the
// failure was disk full and the file holds exactly the whole lines that fitted.
[[noreturn]] void WriteUntilTheLimitAndCheck(const std::string& name, rlim_t limit_bytes) {
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // can be checked.
  std::signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered as well and an ordinary process can't raise it again, so this has to
  // run in the child process of an exit test.
  const rlimit limit{limit_bytes, limit_bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  OutputFile out = OutputFile::Create(name);
  const std::string line = "a line of thirty-seven bytes, ended\r\n";
  int error_number = 0;
  try {
    for (;;) out.Write(line.data(), line.size());
  } catch (const RunError& error) {
    error_number = error.ErrorNumber();
  }
  out.CloseKeepingWholeLines();
  const std::string kept = testing::ReadFile(name);
  // Integer division rounds down to whole lines: 100000 / 37 is 2702, and 2702 * 37 is 99974
  // bytes. The remaining 26 bytes hold the start of a line that must be cut off.
  const size_t whole = limit_bytes / line.size() * line.size();
  const bool ok = error_number == err::kDiskFull && kept.size() == whole &&
                  kept.substr(kept.size() - line.size()) == line;
  // Ends the child at once, without running destructors or exit handlers, so the status carries
  // just this result.
  std::_Exit(ok ? 0 : 1);
}

// A real short write on a regular file: the file size limit stops the disk mid-line.
TEST_F(OutputFileTest, RealWriteFailureCutsTheFileBackToItsLastLineFeed) {
  const std::string name = PathOf("limited");
  EXPECT_EXIT(WriteUntilTheLimitAndCheck(name, 100000), ::testing::ExitedWithCode(0), "");
}

TEST_F(OutputFileTest, WritingToAClosedFileIsABadFileNumber) {
  OutputFile out = OutputFile::Create(PathOf("closed"));
  out.Close();
  out.Close();  // a second close changes nothing
  EXPECT_EQ(ErrorNumberOf([&] { Put(out, "x"); }), err::kBadFileNameOrNumber);
  // A default-constructed file behaves like a closed one.
  OutputFile never_opened;
  EXPECT_EQ(ErrorNumberOf([&] { Put(never_opened, "x"); }), err::kBadFileNameOrNumber);
}

}  // namespace
}  // namespace colsift::platform
