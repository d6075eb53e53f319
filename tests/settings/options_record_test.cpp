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
constexpr size_t kOptionBytes = 1584;  // 1584 to 1599: options, the code page, blanks
// A pointer to member lets one loop switch the same option in different settings objects. The byte
// is an offset from 0 into the whole record.
struct OptionByte {
  bool ConversionOptions::*flag;
  size_t byte;
};
// The options do not lie in one unbroken run: signs is at 1589 and patterns at 1591, because the
// code page has the byte between them. Computing an offset as 1584 plus an index would be wrong
// from patterns on.
const OptionByte kOptionBytesByHand[] = {
    {&ConversionOptions::quote_doubling, 1584}, {&ConversionOptions::header_line, 1585},
    {&ConversionOptions::group_levels, 1586},   {&ConversionOptions::strip_form_feeds, 1587},
    {&ConversionOptions::expand_tabs, 1588},    {&ConversionOptions::signs, 1589},
    {&ConversionOptions::patterns, 1591},       {&ConversionOptions::group_data, 1592},
    {&ConversionOptions::fill_down, 1593},      {&ConversionOptions::empty_numbers, 1594},
    {&ConversionOptions::words, 1595}};
// The code page's byte and the blanks after the options: never an option.
const size_t kNotOptionBytes[] = {1590, 1596, 1597, 1598, 1599};

// Gathers the five bytes into one string, so that a single comparison covers them and a failure
// shows which one differs.
std::string NotOptionBytes(const ParameterRecord& record) {
  std::string bytes;
  for (const size_t i : kNotOptionBytes) bytes += record[i];
  return bytes;
}

// Copies by length, so zero bytes inside the record do not end the string early.
std::string Bytes(const ParameterRecord& record, size_t offset, size_t size) {
  return std::string(record.data() + offset, size);
}

ConversionOptions OnlyOption(int index) {
  ConversionOptions options;
  // OptionFlag returns a reference into the options passed to it, so this assignment changes the
  // local object.
  OptionFlag(options, index) = true;
  return options;
}

// Splits at each CR LF and drops the pair. Text after the last pair would not be returned, so the
// check on the final position reports it: "a\r\nb" leaves the position at 3 while the size is 4.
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
  for (const OptionByte& option : kOptionBytesByHand) {
    ConversionSettings settings = testing::DirectoryListingSettings();
    // Encoded before the flag is set, to show later that switching an option on leaves the first
    // 1584 bytes alone.
    const ParameterRecord plain = EncodeRecord(settings);
    settings.options.*option.flag = true;
    const ParameterRecord record = EncodeRecord(settings);
    std::string expected_tail(16, ' ');
    // The position within the 16-byte tail: header_line at 1585 puts its Y at index 1.
    expected_tail[option.byte - kOptionBytes] = 'Y';
    EXPECT_EQ(Bytes(record, kOptionBytes, 16), expected_tail) << "byte " << option.byte;
    EXPECT_EQ(Bytes(record, 0, kOptionBytes), Bytes(plain, 0, kOptionBytes)) << option.byte;
  }
}

TEST(OptionsRecord, OnlyAnUpperCaseYSwitchesAnOptionOn) {
  struct Case {
    char byte;
    bool on;
  };
  const Case cases[] = {{'Y', true},  {' ', false}, {'\0', false}, {'y', false},
                        {'N', false}, {'1', false}, {'\xFF', false}};
  for (const OptionByte& option : kOptionBytesByHand) {
    for (const Case& c : cases) {
      ParameterRecord record = EncodeRecord(ConversionSettings{});
      record[option.byte] = c.byte;
      ConversionSettings settings;
      DecodeRecord(record, settings);
      // Comparing all the options, not just the one flag, also catches a byte that switches on a
      // neighbouring option.
      ConversionOptions only;
      only.*option.flag = c.on;
      EXPECT_EQ(settings.options, only)
          << "record byte " << option.byte << " holding " << static_cast<int>(c.byte);
    }
  }
}

TEST(OptionsRecord, EveryCombinationRoundTripsAndTheUnusedBytesStayBlank) {
  // With eleven options this makes 2,048 records, so the checks inside are ASSERTs: the first
  // failure ends the test instead of being repeated.
  for (int bits = 0; bits < (1 << kOptionCount); ++bits) {
    ConversionSettings settings = testing::DirectoryListingSettings();
    // Bit i stands for option i: bits = 5 switches on options 0 and 2.
    for (int i = 0; i < kOptionCount; ++i) OptionFlag(settings.options, i) = (bits >> i & 1) != 0;
    const ParameterRecord record = EncodeRecord(settings);
    ASSERT_EQ(NotOptionBytes(record), std::string(5, ' ')) << bits;
    ConversionSettings loaded;
    // The parameter file's own name is not filled in from the record, so it is copied over before
    // the settings are compared as a whole.
    loaded.parameter_file_name = settings.parameter_file_name;
    DecodeRecord(record, loaded);
    ASSERT_EQ(loaded, settings) << bits;
  }
}

