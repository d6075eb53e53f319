// Real reports converted by the built program, then imported into SQLite: every row arrives,
// and values with quotes and commas are whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/parameter_file.h"
#include "tests/convert/real_report_descriptions.h"
#include "tests/convert/sqlite_shell.h"

namespace colsift::testing {
namespace {

// Binary mode keeps each "\r\n" as it stands, so the tests can compare exact bytes. A file that
// can't be opened reads as an empty string, so a missing output shows up as a failed comparison.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The package list of dpkg -l: five columns under five heading lines.
ConversionSettings PackageListSettings() {
  ConversionSettings s;
  const char* const headings[] = {"Desired=", "| Status=", "|/ Err?", "||/ Name", "+++-"};
  // Phrases are numbered from 1 and the array from 0, hence k - 1: Phrase(1) gets "Desired=" and
  // Phrase(5) gets "+++-".
  for (int k = 1; k <= 5; ++k) s.exclusions.Phrase(k) = headings[k - 1];
  // The numbers in each row are the first column, counted from 1, and the width. NAME covers 5 to
  // 45, and VERSION starts at 47 after one blank column. Keep the ranges from overlapping when
  // changing one.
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
  // The name must be set before the save, which is given nothing but the settings; the same path
  // goes to --params below.
  settings.parameter_file_name = sqlite.Path("DPKG.PAR");
  SaveParameterFile(settings);  // no options stored: the command line brings them

  const std::string csv = sqlite.Path("dpkg.csv");
  // The single quotes keep a path with spaces in one argument. Input comes from /dev/null, so the
  // program can't wait on a terminal, and its messages are dropped: only the exit status and the
  // written file show the result.
  const std::string command = std::string("'") + COLSIFT_BINARY + "' --quiet --params='" +
                              settings.parameter_file_name + "' --input='" + COLSIFT_CORPUS_DIR +
                              "/captured/dpkg-l.txt' --output='" + csv +
                              "' --rfc4180 --header < /dev/null > /dev/null 2>&1";
  // This is an ASSERT because all that follows needs the CSV file.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string output = ReadBytes(csv);
  // The + 1 takes in the newline itself. With no newline at all, npos + 1 wraps to 0 and the empty
  // string fails the comparison.
  EXPECT_EQ(output.substr(0, output.find('\n') + 1),
            "\"STATUS\",\"NAME\",\"VERSION\",\"ARCH\",\"DESCRIPTION\"\r\n");

  // The table exists before the import, so .import would take the heading line as data; --skip 1
  // drops it. Row 1 being adduser shows that only the heading went. 200|200 means 200 rows with no
  // name repeated. The description of file holds double quotes and that of libblas3 a comma, the
  // two characters that could split or cut a field.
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

// The report's description saved as a parameter file with its options in it, as the pages
// save it; the built program converts the report with it into a CSV file in the shell's
// directory, which must hold the rows a reader writes down.
std::string ConvertedByProgram(const SqliteShell& sqlite, const RealReport& report) {
  // The report is const, so a copy takes the parameter file name.
  ConversionSettings settings = report.description;
  settings.parameter_file_name = sqlite.Path(report.name + ".par");
  SaveParameterFile(settings);
  const std::string csv = sqlite.Path(report.name + ".csv");
  const std::string command = std::string("'") + COLSIFT_BINARY + "' --quiet --params='" +
                              settings.parameter_file_name + "' --input='" + COLSIFT_CORPUS_DIR +
                              "/" + report.report + "' --output='" + csv +
                              "' < /dev/null > /dev/null 2>&1";
  // ASSERT macros need a void function, so both checks here are EXPECTs: a failure is recorded and
  // the caller still gets the path and carries on.
  EXPECT_EQ(std::system(command.c_str()), 0) << report.name;
  EXPECT_EQ(ReadBytes(csv), ExpectedOutput(report.expected)) << report.name;
  return csv;
}

// GoogleTest builds a new fixture for each test, so each one works with its own shell object and
// tables never meet. A skip in SetUp keeps the test body from running.
class SqliteRealReport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SqliteShell::Available()) GTEST_SKIP() << "sqlite3 is not installed";
  }
  // Converts the report by the program, imports it into `table`, which `create` makes, and
  // runs `queries`.
  std::string Imported(const RealReport& report, const std::string& table,
                       const std::string& create, const std::string& queries) {
    // Converting first also checks the CSV bytes, so a wrong import after a clean comparison
    // points to how SQLite reads the file.
    const std::string csv = ConvertedByProgram(sqlite_, report);
    // `create` is just the column list in parentheses. There is no --skip here, so a heading line
    // in the CSV would be counted as a row.
    return sqlite_.Run("CREATE TABLE " + table + create + ";\n.import --csv '" + csv + "' " +
                       table + "\n" + queries);
  }

