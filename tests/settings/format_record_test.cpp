/*
 * Checks how the formats of table rows and the rules for multi-line records are kept in a second
 * 1600-byte record of a parameter file, behind the mark COLSIFT2. The fixture's Save writes
 * settings to p.par and returns its bytes, Load writes given bytes there and reads them as
 * settings, and MarkedRecord builds a second record by hand. Round trips show that writing and
 * reading agree, byte comparisons pin the offsets, and damage tests check which setting is named
 * and what still loads. A save also depends on what p.par already holds, so the order of
 * WriteFileBytes, Load and Save within a test matters.
 */
#include "settings/format_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/step_number.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "settings/parameter_file.h"
#include "settings_builders.h"
#include "tests/support/expect_run_error.h"
#include "tests/support/record_line_settings.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Length of one record in bytes. Record 2 starts at this offset in the file, and what follows it
// starts at twice this, 3200.
constexpr size_t kRecord = 1600;

// A record 2 of blanks with the mark and `bytes` laid at their offsets within it.
struct Poke {
  size_t offset;  // within record 2
  std::string bytes;
};
// Pokes are laid in order, so a later one overwrites an earlier one at the same bytes. Each
// replaces as many bytes as it brings, which keeps the record at 1600 as long as the poke ends
// inside it: two bytes at 1599 would make it 1601 long and break the size checks.
std::string MarkedRecord(const std::vector<Poke>& pokes) {
  std::string record(kRecord, ' ');
  record.replace(0, 8, "COLSIFT2");
  for (const Poke& p : pokes) record.replace(p.offset, p.bytes.size(), p.bytes);
  return record;
}

// Gives an offset within record 2, not within the file. For example a block at offset 37 of group
// row 1 lies at 100 + 37 = 137 here, and at 1600 + 137 in the file.
size_t InRow(int table, int row, RecordBlock block) {
  return format_layout::RowFormatOffset(table, row) + block.offset;
}

class FormatRecordTest : public ::testing::Test {
 protected:
  // The step number is state outside the fixture, so it is set back before each test and a step
  // reached by an earlier one can't show up in a failure checked here.
  void SetUp() override { SetStep(0); }

  // The worked example as its record 1, the rows' types as the tests need them.
  static ConversionSettings Example() {
    // The types set below decide what a row may hold. A date order is stored for row 1, of type C,
    // but left out for row 4, of type N, and reported as damage if the file has one there.
    ConversionSettings settings = testing::DirectoryListingSettings();
    settings.FieldTable().Row(4).type = kTypeNumeric;
    settings.FieldTable().Row(1).type = kTypeCharacter;
    return settings;
  }
  // Encoded straight from Example(), without touching p.par, so it can be used to build a file and
  // to judge a saved one.
  std::string Record1() const {
    const ParameterRecord record = EncodeRecord(Example());
    return std::string(record.begin(), record.end());
  }
  // Overwrites p.par with `bytes` first, so a Save later in the same test finds exactly these
  // bytes to build on. The settings start out as default ones, so what they hold afterwards comes
  // from the defaults or the file.
  ConversionSettings Load(const std::string& bytes) const {
    WriteFileBytes(dir_.Path("p.par"), bytes);
    ConversionSettings settings;
    settings.parameter_file_name = dir_.Path("p.par");
    LoadParameterFile(settings);
    return settings;
  }
  // Takes the settings by value, so that setting the file name does not change the caller's. It
  // does not clear p.par: a save keeps or blanks what lies after record 1 according to the file
  // already there, and a test that wants record 1 alone needs a file without more, or none.
  std::string Save(ConversionSettings settings) const {
    settings.parameter_file_name = dir_.Path("p.par");
    SaveParameterFile(settings);
    return ReadFileBytes(dir_.Path("p.par"));
  }
  // `settings`, the worked example with more, saved as record 1 unchanged and a record 2, and
  // loaded back as they were.
  void ExpectRoundTripInRecord2(const ConversionSettings& settings) const {
    const std::string bytes = Save(settings);
    // Exactly two records, since the helper is called with either no p.par or one left by an
    // earlier case, which is itself two records long. The check must stop the helper here, because
    // substr below throws if the file is shorter than record 1.
    ASSERT_EQ(bytes.size(), 2 * kRecord);
    EXPECT_EQ(bytes.substr(0, kRecord), Record1()) << "record 1 is as without formats";
    EXPECT_EQ(bytes.substr(kRecord, 8), "COLSIFT2");
    ConversionSettings loaded = Load(bytes);
    // Load sets the name to the temporary path, while Save changed only its own copy. The names
    // are made equal so that the comparison judges the settings alone.
    loaded.parameter_file_name = settings.parameter_file_name;
    EXPECT_EQ(loaded, settings);
  }
  // True only if each row's format is plain and no damage was reported. It does not look at
  // settings.records, which tests compare with RecordLines{} themselves.
  static bool NoFormats(const ConversionSettings& settings) {
    for (const ExtractTable& table : settings.tables) {
      for (const TableRow& row : table.rows) {
        if (!row.format.IsPlain()) return false;
      }
    }
    return !settings.damaged_format;
  }

  // The framework makes a new fixture object for each test, and with it a new dir_. Within one
  // test p.par stays from one Save or Load to the next.
  testing::TempDirectory dir_;
};

