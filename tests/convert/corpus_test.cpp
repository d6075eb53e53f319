// Real reports described as a user would: drop the headings, group by the heading lines, cut
// the columns. Each checks the number of lines written and a few of them exactly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/report_conversion.h"
#include "platform/files.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/real_report_descriptions.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {
namespace {

// Converts one report of the corpus directory in memory and returns its output lines without their
// CR LF, so a test can count rows and compare single ones. An empty output gives an empty vector.
std::vector<std::string> ConvertCorpusFile(const std::string& relative_path,
                                           const ConversionSettings& settings) {
  platform::InputFile input = platform::InputFile::Open(std::string(COLSIFT_CORPUS_DIR) + "/" +
                                                        relative_path);
  MemorySink sink;
  ConvertStream(settings, input, sink);
  std::vector<std::string> lines;
  std::string bytes = sink.bytes();
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "output line without CR LF";
    // The failed expectation above doesn't stop the function, so the loop must end here: npos + 2
    // wraps round to 1, and the scan would start again near the beginning and never finish.
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Values come out in the order of the Field calls, not of their columns: the name at column 47
// precedes the size at 24 and the date at 30. The group value, upper-cased, leads each row until
// the next heading line replaces it. The field names given here don't appear, as the first line of
// output is already the README row.
TEST(CorpusReport, RecursiveListingGroupsFilesByDirectory) {
  const Settings settings = Settings()
                                .Exclude("total ")
                                .Exclude("drwx")
                                .Group("/usr/lib/python3", 1, 60, C)
                                .Field(47, 40, C, "NAME")
                                .Field(24, 5, N, "SIZE")
                                .Field(30, 10, C, "DATE");
  const auto lines = ConvertCorpusFile("captured/ls-lR-distutils.txt", settings);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front(), R"("/USR/LIB/PYTHON3.11/DISTUTILS:","README",244,"2023-05-02")");
  EXPECT_EQ(lines[29], R"("/USR/LIB/PYTHON3.11/DISTUTILS/__PYCACHE__:","__init__.cpython-311.pyc",805,"2025-06-24")");
  EXPECT_EQ(lines.back(), R"("/USR/LIB/PYTHON3.11/DISTUTILS/COMMAND/__PYCACHE__:","upload.cpython-311.pyc",10371,"2025-06-24")");
}

// There is no group here, so a row holds just its five fields. The widths cover the whole column
// of the listing, and the blanks that pad a short value are dropped: "adduser" comes from a field
// of 41 columns.
TEST(CorpusReport, PackageListDropsItsHeadingLines) {
  const Settings settings = Settings()
                                .Exclude("Desired=")
                                .Exclude("| Status=")
                                .Exclude("|/ Err?")
                                .Exclude("||/ Name")
                                .Exclude("+++-")
                                .Field(1, 2, C)
                                .Field(5, 41, C)
                                .Field(47, 30, C)
                                .Field(78, 12, C)
                                .Field(91, 80, C);
  const auto lines = ConvertCorpusFile("captured/dpkg-l.txt", settings);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), R"("ii","adduser","3.134","all","add and remove users and groups")");
  // The comma inside the description stays inside the quotes.
  EXPECT_EQ(lines.back(),
            R"("ii","libblas3:amd64","3.11.0-2","amd64","Basic Linear Algebra Reference implementations, shared library")");
}

// Phrases match ignoring case, so "filesystem" drops the "Filesystem" heading. The numeric type
// writes values without quotes and reduces a percentage such as 18% to 18, while the character
// fields on either side keep their quotes.
TEST(CorpusReport, DiskUsageReducesNumbersAndPercentages) {
  const Settings settings = Settings()
                                .Exclude("filesystem")
                                .Field(1, 15, C)
                                .Field(16, 11, N)
                                .Field(27, 9, N)
                                .Field(36, 10, N)
                                .Field(46, 9, N)
                                .Field(56, 20, C);
  const auto lines = ConvertCorpusFile("captured/df-P.txt", settings);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"("/dev/vda",264212084,17957492,82379696,18,"/")");
  EXPECT_EQ(lines[3], R"("tmpfs",12340328,0,12340328,0,"/sys/fs/cgroup")");
}

// "top - " fills columns 1 to 6 of a snapshot's first line, so the time starts at column 7 and
// takes 8 characters, as in 11:24:50. That value then leads the rows of its snapshot. The first
// snapshot has 112 rows, indexes 0 to 111, so index 112 is the first row that carries 11:24:53.
TEST(CorpusReport, ProcessSnapshotsGroupedByTheirTime) {
  const Settings settings = Settings()
                                .Exclude("Tasks:")
                                .Exclude("%Cpu")
                                .Exclude("KiB Mem")
                                .Exclude("KiB Swap")
                                .Exclude("PID USER")
                                .Group("top - ", 7, 8, C)
                                .Field(1, 6, N)
                                .Field(8, 9, C)
                                .Field(48, 5, N)
                                .Field(69, 30, C);
  const auto lines = ConvertCorpusFile("jc/centos-7.7/top-b-n3.out", settings);
  ASSERT_EQ(lines.size(), 336u);
  EXPECT_EQ(lines.front(), R"("11:24:50",1935,"kbrazil",6.2,"top")");
  EXPECT_EQ(lines[111], R"("11:24:50",1933,"postfix",0.0,"pickup")") << "last of the first snapshot";
  EXPECT_EQ(lines[112], R"("11:24:53",25,"root",0.3,"kworker/0:1")");
  EXPECT_EQ(lines.back(), R"("11:24:56",1933,"postfix",0.0,"pickup")");
}

// Each parameter pairs a report file with its description as settings and the output expected from
// it.
class RealReportDescribed : public ::testing::TestWithParam<RealReport> {};

// Buffers of 64 bytes put most lines across a read block and a write block, and stream
// the long ones in pieces.
TEST_P(RealReportDescribed, ConvertsToWhatAReaderWritesDown) {
  const RealReport& report = GetParam();
  const std::string input =
      ReadFileBytes(std::string(COLSIFT_CORPUS_DIR) + "/" + report.report);
  // Both texts must hold something: an empty report compared with an empty expectation would pass
  // and prove nothing.
  ASSERT_FALSE(input.empty());
  const std::string expected = ExpectedOutput(report.expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Convert(report.description, input), expected);
  // The first number is the read block, the second the write block. The second pair reads in
  // larger blocks but still writes in small ones, which separates a fault in joining input pieces
  // from one in splitting the output.
  for (const ConvertBuffers buffers : {ConvertBuffers{64, 64}, ConvertBuffers{4096, 64}}) {
    EXPECT_EQ(RunEngine(report.description, input, {}, buffers).outcome.output, expected)
        << "read blocks of " << buffers.read_size;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealReportDescribed, ::testing::ValuesIn(RealReports()),
                         [](const auto& test_info) {
                           std::string name = test_info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so "a-b" becomes "a_b". Names must also stay unique
                           // after this change: two reports that differ only in "-" against "_"
                           // would clash.
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace colsift::testing
