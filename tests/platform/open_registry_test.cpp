/*
 * Checks which opens of one file may overlap within the process. A table of role pairs opens the
 * same file twice through OpenAs, with a Holder keeping each file object alive, and expects a
 * refusal as soon as either side writes. The other tests cover what counts as the same file, when
 * a file is released by closing, moving or destroying its object, and the exceptions made for
 * character devices and the standard streams.
 */
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/destination.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

namespace colsift::platform {
namespace {

using testing::ErrorNumberOf;
using testing::ReadFile;

// Holds a file open the way one of the program's roles does.
struct Holder {
  InputFile input;
  OutputFile output;
  RecordFile record;
  std::unique_ptr<ListingDestination> listing;
};

// Failure messages print these as integers, so "0 then 1" is an input followed by an output.
enum class Role { kInput, kOutput, kRecordLoad, kRecordSave, kListing };

void OpenAs(Holder& holder, Role role, const std::string& name) {
  switch (role) {
    case Role::kInput: holder.input = InputFile::Open(name); break;
    case Role::kOutput: holder.output = OutputFile::Create(name); break;
    case Role::kRecordLoad: holder.record = RecordFile::OpenForLoading(name); break;
    case Role::kRecordSave: holder.record = RecordFile::OpenForSaving(name); break;
    case Role::kListing: holder.listing = OpenListingDestination(name); break;
  }
}

class OpenRegistry : public testing::TempDirTest {};

TEST_F(OpenRegistry, AFileHeldOpenCanOnlyBeOpenedAgainWhenBothOpensOnlyRead) {
  struct Case {
    Role first;
    Role second;
    int error_number;
  };
  const Case cases[] = {
      {Role::kInput, Role::kInput, 0},
      {Role::kInput, Role::kRecordLoad, 0},
      {Role::kRecordLoad, Role::kInput, 0},
      {Role::kInput, Role::kOutput, err::kFileAlreadyOpen},
      {Role::kInput, Role::kListing, err::kFileAlreadyOpen},
      {Role::kInput, Role::kRecordSave, err::kFileAlreadyOpen},
      {Role::kOutput, Role::kInput, err::kFileAlreadyOpen},
      {Role::kOutput, Role::kOutput, err::kFileAlreadyOpen},
      {Role::kOutput, Role::kRecordLoad, err::kFileAlreadyOpen},
      {Role::kRecordSave, Role::kInput, err::kFileAlreadyOpen},
      {Role::kListing, Role::kOutput, err::kFileAlreadyOpen},
  };
  for (const Case& c : cases) {
    const std::string name = WriteFile("shared", "kept line\n");
    // Both holders live for one case, so their destructors release the file before the next case
    // writes it afresh.
    Holder first;
    Holder second;
    OpenAs(first, c.first, name);
    EXPECT_EQ(ErrorNumberOf([&] { OpenAs(second, c.second, name); }), c.error_number)
        << static_cast<int>(c.first) << " then " << static_cast<int>(c.second);
    // With an input as the first holder, a changed content could come only from the refused second
    // open, which must therefore detect the conflict before it truncates anything.
    if (c.first == Role::kInput && c.error_number != 0) {
      EXPECT_EQ(ReadFile(name), "kept line\n") << "a refused open must not empty the file";
    }
  }
}

TEST_F(OpenRegistry, AnotherNameForTheSameFileIsRefusedToo) {
  const std::string name = WriteFile("report.txt", "line\n");
  // A hard link is a second name for the same file, so comparing path strings would miss the
  // conflict.
  ASSERT_EQ(::link(name.c_str(), PathOf("alias.txt").c_str()), 0);
  InputFile input = InputFile::Open(name);
  EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(PathOf("alias.txt")); }),
            err::kFileAlreadyOpen);
  EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(dir_ + "/./report.txt"); }),
            err::kFileAlreadyOpen);
  EXPECT_EQ(ReadFile(name), "line\n");
}

TEST_F(OpenRegistry, ClosingOrDestroyingAFileFreesItForWriting) {
  const std::string name = WriteFile("free", "x\n");
  {
    InputFile input = InputFile::Open(name);
    // The hold travels with the move: closing the new owner releases the file even though the
    // moved-from object is still in scope.
    InputFile moved = std::move(input);
    moved.Close();
    EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(name).Close(); }), 0);
  }
  { OutputFile output = OutputFile::Create(name); }
  EXPECT_EQ(ErrorNumberOf([&] { RecordFile::OpenForSaving(name).Close(); }), 0);
  {
    RecordFile record = RecordFile::OpenForLoading(name);
    RecordFile other;
    // Move assignment hands the hold over without dropping it, so the file stays refused until the
    // end of this block destroys its new owner.
    other = std::move(record);
    EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(name); }), err::kFileAlreadyOpen);
  }
  EXPECT_EQ(ErrorNumberOf([&] { OutputFile::Create(name); }), 0);
}

TEST_F(OpenRegistry, CharacterDevicesCanBeOpenedForWritingAnyNumberOfTimes) {
  // Two writers and a reader hold the device together, which a regular file would refuse at the
  // second open.
  OutputFile first = OutputFile::Create("/dev/null");
  OutputFile second = OutputFile::Create("/dev/null");
  InputFile reader = InputFile::Open("/dev/null");
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(OpenRegistry, ClosingTheStandardStreamsLeavesTheirDescriptorsOpen) {
  // The test may itself be started without a standard input, so the state after closing is
  // compared with the state before.
  const bool stdin_was_open = ::fcntl(STDIN_FILENO, F_GETFD) >= 0;
  InputFile in = InputFile::StandardInput();
  OutputFile out = OutputFile::StandardOutput();
  in.Close();
  out.Close();
  EXPECT_FALSE(in.IsOpen());
  EXPECT_GE(::fcntl(STDOUT_FILENO, F_GETFD), 0);
  EXPECT_EQ(::fcntl(STDIN_FILENO, F_GETFD) >= 0, stdin_was_open);
}

}  // namespace
}  // namespace colsift::platform
