// The summary of a run of many reports, read back with the JSON library a script would use:
// every field of a report that converted and of one that failed, and the totals after them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the built program in `dir` with no terminal on any of its streams; its exit status.
int RunProgram(const fs::path& dir, const std::vector<std::string>& arguments) {
  return WaitForProgram(StartProgram(dir, arguments));
}

std::vector<json> JsonLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<json> objects;
  for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
  return objects;
}

TEST(RunSummary, EveryFieldOfAConvertedAndAFailedReportAndTheTotals) {
  TempDirectory dir;
  CopyExampleFiles(dir.path(), {"DIRLIST.PAR", "DIRLIST.TXT"});
  fs::create_directory(dir.path() / "reports");
  fs::copy_file(dir.path() / "DIRLIST.TXT", dir.path() / "reports/day1.txt");

  const int status = RunProgram(dir.path(), {"--params=DIRLIST.PAR", "--output-dir=sum",
                                             "--keep-going", "--summary=summary.jsonl",
                                             "reports/day1.txt", "missing.txt"});
  EXPECT_EQ(status, 1);  // one report failed
  const std::vector<json> lines = JsonLines(dir.path() / "summary.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  const json& ok = lines[0];
  const json& failed = lines[1];
  const json& totals = lines[2].at("totals");

  EXPECT_EQ(ok.at("input"), "reports/day1.txt");
  EXPECT_EQ(ok.at("output"), "sum/day1.csv");
  EXPECT_EQ(ok.at("status"), "ok");
  EXPECT_FALSE(ok.contains("error"));
  // The example: eleven lines, one blank, six excluded by three phrases, one group line.
  EXPECT_EQ(ok.at("lines_read"), 11);
  EXPECT_EQ(ok.at("written"), 3);
  EXPECT_EQ(ok.at("blank"), 1);
  EXPECT_EQ(ok.at("excluded"), 6);
  EXPECT_EQ(ok.at("excluded_by_phrase"), json({{"1", 1}, {"2", 4}, {"3", 1}}));
  EXPECT_EQ(ok.at("group_lines"), 1);
  EXPECT_GE(ok.at("seconds").get<double>(), 0.0);
  EXPECT_EQ(ok.at("suspect").get<size_t>(), ok.at("suspects").size());
  for (const json& suspect : ok.at("suspects")) {
    EXPECT_TRUE(suspect.at("line").is_number_integer());
    for (const json& finding : suspect.at("findings")) {
      EXPECT_TRUE(finding.at("text").is_string());
      EXPECT_TRUE(finding.at("hint").is_string());
    }
  }
  const std::string rows = ReadFileBytes(dir.path() / "sum/day1.csv");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3);

  EXPECT_EQ(failed.at("input"), "missing.txt");
  EXPECT_EQ(failed.at("status"), "failed");
  EXPECT_EQ(failed.at("error").at("step"), 35);    // opening the input
  EXPECT_EQ(failed.at("error").at("number"), 53);  // file not found
  EXPECT_NE(failed.at("error").at("message").get<std::string>().find("missing.txt"),
            std::string::npos);

  EXPECT_EQ(totals.at("inputs"), 2);
  EXPECT_EQ(totals.at("ok"), 1);
  EXPECT_EQ(totals.at("failed"), 1);
  EXPECT_EQ(totals.at("skipped"), 0);
  EXPECT_EQ(totals.at("written"), 3);
}

TEST(RunSummary, TheCheckOfEachReportIsAnObjectOnStandardOutput) {
  TempDirectory dir;
  CopyExampleFiles(dir.path(), {"DIRLIST.PAR", "DIRLIST.TXT"});
  EXPECT_EQ(RunProgram(dir.path(), {"--params=DIRLIST.PAR", "--check", "--summary=-",
                                    "DIRLIST.TXT"}),
            0);
  const std::vector<json> lines = JsonLines(dir.path() / ".stdout");
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("input"), "DIRLIST.TXT");
  EXPECT_EQ(lines[0].at("status"), "ok");
  EXPECT_EQ(lines[0].at("written"), 3);
  EXPECT_FALSE(fs::exists(dir.path() / "DIRLIST.CSV"));  // a check writes no rows
}

}  // namespace
}  // namespace colsift::testing