// The group rows take 46 bytes each from 100, so ten of them end at 560, where the field rows
// start. These take 52 bytes each: row 20 starts at 560 + 19 * 52 = 1548 and ends at 1600, with no
// byte left over. A wider row block would push the last row out of the record.
TEST_F(FormatRecordTest, TheLayoutLiesWhereTheFileSaysAndFillsTheRecord) {
  EXPECT_EQ(format_layout::RowFormatOffset(kGroupIdTable, 1), 100u);
  EXPECT_EQ(format_layout::RowFormatOffset(kGroupIdTable, 2), 146u);
  EXPECT_EQ(format_layout::RowFormatOffset(kFieldTable, 1), 560u);
  EXPECT_EQ(format_layout::RowFormatOffset(kFieldTable, 2), 612u);
  EXPECT_EQ(format_layout::RowFormatOffset(kFieldTable, 20) + 52, kRecord);
}

// A file without a record 2 of ours loads with no formats, whatever it holds after record 1.
TEST_F(FormatRecordTest, WithoutTheMarkNothingAfterRecordOneIsRead) {
  // X is no date order, so a loader that read past a wrong mark would report damage. With good
  // settings only the plain formats would give it away, with blanks nothing would.
  const std::string damaged_if_read = MarkedRecord({{InRow(kFieldTable, 1, format_layout::kDateOrder), "X"}});
  const std::string cases[] = {
      "",                                            // record 1 alone
      std::string(kRecord, ' '),                     // blank
      std::string(kRecord, '\0'),                    // zero bytes
      "COLSIFT " + damaged_if_read.substr(8),        // the mark cut short
      "colsift2" + damaged_if_read.substr(8),        // the mark in another case
      std::string(5000, '\xFF'),                     // someone else's records
      "COLSIF",                                      // a record 2 shorter than the mark
  };
  for (const std::string& after : cases) {
    SCOPED_TRACE(after.size());
    const ConversionSettings loaded = Load(Record1() + after);
    EXPECT_TRUE(NoFormats(loaded));
    // Record 1 must still load in full, whatever comes after it.
    EXPECT_EQ(loaded.FieldTable(), Example().FieldTable());
  }
}