TEST(OptionsRecord, TheCodePageIsItsLetterInItsOwnByteAndLoadsBack) {
  struct Case {
    CodePage page;
    char letter;
  };
  const Case cases[] = {{CodePage::kBytes, ' '},  {CodePage::kCp437, 'D'},
                        {CodePage::kCp850, 'M'},  {CodePage::kCp1252, 'W'},
                        {CodePage::kLatin1, 'L'}, {CodePage::kUnicode, 'U'}};
  for (const Case& c : cases) {
    ConversionSettings settings = testing::DirectoryListingSettings();
    // The signs option lies directly before the code page byte, so having both set shows that
    // neither overwrites the other. For kBytes the letter is a blank and only the Y remains.
    settings.options.signs = true;
    settings.options.code_page = c.page;
    const ParameterRecord record = EncodeRecord(settings);
    std::string expected_tail(16, ' ');
    expected_tail[1589 - kOptionBytes] = 'Y';
    expected_tail[1590 - kOptionBytes] = c.letter;
    EXPECT_EQ(Bytes(record, kOptionBytes, 16), expected_tail) << c.letter;
    ConversionSettings loaded;
    loaded.parameter_file_name = settings.parameter_file_name;
    DecodeRecord(record, loaded);
    EXPECT_EQ(loaded, settings) << c.letter;
  }
}

// A blank, a zero or any byte but the five letters converts the bytes as they are, and is
// saved back as a blank.
TEST(OptionsRecord, AnyOtherCodePageByteLoadsAsBytesAsTheyAre) {
  // The list holds lower-case forms of two valid letters and the Y that marks an option, since
  // neither may pass for a code page.
  for (const char byte : {' ', '\0', 'd', 'u', 'Y', 'A', '\xFF'}) {
    ParameterRecord record = EncodeRecord(ConversionSettings{});
    record[1590] = byte;
    ConversionSettings settings;
    DecodeRecord(record, settings);
    EXPECT_EQ(settings.options, ConversionOptions{}) << static_cast<int>(byte);
    // Loading and saving therefore changes such a byte: a zero comes back as a blank.
    EXPECT_EQ(EncodeRecord(settings)[1590], ' ');
  }
}

TEST(OptionsRecord, UnusedBytesAreNeverRead) {
  ParameterRecord record = EncodeRecord(ConversionSettings{});
  // This also puts a Y into the code page byte. It is none of the five letters, so it loads as
  // kBytes and the options still equal the defaults.
  for (const size_t i : kNotOptionBytes) record[i] = 'Y';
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
  // The test only means something if the example really has blanks here, so it stops at once if
  // the file has been saved with options on.
  ASSERT_EQ(shipped.substr(kOptionBytes, 16), std::string(16, ' '));
  // Works on a copy, because SaveParameterFile below writes to the file named in the settings.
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
  // Header line is the second option byte and signs the sixth, hence the Y at index 1 and index 5;
  // ten blanks complete the 16 bytes.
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
  // With no option on, the listing has exactly kListingLines lines and no heading for options,
  // which makes it the base for the comparison below.
  ASSERT_EQ(plain.size(), static_cast<size_t>(kListingLines));

  settings.options.quote_doubling = true;
  settings.options.expand_tabs = true;
  const std::vector<std::string> lines =
      SplitCrLf(FormatParameterListing(settings, "01-02-2024", "07:08:09"));
  std::vector<std::string> expected = plain;
  // The options section follows the unchanged listing: a heading, a blank line, one line per
  // option that is on, and a closing blank line. The blank lines hold one space and are not empty
  // strings. Date and time are passed in, so both listings carry the same ones.
  expected.insert(expected.end(), {"     Options:", " ",
                                   "        Double quotes inside text values (RFC 4180)",
                                   "        Expand tabs to stops of 8 columns", " "});
  EXPECT_EQ(lines, expected);
}

TEST(OptionsListing, NamesTheCodePageUnderTheOptions) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  settings.options.code_page = CodePage::kCp850;
  std::vector<std::string> lines =
      SplitCrLf(FormatParameterListing(settings, "01-02-2024", "07:08:09"));
  // The four extra lines are the heading, a blank line, the code page and the closing blank line.
  // A code page other than kBytes is thus enough to bring up the section with every option off.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kListingLines) + 4);
  EXPECT_EQ(lines[kListingLines + 2], "        Code page of the report: CP850 (DOS multilingual)");
  settings.options.header_line = true;
  lines = SplitCrLf(FormatParameterListing(settings, "01-02-2024", "07:08:09"));
  // Compares only the lines after the plain listing. The code page comes after the options,
  // although its byte in the record lies among theirs.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + kListingLines, lines.end()),
            (std::vector<std::string>{"     Options:", " ",
                                      "        Header line with the column names",
                                      "        Code page of the report: CP850 (DOS multilingual)",
                                      " "}));
}

TEST(OptionsListing, EachOptionHasItsOwnLine) {
  std::vector<std::string> seen;
  for (int index = 0; index < kOptionCount; ++index) {
    ConversionSettings settings;
    settings.options = OnlyOption(index);
    const std::vector<std::string> lines = SplitCrLf(FormatParameterListing(settings, "d", "t"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kListingLines) + 4) << index;
    EXPECT_EQ(lines[kListingLines], "     Options:");
    // Skips the heading and the blank line below it to reach the option's own line.
    seen.push_back(lines[kListingLines + 2]);
  }
  // Fixes the text and the order by option index. A new option makes seen longer than this list,
  // so the list has to grow with kOptionCount.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "        Double quotes inside text values (RFC 4180)",
                      "        Header line with the column names",
                      "        Group levels: a group id clears the ones below",
                      "        Drop form feeds at the start of lines",
                      "        Expand tabs to stops of 8 columns",
                      "        Trailing minus, CR and (..) make negative numbers",
                      "        Phrases and id texts are patterns (! keeps only)",
                      "        Group id lines are data lines too",
                      "        Fill blank and ditto fields from the line above",
                      "        Numbers without a digit are written empty",
                      "        Start and Length count words, not columns"}));
}

}  // namespace
}  // namespace colsift
