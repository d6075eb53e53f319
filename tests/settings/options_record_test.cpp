// The options in the record bytes after the output file name, and in the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/parameter_file.h"
#include "settings/parameter_listing.h"
#include "settings/parameter_record.h"
#include "settings_builders.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

// Offsets written out by hand so the tests don't share the codec's arithmetic.
constexpr size_t kOptionBytes = 1584;
constexpr size_t kUnusedBytes = 1590;

std::string Bytes(const ParameterRecord& record, size_t offset, size_t size) {
  return std::string(record.data() + offset, size);
}

ConversionOptions OnlyOption(int index) {
  ConversionOptions options;
  OptionFlag(options, index) = true;
  return options;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size()) << "the listing ends with a whole line";
  return lines;
}

TEST(OptionsRecord, EachOptionIsOneYByteInItsOwnPlace) {
  const std::vector<bool ConversionOptions::*> in_record_order = {
      &ConversionOptions::quote_doubling,   &ConversionOptions::header_line,
      &ConversionOptions::group_levels,     &ConversionOptions::strip_form_feeds,
      &ConversionOptions::expand_tabs,      &ConversionOptions::signs};
  for (size_t i = 0; i < in_record_order.size(); ++i) {
    ConversionSettings settings = testing::DirectoryListingSettings();
    const ParameterRecord plain = EncodeRecord(settings);
    settings.options.*in_record_order[i] = true;
    const ParameterRecord record = EncodeRecord(settings);
    std::string expected_options(6, ' ');
    expected_options[i] = 'Y';
    EXPECT_EQ(Bytes(record, kOptionBytes, 6), expected_options) << "option " << i;
    EXPECT_EQ(Bytes(record, kUnusedBytes, 10), std::string(10, ' ')) << "option " << i;
    EXPECT_EQ(Bytes(record, 0, kOptionBytes), Bytes(plain, 0, kOptionBytes)) << "option " << i;
  }
}

TEST(OptionsRecord, OnlyAnUpperCaseYSwitchesAnOptionOn) {
  struct Case {
    char byte;
    bool on;
  };
  const Case cases[] = {{'Y', true},  {' ', false}, {'\0', false}, {'y', false},
                        {'N', false}, {'1', false}, {'\xFF', false}};
  for (int index = 0; index < kOptionCount; ++index) {
    for (const Case& c : cases) {
      ParameterRecord record = EncodeRecord(ConversionSettings{});
      record[kOptionBytes + static_cast<size_t>(index)] = c.byte;
      ConversionSettings settings;
      DecodeRecord(record, settings);
      EXPECT_EQ(settings.options, c.on ? OnlyOption(index) : ConversionOptions{})
          << "option " << index << ", byte " << static_cast<int>(c.byte);
    }
  }
}

TEST(OptionsRecord, EveryCombinationRoundTripsAndTheUnusedBytesStayBlank) {
  for (int bits = 0; bits < (1 << kOptionCount); ++bits) {
    ConversionSettings settings = testing::DirectoryListingSettings();
    for (int i = 0; i < kOptionCount; ++i) OptionFlag(settings.options, i) = (bits >> i & 1) != 0;
    const ParameterRecord record = EncodeRecord(settings);
    ASSERT_EQ(Bytes(record, kUnusedBytes, 10), std::string(10, ' ')) << bits;
    ConversionSettings loaded;
    loaded.parameter_file_name = settings.parameter_file_name;
    DecodeRecord(record, loaded);
    ASSERT_EQ(loaded, settings) << bits;
  }
}

TEST(OptionsRecord, UnusedBytesAreNeverRead) {
  ParameterRecord record = EncodeRecord(ConversionSettings{});
  for (size_t i = kUnusedBytes; i < kRecordSize; ++i) record[i] = 'Y';
  ConversionSettings settings;
  DecodeRecord(record, settings);
  EXPECT_EQ(settings.options, ConversionOptions{});
}

// A file written before the options existed has blanks where they lie: it loads with every
// option off and saves back to the very same bytes.
TEST(OptionsRecord, OldStyleFileLoadsWithOptionsOffAndSavesUnchanged) {
  testing::TempDirectory dir;
  const std::string path = dir.Path("OLD.PAR");
  const std::string shipped =
      testing::ReadFileBytes(std::string(COLSIFT_SOURCE_DIR) + "/examples/DIRLIST.PAR");
  ASSERT_EQ(shipped.substr(kOptionBytes, 16), std::string(16, ' '));
  testing::WriteFileBytes(path, shipped);

  ConversionSettings settings;
  settings.parameter_file_name = path;
  LoadParameterFile(settings);
  EXPECT_EQ(settings.options, ConversionOptions{});
  SaveParameterFile(settings);
  EXPECT_EQ(testing::ReadFileBytes(path), shipped);
}

TEST(OptionsRecord, SavedOptionsLoadBackFromTheFile) {
  testing::TempDirectory dir;
  ConversionSettings settings = testing::DirectoryListingSettings();
  settings.parameter_file_name = dir.Path("OPT.PAR");
  settings.options.header_line = true;
  settings.options.signs = true;
  SaveParameterFile(settings);
  EXPECT_EQ(testing::ReadFileBytes(settings.parameter_file_name).substr(kOptionBytes, 16),
            " Y   Y" + std::string(10, ' '));

  ConversionSettings loaded;
  loaded.parameter_file_name = settings.parameter_file_name;
  LoadParameterFile(loaded);
  EXPECT_EQ(loaded, settings);
}

TEST(OptionsListing, NamesTheOptionsThatAreOnAfterThePlainListing) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  const std::vector<std::string> plain =
      SplitCrLf(FormatParameterListing(settings, "01-02-2024", "07:08:09"));
  ASSERT_EQ(plain.size(), static_cast<size_t>(kListingLines));

  settings.options.quote_doubling = true;
  settings.options.expand_tabs = true;
  const std::vector<std::string> lines =
      SplitCrLf(FormatParameterListing(settings, "01-02-2024", "07:08:09"));
  std::vector<std::string> expected = plain;
  expected.insert(expected.end(), {"     Options:", " ",
                                   "        Double quotes inside text values (RFC 4180)",
                                   "        Expand tabs to stops of 8 columns", " "});
  EXPECT_EQ(lines, expected);
}

TEST(OptionsListing, EachOptionHasItsOwnLine) {
  std::vector<std::string> seen;
  for (int index = 0; index < kOptionCount; ++index) {
    ConversionSettings settings;
    settings.options = OnlyOption(index);
    const std::vector<std::string> lines = SplitCrLf(FormatParameterListing(settings, "d", "t"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kListingLines) + 4) << index;
    EXPECT_EQ(lines[kListingLines], "     Options:");
    seen.push_back(lines[kListingLines + 2]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "        Double quotes inside text values (RFC 4180)",
                      "        Header line with the column names",
                      "        Group levels: a group id clears the ones below",
                      "        Drop form feeds at the start of lines",
                      "        Expand tabs to stops of 8 columns",
                      "        Trailing minus, CR and (..) make negative numbers"}));
}

}  // namespace
}  // namespace colsift
