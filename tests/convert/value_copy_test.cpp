// The line builder's writers of values by masks and whole-window stores, against values made
// the plain way, for every field length up to past four windows and every place of a space, a
// separator or the line's end near the 16- and 32-byte edges of those windows. Each line lies
// in a buffer that ends where it may be read no further, and each line is written into output
// room of just the size the builder asks for, so that a sanitizer build sees any read or store
// past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "convert/output_buffer.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

std::string NumericReference(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out.empty() ? "0" : out;
}

// The value of one field as the rules write it, from the cut alone.
std::string FieldReference(std::string_view line, size_t offset, size_t length, int16_t type) {
  const std::string_view cut = offset < line.size() ? line.substr(offset, length) : "";
  if (type == N) return NumericReference(cut);
  const std::string trimmed(TrimSpaces(cut));
  return type == C ? "\"" + trimmed + "\"" : trimmed;
}

// Writes `line` through the builder with `slack` readable bytes after it, which hold bytes
// that no value may take in: digits, commas and letters.
std::string Build(LineBuilder& builder, const std::string& line, size_t slack) {
  const size_t size = line.size() + slack;
  const std::unique_ptr<char[]> block(new char[size == 0 ? 1 : size]);
  if (!line.empty()) std::memcpy(block.get(), line.data(), line.size());
  for (size_t k = 0; k < slack; ++k) block[line.size() + k] = "7,x-"[k % 4];
  OutputBuffer out;  // grown to just the room asked for
  LineFacts facts;
  facts.printable = true;
  EXPECT_TRUE(builder.Apply({block.get(), line.size()}, facts, out, block.get() + size));
  return std::string(out.view());
}

// Slack from none to more than any writer reads, so that each line is written by the plain
// writer and by the one of masks; with `every_slack`, each number of bytes in between, so that
// the memory may end at each byte the writer of masks could read.
constexpr size_t kMostSlack = 160;

// Each writer the builder may choose: the plain one, and those the processor can run.
constexpr LineBuilder::VectorLevel kLevels[] = {
    LineBuilder::VectorLevel::kBaseline, LineBuilder::VectorLevel::kSsse3,
    LineBuilder::VectorLevel::kAvx2, LineBuilder::VectorLevel::kAvx512};

void ExpectField(int16_t type, size_t offset, size_t length, const std::string& line,
                 bool every_slack = false) {
  const ConversionPlan plan = MakeConversionPlan(Settings().Field(
      static_cast<int16_t>(offset + 1), static_cast<int16_t>(length), type));
  const std::string expected = FieldReference(line, offset, length, type) + "\r\n";
  for (const LineBuilder::VectorLevel level : kLevels) {
    LineBuilder builder(plan, level);
    for (size_t slack = 0; slack <= kMostSlack; slack += (every_slack || slack < 4 ? 1 : 31)) {
      ASSERT_EQ(Build(builder, line, slack), expected)
          << "level " << static_cast<int>(level) << " type " << type << " offset " << offset
          << " length " << length << " slack " << slack << " line \"" << line << '"';
    }
  }
}

// The lines tried for one field: a value of `length` bytes at `offset`, with one space or
// separator at each place, runs of padding on either side of each length, and the line cut at
// each place of the field.
std::vector<std::string> LinesAround(size_t offset, size_t length) {
  std::vector<std::string> lines;
  const std::string head(offset, '#');
  const size_t width = length + 3;  // the field and a few bytes after it
  for (size_t at = 0; at < width; ++at) {
    std::string digits(width, '5');
    digits[at] = ',';
    lines.push_back(head + digits);
    std::string spaced(width, 'a');
    spaced[at] = ' ';
    lines.push_back(head + spaced);
    std::string lone(width, ' ');
    lone[at] = '9';
    lines.push_back(head + lone);
    // Padding before, then after, the value.
    lines.push_back(head + std::string(at, ' ') + std::string(width - at, '.'));
    lines.push_back(head + std::string(at, '-') + std::string(width - at, ' '));
    // Cut by the line's end.
    lines.push_back(head + std::string(at, '1'));
    lines.push_back(head + std::string(at, ' '));
  }
  lines.push_back(head + std::string(width, ' '));
  lines.push_back(head);
  lines.push_back(std::string(offset > 0 ? offset - 1 : 0, '#'));
  return lines;
}