  SqliteShell sqlite_;
};

TEST_F(SqliteRealReport, ManualPageTableGivesEveryCharacterOnce) {
  // Each line of the table holds two characters side by side, so the view stacks both halves: 64
  // rows become 128. The sum 0 + 1 + ... + 127 is 127 * 128 / 2 = 8128. The second query counts
  // rows whose hex or octal disagrees with the decimal (127 must give 7F and 177), so 0 is right.
  // Quote mode doubles single quotes inside a value.
  EXPECT_EQ(
      Imported({"man-7-ascii", "captured/man-7-ascii.txt", ManualPageAsciiTable()}, "ascii",
               "(oct1 TEXT, dec1 INTEGER, hex1 TEXT, char1 TEXT,"
               " oct2 TEXT, dec2 INTEGER, hex2 TEXT, char2 TEXT)",
               "CREATE VIEW chars AS SELECT oct1 AS oct, dec1 AS dec, hex1 AS hex, char1 AS ch"
               " FROM ascii UNION ALL SELECT oct2, dec2, hex2, char2 FROM ascii;\n"
               "SELECT count(*), count(DISTINCT dec), min(dec), max(dec), sum(dec) FROM chars;\n"
               "SELECT count(*) FROM chars WHERE typeof(dec) <> 'integer'"
               " OR hex <> printf('%02X', dec) OR oct <> printf('%03o', dec);\n"
               ".mode quote\n"
               "SELECT ch FROM chars WHERE dec IN (0, 34, 44, 92, 127) ORDER BY dec;\n"),
      "128|128|0|127|8128\n"
      "0\n"
      R"('NUL ''\0'' (null character)')" "\n"
      R"('"')" "\n"
      R"(',')" "\n"
      R"('\  ''\\''')" "\n"
      R"('DEL')" "\n");
  // These two variants are not imported: the checks inside ConvertedByProgram are the test, and
  // both name the first report's expected output.
  ConvertedByProgram(sqlite_, {"man-7-ascii-utf8", "captured/man-7-ascii.txt",
                               ManualPageAsciiTableInUtf8(), "man-7-ascii"});
  ConvertedByProgram(sqlite_, {"man-7-ascii-tabs", "captured/man-7-ascii-tabs.txt",
                               ManualPageAsciiTableInUtf8(true), "man-7-ascii"});
}

TEST_F(SqliteRealReport, ServicesKeepTheLinesThatEndInAComment) {
  // A comparison in SQLite yields 1 or 0, so each sum counts matching rows. The INTEGER column
  // converts only text that looks like a number, so typeof finds any port cut wrongly. The last
  // query shows that no comment line became a row.
  EXPECT_EQ(Imported({"etc-services", "captured/etc-services.txt", ServicesFile()}, "services",
                     "(name TEXT, port INTEGER, service TEXT, notes TEXT)",
                     "SELECT count(*), count(DISTINCT service), sum(typeof(port) = 'integer'),"
                     " sum(service LIKE '%/udp'), sum(notes LIKE '%#%') FROM services;\n"
                     "SELECT port, service, notes FROM services WHERE name = 'ssh';\n"
                     "SELECT notes FROM services WHERE service = '88/udp';\n"
                     "SELECT count(*) FROM services WHERE name LIKE '#%';\n"),
            "99|99|99|39|49\n"
            "22|22/tcp|# SSH Remote Login Protocol\n"
            "kerberos5 krb5 kerberos-sec     # Kerberos v5\n"
            "0\n");
}

