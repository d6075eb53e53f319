// Reports built to be as hard on the engine as a report can be: every line a group id line,
// every line holding every phrase, lines of 64 KiB. Each converts to the exact output, with the
// default buffers and with buffers far smaller than a line, and agrees with the model.
#include <gtest/gtest.h>

#include <string>

#include "tests/convert/engine_runner.h"
#include "tests/convert/reference_model.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

// The engine with its real buffers and with small ones (long lines streamed in pieces) must
// give `expected`, and so must the model.
void ExpectConverts(const ConversionSettings& settings, const std::string& input,
                    const std::string& expected) {
  EXPECT_EQ(ModelConvert(settings, input).output, expected) << "the model";
  const ConvertBuffers shapes[] = {{}, {4096, 1000}, {64, 7}};
  for (const ConvertBuffers& buffers : shapes) {
    const EngineRun run = RunEngine(settings, input, {}, buffers, 3000);
    EXPECT_EQ(run.outcome.error_number, 0) << "read buffer " << buffers.read_size;
    EXPECT_EQ(run.outcome.output, expected) << "read buffer " << buffers.read_size;
  }
}

TEST(HostileInput, EveryLineTriggeringAGroupRowWritesNothingButKeepsTheLastValue) {
  // All ten group rows trigger on every line; only the data line at the end is written.
  Settings settings;
  for (int row = 1; row <= 10; ++row) {
    settings.Group("#" + std::to_string(row) + "#", static_cast<int16_t>(row * 6 - 5), 6,
                   row % 2 == 0 ? N : C);
  }
  settings.Field(1, 4, C);
  std::string input;
  for (int line = 0; line < 20000; ++line) {
    std::string text;
    for (int row = 1; row <= 10; ++row) {
      std::string cell = "#" + std::to_string(row) + "#" + std::to_string(line % 97);
      cell.resize(6, ' ');
      text += cell;
    }
    input += text + (line % 3 == 0 ? "\n" : "\r\n");
  }
  input += "data line\r\n";
  // The last group id line is line 19999, whose cells end in 19999 % 97 = 17: the odd rows
  // keep "#r#17" in quotes, the even rows (N) only their digits.
  const std::string expected =
      "\"#1#17\",217,\"#3#17\",417,\"#5#17\",617,\"#7#17\",817,\"#9#17\",1017,\"data\"\r\n";
  ExpectConverts(settings, input, expected);
}

TEST(HostileInput, EveryLineHoldingEveryPhraseIsDropped) {
  Settings settings;
  const std::string phrases[] = {"page", "TOTAL", "  sub total ", "<DIR>", "--", "x",
                                 "CONTINUED", "Report of", "==", "\xC4\xC4", "a a", "\"q\""};
  for (const std::string& p : phrases) settings.Exclude(p);
  settings.Group("Page", 1, 10, C).Field(1, 12, C);
  std::string every;
  for (const std::string& p : phrases) every += " [" + p + "] ";
  std::string input;
  for (int line = 0; line < 5000; ++line) {
    // The phrases in a changing letter case, at a changing place in the line.
    std::string text = std::string(static_cast<size_t>(line % 50), ' ') + every;
    if (line % 2 == 1) {
      for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      }
    }
    input += text + "\r\n";
  }
  // A line holding the trigger and every phrase sets no group value either.
  input += "KEPT LINE\r\n";
  ExpectConverts(settings, input, "\"\",\"KEPT LINE\"\r\n");
}

TEST(HostileInput, SixtyFourKibLinesCutTestAndTriggerAtBothEnds) {
  const size_t kLine = 64 * 1024;
  Settings settings;
  settings.Exclude("DROP-AT-END")
      .Group("GROUP-AT-END", 32762, 7, C)
      .Field(1, 5, C)
      .Field(32760, 8, N)
      .Field(32767, 40, C);  // the last column a row can name, running on past it
  auto line = [&](const std::string& head, const std::string& at_32760, const std::string& end) {
    std::string text = head;
    text.resize(32759, '.');
    text += at_32760;
    text.resize(kLine - end.size(), 'y');
    return text + end;
  };
  std::string input;
  input += line("g", "..group7.", "GROUP-AT-END") + "\r\n";
  input += line("one", "12,345.6", "tail") + "\r\n";
  input += line("two", "99", "DROP-AT-END") + "\n";
  input += line("three", "-7", "tail");  // ends at the end of the input
  const std::string expected = "\"GROUP7.\",\"one..\",12345.6,\"6" + std::string(39, 'y') + "\"\r\n" +
                               "\"GROUP7.\",\"three\",-7,\"" + std::string(40, 'y') + "\"\r\n";
  const std::string first = line("one", "12,345.6", "tail");
  ASSERT_EQ(first.size(), kLine);
  // Column 32767 of the "one" line holds the last digit of 12,345.6 and then the 'y' run.
  ASSERT_EQ(first.substr(32766, 2), "6y");
  ExpectConverts(settings, input, expected);
}

}  // namespace
}  // namespace colsift::testing