TEST_F(FormatRecordTest, EverySettingRoundTripsThroughTheFile) {
  struct Case {
    const char* what;
    int table;
    int row;
    RowFormat format;
  };
  // Starts from a plain format and lets the case change only what it is about, so a failure points
  // at that one setting.
  const auto with = [](auto set) {
    RowFormat f;
    set(f);
    return f;
  };
  // Rows are picked for what they may hold: date orders sit on row 1 because of its type, fill
  // rules on field rows and group case on group rows. A pivot year needs no date type, as row 6
  // has no type and still keeps one. The first and last rows, group 10 and field 20, are there to
  // catch a wrong row offset. The 32-byte pattern is 7 bytes of expression and 25 of x, the full
  // width of the cut text.
  const Case cases[] = {
      {"words", kFieldTable, 2, with([](RowFormat& f) { f.cut = CutMethod::kWords; })},
      {"delimited", kFieldTable, 3, with([](RowFormat& f) {
         f.cut = CutMethod::kDelimited;
         f.cut_text = ",";
       })},
      {"pattern of 32 bytes", kGroupIdTable, 1, with([](RowFormat& f) {
         f.cut = CutMethod::kPattern;
         f.cut_text = std::string("^(\\d+)/") + std::string(25, 'x');
       })},
      {"a pattern with blanks inside and in front", kFieldTable, 20, with([](RowFormat& f) {
         f.cut = CutMethod::kPattern;
         f.cut_text = " a (b c)";
       })},
      {"a code page's delimiter byte", kFieldTable, 5, with([](RowFormat& f) {
         f.cut = CutMethod::kDelimited;
         f.cut_text = "\xA6";
       })},
      {"ends at, UTF-8", kGroupIdTable, 10, with([](RowFormat& f) { f.ends_at = "\xE2\x82\xAC"; })},
      {"ends at", kFieldTable, 1, with([](RowFormat& f) { f.ends_at = ":"; })},
      {"decimal comma", kFieldTable, 4, with([](RowFormat& f) { f.decimal = DecimalMark::kComma; })},
      {"implied 1", kFieldTable, 4, with([](RowFormat& f) { f.implied_decimals = 1; })},
      {"implied 9", kFieldTable, 4, with([](RowFormat& f) { f.implied_decimals = 9; })},
      {"bank letters", kFieldTable, 4, with([](RowFormat& f) { f.signs = SignLetters::kBank; })},
      {"ledger letters", kGroupIdTable, 2, with([](RowFormat& f) { f.signs = SignLetters::kLedger; })},
      {"YMD", kFieldTable, 1, with([](RowFormat& f) { f.date = DateOrder::kYmd; })},
      {"MDY", kFieldTable, 1, with([](RowFormat& f) { f.date = DateOrder::kMdy; })},
      {"DMY pivot 0", kFieldTable, 1, with([](RowFormat& f) {
         f.date = DateOrder::kDmy;
         f.pivot_year = 0;
       })},
      {"pivot 99", kFieldTable, 1, with([](RowFormat& f) { f.pivot_year = 99; })},
      {"pivot 5", kFieldTable, 6, with([](RowFormat& f) { f.pivot_year = 5; })},
      {"case as printed", kGroupIdTable, 1, with([](RowFormat& f) { f.group_case = GroupCase::kAsPrinted; })},
      {"down always", kFieldTable, 2, with([](RowFormat& f) { f.fill = FillRule::kDownAlways; })},
      {"never", kFieldTable, 2, with([](RowFormat& f) { f.fill = FillRule::kNever; })},
      {"up", kFieldTable, 19, with([](RowFormat& f) { f.fill = FillRule::kUpward; })},
      {"cut short", kGroupIdTable, 3, with([](RowFormat& f) { f.cut_short_on_purpose = true; })},
      {"everything of a field row", kFieldTable, 4, with([](RowFormat& f) {
         f.cut = CutMethod::kDelimited;
         f.cut_text = ";";
         f.ends_at = "#";
         f.decimal = DecimalMark::kComma;
         f.implied_decimals = 2;
         f.signs = SignLetters::kBank;
         f.pivot_year = 50;
         f.fill = FillRule::kNever;
         f.cut_short_on_purpose = true;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionSettings settings = Example();
    // The table constant is used directly as the index into settings.tables, while Row counts from
    // 1.
    settings.tables[static_cast<size_t>(c.table)].Row(c.row).format = c.format;
    ExpectRoundTripInRecord2(settings);
  }
}

// The bytes themselves, so that the layout can't drift with encoder and decoder together.
TEST_F(FormatRecordTest, SettingsAreStoredAtTheirBytes) {
  ConversionSettings settings = Example();
  // Row 4 starts at 560 + 3 * 52 = 716. Within a row the cut is byte 0, its text 1 to 32, the end
  // text 33 to 36, the decimal mark 37, implied decimals 38, sign letters 39, date order 40, pivot
  // year 41 and 42, case 43, fill 44 and cut short 45.
  RowFormat& size = settings.FieldTable().Row(4).format;
  size.cut = CutMethod::kDelimited;
  size.cut_text = ";";
  size.ends_at = "#";
  size.decimal = DecimalMark::kComma;
  size.implied_decimals = 2;
  size.signs = SignLetters::kLedger;
  size.fill = FillRule::kUpward;
  size.cut_short_on_purpose = true;
  RowFormat& date = settings.FieldTable().Row(1).format;
  date.date = DateOrder::kMdy;
  // Stored as two digits with a leading zero, "07". The loader takes neither "7 " nor " 7", so the
  // padding is part of the format.
  date.pivot_year = 7;
  RowFormat& group = settings.GroupIdTable().Row(1).format;
  group.cut = CutMethod::kPattern;
  group.cut_text = "OF +(.*)";
  group.group_case = GroupCase::kAsPrinted;

  const std::string bytes = Save(settings);
  // Comparing the whole record also shows that bytes no setting uses are blank, including those at
  // 46 to 51 of each field row, where a line choice would be.
  const std::string expected = MarkedRecord({
      {560 + 3 * 52, "D;" + std::string(31, ' ') + "#   ,2L    UY"},
      {560, " " + std::string(32, ' ') + "    " + "   M07   "},
      {100, "POF +(.*)" + std::string(24, ' ') + "    " + "      P  "},
  });
  EXPECT_EQ(bytes.substr(kRecord), expected);
}

TEST_F(FormatRecordTest, SettingsThatMeanNothingForTheirRowAreNotStored) {
  ConversionSettings settings = Example();
  settings.FieldTable().Row(4).format.date = DateOrder::kYmd;  // a number, not a date
  settings.FieldTable().Row(2).format.group_case = GroupCase::kAsPrinted;
  settings.GroupIdTable().Row(1).format.fill = FillRule::kNever;
  settings.FieldTable().Row(3).format.cut_text = "left over";  // cut by columns
  // The record has places for ten group rows only, so a format on row 11 can't be kept. It must
  // not reach byte 560 either, which is where an eleventh row would start and field row 1 lies.
  settings.GroupIdTable().Row(11).format.implied_decimals = 3;  // no room in the record
  // HasStoredFormats has to agree with what a save would write. If it counted one of these
  // settings, a save would add a record 2 with nothing in it but the mark.
  EXPECT_FALSE(HasStoredFormats(settings));
  EXPECT_EQ(Save(settings), Record1());

  // Beside a format that is stored, they are still left out.
  settings.FieldTable().Row(5).format.fill = FillRule::kNever;
  ConversionSettings loaded = Load(Save(settings));
  EXPECT_TRUE(loaded.FieldTable().Row(4).format.IsPlain());
  EXPECT_TRUE(loaded.FieldTable().Row(2).format.IsPlain());
  EXPECT_TRUE(loaded.FieldTable().Row(3).format.IsPlain());
  EXPECT_TRUE(loaded.GroupIdTable().Row(1).format.IsPlain());
  EXPECT_TRUE(loaded.GroupIdTable().Row(11).format.IsPlain());
  EXPECT_EQ(loaded.FieldTable().Row(5).format.fill, FillRule::kNever);
  EXPECT_FALSE(loaded.damaged_format);
}

// Each byte that is no setting names the row and the setting with what was found; the
// setting loads as if blank and the rest of the row as stored.
TEST_F(FormatRecordTest, EachDamagedSettingIsNamedAndTheRestOfTheRowLoads) {
  using namespace format_layout;
  struct Case {
    int table;
    int row;
    RecordBlock block;
    std::string bytes;
    std::string setting;
    std::string found;
  };
  // `found` is the block as read, blanks included, so "7 " is told apart from " 7". A cut that
  // needs a text is different: D or P is itself a valid letter, and the damage is named as the
  // missing delimiter or pattern with nothing found. The loaded cut then falls back to plain as
  // well, as the comparison below shows.
  const Case cases[] = {
      {kFieldTable, 2, kCut, "X", "cut", "X"},
      {kFieldTable, 2, kCut, "w", "cut", "w"},
      {kFieldTable, 2, kCut, "D", "delimiter", ""},  // delimited, by nothing
      {kGroupIdTable, 4, kCut, "P", "pattern", ""},
      {kFieldTable, 4, kDecimalMark, ".", "decimal mark", "."},
      {kFieldTable, 4, kImpliedDecimals, "A", "implied decimals", "A"},
      {kFieldTable, 4, kImpliedDecimals, std::string(1, '\0'), "implied decimals", std::string(1, '\0')},
      {kFieldTable, 4, kSignLetters, "b", "sign letters", "b"},
      {kFieldTable, 1, kDateOrder, "X", "date order", "X"},
      {kFieldTable, 4, kDateOrder, "Y", "date order", "Y"},  // a row of type N
      {kFieldTable, 6, kDateOrder, "D", "date order", "D"},  // a row of no type
      {kFieldTable, 1, kPivotYear, "7 ", "pivot year", "7 "},
      {kFieldTable, 1, kPivotYear, " 7", "pivot year", " 7"},
      {kFieldTable, 1, kPivotYear, "1A", "pivot year", "1A"},
      {kGroupIdTable, 1, kCase, "U", "case", "U"},
      {kFieldTable, 3, kCase, "P", "case", "P"},  // a field row has no case
      {kFieldTable, 3, kFill, "D", "fill", "D"},
      {kGroupIdTable, 1, kFill, "N", "fill", "N"},  // a group row has no fill
      {kGroupIdTable, 10, kCutShort, "N", "cut short", "N"},
      {kFieldTable, 20, kCutShort, "y", "cut short", "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + " '" + c.bytes + "'");
    // The neighbour setting is normally the cut short byte. When that byte is the damaged one, the
    // cut is used instead, or the two pokes would fall on the same byte.
    const bool cut_short = c.block.offset == kCutShort.offset;
    // Good settings on both sides of the damaged one.
    const std::string record = MarkedRecord({
        {InRow(c.table, c.row, kEndsAt), ":"},
        {cut_short ? InRow(c.table, c.row, kCut) : InRow(c.table, c.row, kCutShort),
         cut_short ? "W" : "Y"},
        {InRow(c.table, c.row, c.block), c.bytes},
        {InRow(kFieldTable, 20, kImpliedDecimals), cut_short ? " " : "3"},
    });
    const ConversionSettings loaded = Load(Record1() + record);
    // The optional is dereferenced next, so the test has to stop here if it is empty.
    ASSERT_TRUE(loaded.damaged_format);
    EXPECT_EQ(*loaded.damaged_format, (FormatError{c.table, c.row, c.setting, c.found}));
    const RowFormat& format = loaded.tables[static_cast<size_t>(c.table)].Row(c.row).format;
    RowFormat expected;
    expected.ends_at = ":";
    if (cut_short) {
      expected.cut = CutMethod::kWords;
    } else {
      expected.cut_short_on_purpose = true;
    }
    EXPECT_EQ(format, expected);
    if (!cut_short) {
      EXPECT_EQ(loaded.FieldTable().Row(20).format.implied_decimals, 3);
    }
  }
}

TEST_F(FormatRecordTest, TheFirstDamageNamedIsTheGroupTablesThenTheFieldTablesInRowOrder) {
  using namespace format_layout;
  // The pokes are deliberately not in the order of the record. Group row 2 comes before group row
  // 3 and the field rows, and within it fill at byte 44 comes before cut short at 45, so fill is
  // the one to be named. Only the first damage is kept.
  const std::string record = MarkedRecord({
      {InRow(kFieldTable, 1, kCut), "?"},
      {InRow(kGroupIdTable, 2, kCutShort), "!"},
      {InRow(kGroupIdTable, 2, kFill), "A"},
      {InRow(kGroupIdTable, 3, kCut), "?"},
  });
  const ConversionSettings loaded = Load(Record1() + record);
  EXPECT_EQ(loaded.damaged_format, (FormatError{kGroupIdTable, 2, "fill", "A"}));
}

TEST_F(FormatRecordTest, AShortRecordTwoReadsAsBlankForItsMissingBytes) {
  using namespace format_layout;
  // The mark and group row 1 up to its decimal mark: the file ends there.
  const std::string record = MarkedRecord({{InRow(kGroupIdTable, 1, kCut), "D|"},
                                           {InRow(kGroupIdTable, 1, kDecimalMark), ","}});
  // Cuts record 2 just after the decimal mark: 100 + 37 + 1 = 138 bytes remain. The delimiter's
  // text is whole, and the missing end text, digits and later rows must read as blank, not as
  // damage.
  const std::string bytes = Record1() + record.substr(0, InRow(kGroupIdTable, 1, kDecimalMark) + 1);
  const ConversionSettings loaded = Load(bytes);
  EXPECT_FALSE(loaded.damaged_format);
  RowFormat expected;
  expected.cut = CutMethod::kDelimited;
  expected.cut_text = "|";
  expected.decimal = DecimalMark::kComma;
  EXPECT_EQ(loaded.GroupIdTable().Row(1).format, expected);
  EXPECT_TRUE(loaded.FieldTable().Row(1).format.IsPlain());

  // Just the mark: nothing has a format.
  EXPECT_TRUE(NoFormats(Load(Record1() + "COLSIFT2")));
}

// A file without formats keeps every byte after record 1, saved with or without changes.
TEST_F(FormatRecordTest, AFileWithoutFormatsSavesBackByteForByte) {
  const std::string shipped = ReadFileBytes(std::string(COLSIFT_SOURCE_DIR) + "/examples/DIRLIST.PAR");
  const std::string someone_elses(3000, '\x7F');
  const std::string cases[] = {
      shipped,
      Record1() + someone_elses,
      Record1() + std::string(kRecord, ' ') + "more",
      Record1() + "COLSIFT",
  };
  // Load puts the bytes on disk and Save writes over them. A record 2 without the mark is not
  // ours, so with no format to store it is left alone, even when it is blank or shorter than a
  // record.
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    ConversionSettings loaded = Load(bytes);
    EXPECT_EQ(Save(loaded), bytes);
  }
}

TEST_F(FormatRecordTest, FormatsReplaceSomeoneElsesRecordTwoAndKeepWhatFollows) {
  const std::string tail = "third record";
  ConversionSettings settings = Example();
  settings.FieldTable().Row(3).format.fill = FillRule::kNever;
  // Nothing is loaded before the save, so the tail can only come from the file on disk. The 1600
  // bytes of o are replaced whole by a marked record, and the tail stays at 3200.
  WriteFileBytes(dir_.Path("p.par"), Record1() + std::string(kRecord, 'o') + tail);
  const std::string bytes = Save(settings);
  ASSERT_EQ(bytes.size(), 2 * kRecord + tail.size());
  EXPECT_EQ(bytes.substr(kRecord, 8), "COLSIFT2");
  EXPECT_EQ(bytes.substr(2 * kRecord), tail);
  EXPECT_EQ(Load(bytes).FieldTable().Row(3).format.fill, FillRule::kNever);
}

TEST_F(FormatRecordTest, ClearedFormatsAreRewrittenBlankAndNeverComeBack) {
  const std::string tail = "third record";
  ConversionSettings settings = Example();
  settings.GroupIdTable().Row(1).format.group_case = GroupCase::kAsPrinted;
  settings.FieldTable().Row(4).format.decimal = DecimalMark::kComma;
  WriteFileBytes(dir_.Path("p.par"), std::string(kRecord, 'o') + std::string(kRecord, 'o') + tail);
  const std::string with_formats = Save(settings);
  ASSERT_EQ(with_formats.substr(2 * kRecord), tail);

  ConversionSettings loaded = Load(with_formats);
  loaded.GroupIdTable().Row(1).format = {};
  loaded.FieldTable().Row(4).format = {};
  const std::string cleared = Save(loaded);
  // The record is blanked and not cut out, which would move the tail from 3200 to 1600 and make it
  // look like a record 2. The mark goes too, so the next load finds no formats.
  EXPECT_EQ(cleared, Record1() + std::string(kRecord, ' ') + tail);
  EXPECT_TRUE(NoFormats(Load(cleared)));

  // A short marked record 2 is blanked whole.
  WriteFileBytes(dir_.Path("p.par"), Record1() + "COLSIFT2" + std::string(10, ' '));
  // Record 2 has only 18 bytes here, the mark and ten blanks, and grows to the full 1600 when it
  // is blanked.
  EXPECT_EQ(Save(Example()), Record1() + std::string(kRecord, ' '));
}

// Record 2 is written under the save's write step; a failure there leaves the file as it was.
TEST_F(FormatRecordTest, AFailedWriteOfRecordTwoKeepsThePreviousFileWhole) {
  const std::string before = Record1() + "someone else's bytes";
  WriteFileBytes(dir_.Path("p.par"), before);
  ConversionSettings settings = Example();
  settings.FieldTable().Row(2).format.cut = CutMethod::kWords;
  // SetUp resets only the step, so a test that injects a fault has to clear it itself. The
  // settings hold a format so that the save has a record 2 to write.
  platform::InjectFault(platform::FileOperation::kWrite, err::kDiskFull, 1);
  testing::ExpectFailure([&] { Save(settings); }, err::kDiskFull, 630);
  platform::ClearInjectedFaults();
  EXPECT_EQ(ReadFileBytes(dir_.Path("p.par")), before);
}

TEST_F(FormatRecordTest, LoadingReplacesTheFormatsAndDamageHeldBefore) {
  ConversionSettings settings;
  settings.parameter_file_name = dir_.Path("p.par");
  settings.FieldTable().Row(2).format.fill = FillRule::kNever;
  // Row 15 has no place in record 2, so nothing in a file could overwrite it. Loading must reset
  // such rows as well, or a format from the file open before would stay on.
  settings.GroupIdTable().Row(15).format.signs = SignLetters::kBank;
  settings.damaged_format = FormatError{kFieldTable, 1, "cut", "X"};
  WriteFileBytes(dir_.Path("p.par"), Record1());
  LoadParameterFile(settings);
  EXPECT_TRUE(NoFormats(settings));
}

TEST_F(FormatRecordTest, DamageAndUnusableFormatsAreDescribedInPlainText) {
  struct Case {
    FormatError error;
    std::string damaged;
    std::string unusable;
  };
  // Bytes that can't be shown as plain text are written as \x and two hex digits, here both the
  // control byte and a lone C3. An empty `found` gets its own wording in the first message, "is
  // blank", and leaves the second one ending after the colon.
  const Case cases[] = {
      {{kFieldTable, 3, "date order", "X"},
       "field row 3: the date order \"X\" in the parameter file is no setting",
       "field row 3 date order: X"},
      {{kGroupIdTable, 10, "pivot year", std::string("\x01\xC3", 2)},
       "group row 10: the pivot year \"\\x01\\xC3\" in the parameter file is no setting",
       "group row 10 pivot year: \\x01\\xC3"},
      {{kFieldTable, 20, "delimiter", ""}, "field row 20: the delimiter in the parameter file is blank",
       "field row 20 delimiter: "},
      {{kGroupIdTable, 1, "pattern", "missing )"},
       "group row 1: the pattern \"missing )\" in the parameter file is no setting",
       "group row 1 pattern: missing )"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeDamagedFormat(c.error), c.damaged);
    EXPECT_EQ(DescribeFormatError(c.error), c.unusable);
  }
}

// How records lie over lines, and each field row's line of a record, through the file.
TEST_F(FormatRecordTest, RecordSettingsAndLineChoicesRoundTripThroughTheFile) {
  struct Case {
    const char* what;
    RecordLines records;
    RowFormat field;  // of field row 2
  };
  const auto records = [](auto set) {
    RecordLines r;
    set(r);
    return r;
  };
  const auto line = [](auto... args) { return testing::RecordLineFormat(args...); };
  // Texts are tried at their full width, 32 bytes for start and continuation text and 4 for the
  // wrap mark and the join text. Line limits run from 2 to 9999, which is what four digits hold.
  // Join texts that end in blanks are the hard ones, since their blanks look like padding in the
  // record.
  const Case cases[] = {
      {"start text of 32 bytes", records([](RecordLines& r) { r.start_text = "^16," + std::string(28, 'x'); }), {}},
      {"start text with blanks inside", records([](RecordLines& r) { r.start_text = " a  b"; }), {}},
      {"not a start", records([](RecordLines& r) {
         r.start_text = "^:61:";
         r.continuation = ContinuationRule::kNotStart;
       }), {}},
      {"marked", records([](RecordLines& r) {
         r.continuation = ContinuationRule::kMarked;
         r.continuation_text = "^88,";
       }), {}},
      {"start and marked", records([](RecordLines& r) {
         r.start_text = "^16,";
         r.continuation = ContinuationRule::kMarked;
         r.continuation_text = std::string(32, '\xB3');
       }), {}},
      {"wrap mark", records([](RecordLines& r) {
         r.continuation = ContinuationRule::kAfterWrapMark;
         r.wrap_mark = "+";
       }), {}},
      {"wrap mark of 4", records([](RecordLines& r) {
         r.continuation = ContinuationRule::kAfterWrapMark;
         r.wrap_mark = "\xE2\x86\xB5!";
       }), {}},
      {"line limit 2", records([](RecordLines& r) { r.line_limit = 2; }), {}},
      {"line limit 9999", records([](RecordLines& r) { r.line_limit = 9999; }), {}},
      {"line limit 51", records([](RecordLines& r) { r.line_limit = 51; }), {}},
      {"line 2", {}, line(LineChoice::kLine, 2)},
      {"line 9", {}, line(LineChoice::kLine, 9)},
      {"the last line", {}, line(LineChoice::kLast, 1)},
      {"lines 1 to the last", {}, line(LineChoice::kJoinedFrom, 1)},
      {"lines 9 to the last, nothing", {}, line(LineChoice::kJoinedFrom, 9, JoinKind::kNothing)},
      {"line feeds", {}, line(LineChoice::kJoinedFrom, 2, JoinKind::kLineFeed)},
      {"a text", {}, line(LineChoice::kJoinedFrom, 1, JoinKind::kText, " | ")},
      {"a text of 4", {}, line(LineChoice::kJoinedFrom, 3, JoinKind::kText, ";;;;")},
      {"a text of 1", {}, line(LineChoice::kJoinedFrom, 3, JoinKind::kText, "/")},
      {"a text ending in a blank", {}, line(LineChoice::kJoinedFrom, 1, JoinKind::kText, ", ")},
      {"a text of blanks", {}, line(LineChoice::kJoinedFrom, 1, JoinKind::kText, "    ")},
      {"a text of two blanks", {}, line(LineChoice::kJoinedFrom, 1, JoinKind::kText, "  ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionSettings settings = Example();
    settings.records = c.records;
    settings.FieldTable().Row(2).format = c.field;
    ExpectRoundTripInRecord2(settings);
  }
}

TEST_F(FormatRecordTest, RecordSettingsAndLineChoicesAreStoredAtTheirBytes) {
  ConversionSettings settings = Example();
  testing::SetStatementRecords(settings);
  settings.FieldTable().Row(20).format.record_line = 7;
  RowFormat& feeds = settings.FieldTable().Row(5).format;
  feeds.line_choice = LineChoice::kJoinedFrom;
  feeds.record_line = 9;
  feeds.join = JoinKind::kLineFeed;
  // A join text that ends in a blank is stored with its length, so that the blank is kept.
  RowFormat& comma = settings.FieldTable().Row(6).format;
  comma.line_choice = LineChoice::kJoinedFrom;
  comma.record_line = 1;
  comma.join = JoinKind::kText;
  comma.join_text = ", ";

  const std::string bytes = Save(settings);
  const std::string expected = MarkedRecord({
      {8, "^16," + std::string(28, ' ') + "T^88,"},
      {77, " 120"},
      {560 + 0 * 52 + 46, "L"},
      {560 + 2 * 52 + 46, "B3 | "},
      {560 + 4 * 52 + 46, "IL"},
      {560 + 5 * 52 + 46, "A2, "},
      {560 + 19 * 52 + 46, "7"},
  });
  EXPECT_EQ(bytes.substr(kRecord), expected);

  // A wrap mark and the rule that needs a start text.
  settings = Example();
  settings.records.continuation = ContinuationRule::kAfterWrapMark;
  settings.records.wrap_mark = "+";
  // Saved over the record of the step before, so it also shows that record 2 is written anew and
  // keeps no byte of the earlier start text or row lines.
  EXPECT_EQ(Save(settings).substr(kRecord), MarkedRecord({{40, "W"}, {73, "+"}}));
  settings.records = {};
  settings.records.start_text = "S";
  settings.records.continuation = ContinuationRule::kNotStart;
  EXPECT_EQ(Save(settings).substr(kRecord), MarkedRecord({{8, "S"}, {40, "S"}}));
}

// What a rule or a line choice does not use is not stored, and what holds nothing else makes
// no record 2.
TEST_F(FormatRecordTest, RecordSettingsThatMeanNothingAreNotStored) {
  ConversionSettings settings = Example();
  settings.records.continuation_text = "left over";  // no marked rule
  settings.records.wrap_mark = "+";                 // no wrap mark rule
  settings.records.line_limit = kDefaultRecordLineLimit;
  settings.FieldTable().Row(2).format.join = JoinKind::kText;  // line 1, not joined
  settings.FieldTable().Row(2).format.join_text = "x";
  settings.FieldTable().Row(3).format.record_line = 1;
  settings.GroupIdTable().Row(1).format.line_choice = LineChoice::kLast;  // a group row
  settings.GroupIdTable().Row(2).format.record_line = 4;
  // Nothing has been saved in this test yet, so record 1 alone is expected below and not a blanked
  // record 2.
  EXPECT_FALSE(HasStoredFormats(settings));
  EXPECT_EQ(Save(settings), Record1());

  // Rules without what they are judged by, a join text with another join, a last line's
  // number: none is stored, beside a setting that is.
  settings = Example();
  // Without a start text there is nothing to tell a line that is no start, so byte 40 stays blank.
  // Storing the rule would make a file that the loader reports as damaged.
  settings.records.continuation = ContinuationRule::kNotStart;  // no start text
  settings.FieldTable().Row(4).format.line_choice = LineChoice::kLast;
  settings.FieldTable().Row(4).format.record_line = 5;
  RowFormat& joined = settings.FieldTable().Row(5).format;
  joined.line_choice = LineChoice::kJoinedFrom;
  joined.join = JoinKind::kNothing;
  joined.join_text = "x";
  // A join by an empty text is stored as a blank, the default join. Stored as a text join it would
  // come back as damage, because the loader asks for a text there.
  RowFormat& blank_text = settings.FieldTable().Row(6).format;
  blank_text.line_choice = LineChoice::kJoinedFrom;
  blank_text.join = JoinKind::kText;
  blank_text.join_text = "";
  EXPECT_EQ(Save(settings).substr(kRecord),
            MarkedRecord({{560 + 3 * 52 + 46, "L"}, {560 + 4 * 52 + 46, "AN"},
                          {560 + 5 * 52 + 46, "A "}}));
  for (const auto& [rule, what] : {std::pair{ContinuationRule::kMarked, "no text"},
                                   std::pair{ContinuationRule::kAfterWrapMark, "no mark"},
                                   std::pair{ContinuationRule::kNotStart, "no start"}}) {
    SCOPED_TRACE(what);
    // The save above left a marked record 2 in p.par, which would be blanked to 1600 bytes and
    // kept. Emptying the file first lets the save give record 1 alone.
    WriteFileBytes(dir_.Path("p.par"), "");
    settings = Example();
    settings.records.continuation = rule;
    EXPECT_FALSE(HasStoredFormats(settings));
    EXPECT_EQ(Save(settings), Record1());
  }
}

// Each byte of the records' block or of a field row's line that is no setting, and each rule
// without what it needs, is named; the setting loads as blank and the rest as stored.
TEST_F(FormatRecordTest, EachDamagedRecordSettingIsNamedAndTheRestLoads) {
  using namespace format_layout;
  struct Case {
    std::vector<Poke> pokes;  // over a start text at 8 and a field row 2 taken from line 3
    int table;
    int row;
    std::string setting;
    std::string found;
    LineChoice row4 = LineChoice::kLine;  // what field row 4 loads with
  };
  // All the row cases use field row 4 and leave row 2 to show that another row's line still loads.
  const size_t choice = InRow(kFieldTable, 4, kLineChoice);
  const LineChoice joined = LineChoice::kJoinedFrom;
  const Case cases[] = {
      {{{40, "X"}}, kRecordsTable, 0, "continuation", "X"},
      {{{40, "t"}}, kRecordsTable, 0, "continuation", "t"},
      {{{40, "T"}}, kRecordsTable, 0, "continuation text", ""},
      {{{40, "W"}, {41, "left over"}}, kRecordsTable, 0, "wrap mark", ""},
      {{{8, std::string(32, ' ')}, {40, "S"}}, kRecordsTable, 0, "continuation", "S"},
      {{{77, "   1"}}, kRecordsTable, 0, "line limit", "   1"},
      {{{77, "0000"}}, kRecordsTable, 0, "line limit", "0000"},
      {{{77, "1 00"}}, kRecordsTable, 0, "line limit", "1 00"},
      {{{77, "12  "}}, kRecordsTable, 0, "line limit", "12  "},
      {{{77, "-5"}}, kRecordsTable, 0, "line limit", "-5  "},
      {{{77, std::string(4, '\0')}}, kRecordsTable, 0, "line limit", std::string(4, '\0')},
      {{{choice, "1"}}, kFieldTable, 4, "line choice", "1"},
      {{{choice, "0"}}, kFieldTable, 4, "line choice", "0"},
      {{{choice, "J"}}, kFieldTable, 4, "line choice", "J"},
      {{{choice, "l"}}, kFieldTable, 4, "line choice", "l"},
      {{{choice, "AX"}}, kFieldTable, 4, "join", "X", joined},
      {{{choice, "A5"}}, kFieldTable, 4, "join", "5", joined},
      {{{choice, "A0"}}, kFieldTable, 4, "join", "0", joined},
      {{{choice, " N"}}, kFieldTable, 4, "join", "N"},  // a join of line 1 alone
      {{{choice, "LL"}}, kFieldTable, 4, "join", "L", LineChoice::kLast},
      {{{choice, "BT"}}, kFieldTable, 4, "join text", "", joined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + " '" + c.found + "'");
    std::vector<Poke> pokes = {{8, "^16,"}, {InRow(kFieldTable, 2, kLineChoice), "3"}};
    // The case's pokes come last so that they win over the base ones, which the case that blanks
    // the start text at 8 relies on.
    pokes.insert(pokes.end(), c.pokes.begin(), c.pokes.end());
    const ConversionSettings loaded = Load(Record1() + MarkedRecord(pokes));
    ASSERT_TRUE(loaded.damaged_format);
    EXPECT_EQ(*loaded.damaged_format, (FormatError{c.table, c.row, c.setting, c.found}));
    RecordLines expected;
    // Only the first poke is looked at, so a case that clears the start text has to list that poke
    // first. Everything else in `expected` stays at its default, the damaged rule or limit
    // included.
    expected.start_text = c.pokes[0].offset == 8 ? "" : "^16,";
    EXPECT_EQ(loaded.records, expected);
    EXPECT_EQ(loaded.FieldTable().Row(2).format.record_line, 3);
    const RowFormat& row4 = loaded.FieldTable().Row(4).format;
    EXPECT_EQ(row4.line_choice, c.row4);
    EXPECT_EQ(row4.join, JoinKind::kBlank);
    EXPECT_EQ(row4.join_text, "");
  }
}

TEST_F(FormatRecordTest, TheRecordsDamageIsNamedBeforeAnyRowsAndSavedBackMended) {
  using namespace format_layout;
  // Both the records' block and a group row are damaged. The block lies first in the record and is
  // the one kept, under its own table constant and row 0, since it belongs to no row.
  const ConversionSettings loaded = Load(Record1() + MarkedRecord({
      {InRow(kGroupIdTable, 1, kCut), "?"},
      {77, "   0"},
  }));
  EXPECT_EQ(loaded.damaged_format, (FormatError{kRecordsTable, 0, "line limit", "   0"}));
  EXPECT_EQ(DescribeDamagedFormat(*loaded.damaged_format),
            "records: the line limit \"   0\" in the parameter file is no setting");
  EXPECT_EQ(DescribeDamagedFormat({kRecordsTable, 0, "wrap mark", ""}),
            "records: the wrap mark in the parameter file is blank");
  EXPECT_EQ(DescribeFormatError({kRecordsTable, 0, "start text", "missing )"}),
            "records start text: missing )");
  // Mended as it loaded: a save writes what the pages show, blank for the damaged settings.
  EXPECT_EQ(Save(loaded), Record1() + std::string(kRecord, ' '));
}

TEST_F(FormatRecordTest, RecordSettingsAloneMakeRecordTwoAndClearedOnesBlankIt) {
  const std::string tail = "third record";
  ConversionSettings settings = Example();
  settings.records.line_limit = 7;
  EXPECT_TRUE(HasStoredFormats(settings));
  WriteFileBytes(dir_.Path("p.par"), Record1() + std::string(kRecord, 'o') + tail);
  const std::string with_records = Save(settings);
  EXPECT_EQ(with_records.substr(kRecord), MarkedRecord({{77, "   7"}}) + tail);

  ConversionSettings loaded = Load(with_records);
  EXPECT_EQ(loaded.records.line_limit, 7);
  loaded.records = {};
  const std::string cleared = Save(loaded);
  EXPECT_EQ(cleared, Record1() + std::string(kRecord, ' ') + tail);
  EXPECT_EQ(Load(cleared).records, RecordLines{});

  // A line choice alone does too, and clearing it blanks the record.
  loaded.FieldTable().Row(1).format.line_choice = LineChoice::kLast;
  // p.par now holds the cleared file, so record 2 goes from blank back to marked. The second
  // substr argument leaves out the tail.
  EXPECT_EQ(Save(loaded).substr(kRecord, kRecord), MarkedRecord({{560 + 46, "L"}}));
  loaded.FieldTable().Row(1).format = {};
  EXPECT_EQ(Save(loaded), cleared);
}

TEST_F(FormatRecordTest, WithoutTheMarkRecordsAreOneLineEach) {
  // The X at byte 40 would be reported as a damaged continuation if the record were read, and the
  // start text would load.
  std::string record = MarkedRecord({{8, "^16,"}, {40, "X"}});
  record.replace(0, 8, "COLSIFT ");
  ConversionSettings settings;
  // Set before loading, and so without the Load helper, to show that a file without the mark
  // resets the records' rules and does not just leave them.
  settings.records.start_text = "held before";
  settings.parameter_file_name = dir_.Path("p.par");
  WriteFileBytes(dir_.Path("p.par"), Record1() + record);
  LoadParameterFile(settings);
  EXPECT_EQ(settings.records, RecordLines{});
  EXPECT_FALSE(settings.damaged_format);
}

}  // namespace
}  // namespace colsift
