/*
 * Runs every opener in one table against the same unusable names and compares the error number
 * each throws with the expected one. Openers that need an existing file and openers that create
 * one can differ on the same name, so each case carries a number for both groups. A second test
 * runs the same table on a file whose mode bits deny all access.
 */
#include <sys/stat.h>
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

struct Opener {
  const char* kind;
  bool creates;  // a missing file is created rather than refused
  std::function<void(const std::string&)> open;
};

// The objects returned here are temporaries destroyed at the end of the statement, so an output or
// a record save is dropped without a Close; the listing alone is closed.
const Opener kOpeners[] = {
    {"input", false, [](const std::string& n) { InputFile::Open(n); }},
    {"output", true, [](const std::string& n) { OutputFile::Create(n); }},
    {"record load", false, [](const std::string& n) { RecordFile::OpenForLoading(n); }},
    {"record save", true, [](const std::string& n) { RecordFile::OpenForSaving(n); }},
    {"probe", false, [](const std::string& n) { ProbeReadable(n); }},
    {"listing", true, [](const std::string& n) { OpenListingDestination(n)->Close(); }},
};

class OpenFailures : public testing::TempDirTest {};

TEST_F(OpenFailures, EachKindOfOpenGivesTheErrorNumberOfTheFailure) {
  WriteFile("plain", "x\n");
  ASSERT_EQ(::mkdir(PathOf("folder").c_str(), 0777), 0);
  struct Case {
    const char* label;
    std::string name;
    int for_readers;
    int for_creators;
  };
  // A 0 means the open must succeed, as ErrorNumberOf returns 0 when nothing is thrown: "missing"
  // gives kFileNotFound from "input" but 0 from "output".
  const Case cases[] = {
      {"missing file", PathOf("missing"), err::kFileNotFound, 0},
      {"missing directory", PathOf("no-such-dir/file"), err::kPathNotFound, err::kPathNotFound},
      {"file as directory", PathOf("plain/file"), err::kPathNotFound, err::kPathNotFound},
      {"a directory", PathOf("folder"), err::kPathFileAccessError, err::kPathFileAccessError},
      // Only a directory could take the name: refused before anything is written.
      {"missing name ending in a slash", PathOf("missing/"), err::kFileNotFound,
       err::kPathFileAccessError},
      {"empty name", "", err::kBadFileName, err::kBadFileName},
      // What an empty parameter file holds as its file names.
      {"zero bytes", std::string(40, '\0'), err::kBadFileName, err::kBadFileName},
      {"inner zero byte", PathOf("plain") + std::string(1, '\0') + "x", err::kBadFileName,
       err::kBadFileName},
      {"name too long", PathOf(std::string(300, 'n')), err::kBadFileName, err::kBadFileName},
  };
  for (const Opener& opener : kOpeners) {
    for (const Case& c : cases) {
      const int expected = opener.creates ? c.for_creators : c.for_readers;
      EXPECT_EQ(ErrorNumberOf([&] { opener.open(c.name); }), expected)
          << opener.kind << ", " << c.label;
      // The unlink below runs after each case, so a file left by a creating opener cannot make
      // "missing" exist for the next one.
      if (!opener.creates) {
        EXPECT_NE(::access(PathOf("missing").c_str(), F_OK), 0) << opener.kind << " created it";
      }
      ::unlink(PathOf("missing").c_str());
    }
  }
  // A name cut at its inner zero byte would have opened "plain" itself, and a creating opener
  // could then have emptied it.
  EXPECT_EQ(ReadFile(PathOf("plain")), "x\n");
}

TEST_F(OpenFailures, FileWithoutPermissionIsRefusedAsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string locked = WriteFile("locked", "secret\n");
  // Mode 0 takes the rights from the owner too, so the test's own user is refused for reading and
  // for writing.
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  for (const Opener& opener : kOpeners) {
    EXPECT_EQ(ErrorNumberOf([&] { opener.open(locked); }), err::kPermissionDenied) << opener.kind;
  }
}

}  // namespace
}  // namespace colsift::platform