class ValueWriter : public ::testing::TestWithParam<int16_t> {};

TEST_P(ValueWriter, EveryLengthAndPlaceMatchesThePlainValue) {
  const int16_t type = GetParam();
  // Every length of one and two windows, then the edges of the third and fourth and a field
  // past them, which the plain writer takes.
  std::vector<size_t> lengths;
  for (size_t length = 1; length <= 40; ++length) lengths.push_back(length);
  for (const size_t length : {41, 47, 48, 49, 56, 63, 64, 65, 70}) lengths.push_back(length);
  for (const size_t length : lengths) {
    // At the line's start, and where no window of the field starts at a 16-byte step of it.
    for (const size_t offset : {0, 17}) {
      for (const std::string& line : LinesAround(offset, length)) {
        ExpectField(type, offset, length, line);
      }
      // A value that fills the field, and one byte of it, at each end of the readable memory.
      ExpectField(type, offset, length, std::string(offset, '#') + std::string(length, '4'),
                  true);
      ExpectField(type, offset, length, std::string(offset + length - 1, ' ') + "4", true);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ValueWriter, ::testing::Values(C, N, kPlain),
                         [](const ::testing::TestParamInfo<int16_t>& type) {
                           return type.param == C ? std::string("Character")
                                  : type.param == N ? std::string("Numeric")
                                                    : std::string("AsIs");
                         });

// Numbers as reports print them, separators and signs at every place of a 16-byte window and
// across the seam of two.
TEST(ValueWriterNumbers, SeparatorsAndSignsAtEveryPlace) {
  const std::vector<std::string> numbers = {
      "1,234.56-", "   12", "1,234,567,890.12", "(1,000.00)", "12/31/89", "CR", "-", "..--",
      "0", "1 2 3 4 5 6 7 8 9", "$1,000,000.00", "1.000.000,00"};
  for (const std::string& number : numbers) {
    for (size_t length = number.size(); length <= 32; ++length) {
      for (size_t pad = 0; pad + number.size() <= length; ++pad) {
        std::string value = std::string(pad, ' ') + number;
        value.resize(length, ' ');
        ExpectField(N, 3, length, "ab " + value + " tail");
      }
    }
  }
}

// Several fields of each kind in one line, overlapping and in any order, with a group part
// longer than one 32-byte copy: each field starts where the one before it ended.
TEST(ValueWriterLines, MixedFieldsFollowOneAnother) {
  const ConversionPlan plan = MakeConversionPlan(Settings()
                                                     .Group("CUST:", 6, 60, C)
                                                     .Field(1, 10, C)
                                                     .Field(12, 9, C)
                                                     .Field(22, 40, C)
                                                     .Field(63, 5, N)
                                                     .Field(68, 15, N)
                                                     .Field(83, 14, N)
                                                     .Field(5, 30, kPlain)
                                                     .Field(1, 64, C)
                                                     .Field(90, 20, N)
                                                     .Field(2, 100, C));
  const std::string group_line =
      "CUST:" + std::string(4, ' ') + std::string(50, 'G') + "  ";
  const std::string group = "\"" + std::string(TrimSpaces(group_line.substr(5, 60))) + "\",";
  const std::vector<std::string> lines = {
      "03/14/91   INV010001 Galvanized nails 16d, 50 lb box          250      1,234.56-"
      "     12,345.67 ",
      "03/14/91   INV010002 Freight                                    1  25,000,000.00"
      "           .01- ",
      "03/14/91",
      std::string(120, ' '),
      std::string(120, '9'),
  };
  for (const std::string& line : lines) {
    std::string expected = group;
    for (const FieldColumn& field : plan.fields) {
      expected += FieldReference(line, field.offset, field.length, field.type) + ",";
    }
    expected.back() = '\r';
    expected += "\n";
    for (const LineBuilder::VectorLevel level : kLevels) {
      LineBuilder builder(plan, level);
      OutputBuffer out;
      LineFacts facts;
      facts.printable = true;
      facts.triggered = 1;
      EXPECT_FALSE(builder.Apply(group_line, facts, out));
      for (const size_t slack : {size_t{0}, size_t{1}, size_t{63}, size_t{200}}) {
        EXPECT_EQ(Build(builder, line, slack), expected)
            << "level " << static_cast<int>(level) << " slack " << slack << " " << line;
      }
    }
  }
}

}  // namespace
}  // namespace colsift::testing
