/*
 * Checks how file names are taken apart, matched and compared. Splitting works on the text alone,
 * while finding an entry regardless of case and deciding whether two names mean one file both look
 * at the disk, so those tests build small directories first. A name that can't be matched comes
 * back as typed, which lets callers go on to create it or report it missing.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "platform/posix_io.h"
#include "tests/platform/temp_dir.h"

namespace colsift::platform {
namespace {

TEST(NameParts, SplitsANameIntoDirectoryAndLastComponent) {
  struct Case {
    const char* name;
    const char* directory;
    const char* last;
  };
  // Repeated and trailing slashes don't produce empty parts: "a/b/" splits like "a/b". The root
  // alone has no last component, and a name without a slash gets "." as its directory.
  const Case cases[] = {
      {"X.PAR", ".", "X.PAR"},     {"dir/X.PAR", "dir", "X.PAR"},
      {"/X.PAR", "/", "X.PAR"},    {"a//b", "a", "b"},
      {"a/b/", "a", "b"},          {"/", "/", ""},
      {"", ".", ""},               {"/usr/lib/", "/usr", "lib"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::DirectoryOf(c.name), c.directory) << c.name;
    EXPECT_EQ(posix::LastComponentOf(c.name), c.last) << c.name;
  }
}

class FileNames : public testing::TempDirTest {};

TEST_F(FileNames, UpperCasedNameFindsTheOneEntryThatMatchesIgnoringCase) {
  WriteFile("Report.par", "");
  WriteFile("both.par", "");
  WriteFile("BOTH.Par", "");
  WriteFile("EXACT.PAR", "");
  WriteFile("exact.par", "");
  WriteFile("ÄBC.par", "");
  struct Case {
    std::string typed;
    std::string resolved;
  };
  // A name that exists as typed is kept even if other spellings exist. Otherwise exactly one entry
  // must match, so BOTH.PAR, with two candidates, stays as it is. The directory part is never
  // matched or tidied, as the "//" row shows.
  const Case cases[] = {
      {PathOf("REPORT.PAR"), PathOf("Report.par")},
      {PathOf("Report.par"), PathOf("Report.par")},
      {PathOf("BOTH.PAR"), PathOf("BOTH.PAR")},      // ambiguous: left as typed
      {PathOf("EXACT.PAR"), PathOf("EXACT.PAR")},    // exact match wins over the other
      {PathOf("MISSING.PAR"), PathOf("MISSING.PAR")},
      {PathOf("NODIR/REPORT.PAR"), PathOf("NODIR/REPORT.PAR")},
      {PathOf("REPORT.PA"), PathOf("REPORT.PA")},    // no prefix matches
      {PathOf("ÄBC.PAR"), PathOf("ÄBC.par")},        // only a to z change case
      {PathOf("äBC.PAR"), PathOf("äBC.PAR")},
      {dir_ + "//REPORT.PAR", dir_ + "//Report.par"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveNameIgnoringCase(c.typed), c.resolved);
}

TEST_F(FileNames, NameWithoutDirectoryResolvesInTheWorkingDirectory) {
  WriteFile("Local.par", "");
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  // The bare name must come back bare, without "./" in front. The working directory belongs to the
  // whole process, so it is put back before the result is checked.
  const std::string resolved = ResolveNameIgnoringCase("LOCAL.PAR");
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(resolved, "Local.par");
}

TEST_F(FileNames, SameFileMeansSameInodeOrSameDirectoryAndLastComponent) {
  WriteFile("a.txt", "a");
  WriteFile("b.txt", "b");
  // A hard link shares the inode, and a symbolic link is followed to it, so both count as a.txt.
  ASSERT_EQ(::link(PathOf("a.txt").c_str(), PathOf("hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink(PathOf("a.txt").c_str(), PathOf("soft.txt").c_str()), 0);
  // The directory has to exist for names through "sub/.." to lead back here.
  ASSERT_EQ(::mkdir(PathOf("sub").c_str(), 0777), 0);
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // Names of existing files are compared by what they refer to; for files not there yet, the
  // directory and an exact, case-sensitive last component decide. Two empty names are not the same
  // file, although the strings are equal.
  const Case cases[] = {
      {PathOf("a.txt"), PathOf("a.txt"), true},
      {PathOf("a.txt"), dir_ + "/sub/../a.txt", true},
      {PathOf("a.txt"), PathOf("hard.txt"), true},
      {PathOf("a.txt"), PathOf("soft.txt"), true},
      {PathOf("a.txt"), PathOf("b.txt"), false},
      {PathOf("new.par"), dir_ + "/./new.par", true},       // neither exists yet
      {PathOf("new.par"), dir_ + "/sub/../new.par", true},
      {PathOf("new.par"), PathOf("sub/new.par"), false},
      {PathOf("new.par"), PathOf("NEW.PAR"), false},
      {PathOf("a.txt"), PathOf("sub/a.txt"), false},        // one exists, one does not
      {PathOf("gone/x"), PathOf("gone/x"), true},
      {PathOf("gone/x"), PathOf("gone/y"), false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesSameFile(c.a, c.b), c.same) << c.a << " vs " << c.b;
    // Asked both ways round because the answer must not depend on the order of the names.
    EXPECT_EQ(NamesSameFile(c.b, c.a), c.same) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace colsift::platform
