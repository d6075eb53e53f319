// A real report converted by the built program with the database options of the command line,
// then imported into SQLite: every row arrives, and values with quotes and commas are whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/parameter_file.h"
#include "tests/convert/sqlite_shell.h"

namespace colsift::testing {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The package list of dpkg -l: five columns under five heading lines.
ConversionSettings PackageListSettings() {
  ConversionSettings s;
  const char* const headings[] = {"Desired=", "| Status=", "|/ Err?", "||/ Name", "+++-"};
  for (int k = 1; k <= 5; ++k) s.exclusions.Phrase(k) = headings[k - 1];
  s.FieldTable().Row(1) = {"STATUS", 1, 2, kTypeCharacter};
  s.FieldTable().Row(2) = {"NAME", 5, 41, kTypeCharacter};
  s.FieldTable().Row(3) = {"VERSION", 47, 30, kTypeCharacter};
  s.FieldTable().Row(4) = {"ARCH", 78, 12, kTypeCharacter};
  s.FieldTable().Row(5) = {"DESCRIPTION", 91, 80, kTypeCharacter};
  return s;
}

TEST(SqliteCorpusImport, PackageListConvertedWithRfc4180AndHeaderImportsEveryRow) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "sqlite3 is not installed";
  SqliteShell sqlite;
  ConversionSettings settings = PackageListSettings();
  settings.parameter_file_name = sqlite.Path("DPKG.PAR");
  SaveParameterFile(settings);  // no options stored: the command line brings them

  const std::string csv = sqlite.Path("dpkg.csv");
  const std::string command = std::string("'") + COLSIFT_BINARY + "' --quiet --params='" +
                              settings.parameter_file_name + "' --input='" + COLSIFT_CORPUS_DIR +
                              "/captured/dpkg-l.txt' --output='" + csv +
                              "' --rfc4180 --header < /dev/null > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string output = ReadBytes(csv);
  EXPECT_EQ(output.substr(0, output.find('\n') + 1),
            "\"STATUS\",\"NAME\",\"VERSION\",\"ARCH\",\"DESCRIPTION\"\r\n");

  EXPECT_EQ(sqlite.Run("CREATE TABLE packages(status TEXT, name TEXT, version TEXT, arch TEXT,"
                       " description TEXT);\n"
                       ".import --csv --skip 1 '" + csv + "' packages\n"
                       "SELECT count(*), count(DISTINCT name) FROM packages;\n"
                       "SELECT description FROM packages WHERE name = 'file';\n"
                       ".mode quote\n"
                       "SELECT * FROM packages WHERE name = 'libblas3:amd64';\n"
                       "SELECT * FROM packages WHERE rowid = 1;\n"),
            "200|200\n"
            "Recognize the type of data in a file using \"magic\" numbers\n"
            "'ii','libblas3:amd64','3.11.0-2','amd64',"
            "'Basic Linear Algebra Reference implementations, shared library'\n"
            "'ii','adduser','3.134','all','add and remove users and groups'\n");
}

}  // namespace
}  // namespace colsift::testing