TEST_F(SqliteRealReport, ProcessListKeepsTheWideValuesWhole) {
  // The second query picks out the values with the most digits, such as 67122852, which a column
  // cut too narrow would shorten. The command of 3989 has commas and a semicolon and must stay one
  // field.
  EXPECT_EQ(Imported({"ps-aux", "captured/ps-aux.txt", ProcessList()}, "ps",
                     "(user TEXT, pid INTEGER, cpu REAL, mem REAL, vsz INTEGER, rss INTEGER,"
                     " tty TEXT, stat TEXT, start TEXT, time TEXT, command TEXT)",
                     "SELECT count(*), sum(rss), sum(vsz), sum(typeof(cpu) = 'real') FROM ps;\n"
                     "SELECT pid, vsz, rss FROM ps WHERE rss > 99999 OR vsz > 9999999;\n"
                     "SELECT stat, command FROM ps WHERE pid = 1;\n"
                     ".mode quote\n"
                     "SELECT command FROM ps WHERE pid = 3989;\n"),
            "38|219504|67417044|38\n"
            "3987|198176|192516\n"
            "3989|67122852|8328\n"
            "S<Ll|/sbin/init\n"
            "'/usr/bin/python3 -c import mmap,time; m=mmap.mmap(-1, 64*2**30,"
            " flags=mmap.MAP_PRIVATE|mmap.MAP_ANONYMOUS|0x4000); time.sleep(900)'\n");
}

TEST_F(SqliteRealReport, AddressListGivesEachAddressItsInterface) {
  // ifindex is not in the GROUP BY, so SQLite takes it from one row of each group. The family test
  // is exact and leaves out inet6 rows; the address keeps its /24.
  EXPECT_EQ(Imported({"ip-o-addr", "captured/ip-o-addr.txt", AddressList()}, "addr",
                     "(ifindex INTEGER, interface TEXT, family TEXT, address TEXT)",
                     "SELECT interface, ifindex, count(*) FROM addr GROUP BY interface"
                     " ORDER BY ifindex;\n"
                     "SELECT address FROM addr WHERE interface = 'eth0' AND family = 'inet';\n"),
            "lo|1|2\n"
            "eth0|4|3\n"
            "198.51.100.23/24\n");
}

TEST_F(SqliteRealReport, ControlBreakListingGivesEveryStudentAdvisorAndValues) {
  // The order of the queries matters: empty credits are counted first, then turned into NULL,
  // which count and sum pass over. The advisors' 4 + 3 + 4 + 2 = 13 students split into 10 with
  // credits and 3 without. The last query looks for ditto marks left in place of a value; ''''''
  // is SQL for two single quotes.
  EXPECT_EQ(Imported({"students-by-advisor", "written/students-by-advisor.txt",
                      StudentsByAdvisor()},
                     "students",
                     "(advisor TEXT, student TEXT, program TEXT, year INTEGER, credits REAL,"
                     " status TEXT)",
                     "SELECT advisor, count(*), sum(program = 'PhD') FROM students"
                     " GROUP BY advisor ORDER BY advisor;\n"
                     // .import reads an empty field as an empty text, not as NULL.
                     "SELECT count(*) FROM students WHERE credits = '';\n"
                     "UPDATE students SET credits = nullif(credits, '');\n"
                     "SELECT count(credits), sum(credits), count(*) - count(credits)"
                     " FROM students;\n"
                     "SELECT student FROM students WHERE credits IS NULL ORDER BY student;\n"
                     "SELECT student, program, year FROM students WHERE student LIKE 'Garcia%'"
                     " OR student LIKE 'Kowalski%' OR student LIKE 'Moreau%' ORDER BY student;\n"
                     "SELECT count(*) FROM students WHERE program IN ('\"', '''''', 'ditto')"
                     " OR status IN ('', '\"');\n"),
            "ABERNATHY, RUTH|4|2\n"
            "BRANDT, OTTO|3|2\n"
            "OKAFOR, NGOZI|4|2\n"
            "PATEL, ARJUN|2|2\n"
            "3\n"
            "10|333.0|3\n"
            "Evans, Kate\n"
            "Ito, Yuki\n"
            "Moreau, Luc\n"
            "Garcia \"Gabi\", Ana|MSc|2\n"
            "Kowalski, Ewa|MSc|2\n"
            "Moreau, Luc|PhD|5\n"
            "0\n");
}

}  // namespace
}  // namespace colsift::testing
