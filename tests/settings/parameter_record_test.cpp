/*
 * Checks the fixed-size byte record that DecodeRecord reads into a ConversionSettings and
 * EncodeRecord writes from one. Records are built by hand from spaces or zeros with Put and
 * PutInt, and compared with settings in one direction or byte by byte in the other; the last tests
 * chain both directions. The blocks are the integers of both tables, the phrases, the texts of
 * both tables, two file names and a spare area. The parameter file name is not part of the record,
 * so decoding leaves the one already held.
 */
#include "settings/parameter_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "settings_builders.h"

namespace colsift {
namespace {

using testing::Phrase;
using testing::Row;

// Offsets written out by hand so the tests don't share the codec's arithmetic.
constexpr size_t kFieldIntegers = 120;
// Each table has 20 rows of three 2-byte integers, 120 bytes, so the two tables fill bytes 0 to
// 239.
constexpr size_t kPhrases = 240;
// Twelve phrases of 32 bytes take 384 bytes: 240 + 384 = 624.
constexpr size_t kGroupTexts = 624;
// Twenty group text slots of 22 bytes take 440 bytes. Field texts use slots of the same 22 bytes
// although only 12 are loaded, so the next block starts at 1064 + 440 = 1504.
constexpr size_t kFieldTexts = 1064;
constexpr size_t kInputName = 1504;
constexpr size_t kOutputName = 1544;
constexpr size_t kSpare = 1584;

ParameterRecord Filled(char c) {
  ParameterRecord record;
  record.fill(c);
  return record;
}

// Overwrites bytes in place without adding padding or a terminator. The bound check keeps a wrong
// offset from writing past the record, but on failure it returns only from this helper.
void Put(ParameterRecord& record, size_t offset, std::string_view bytes) {
  ASSERT_LE(offset + bytes.size(), record.size());
  for (size_t i = 0; i < bytes.size(); ++i) record[offset + i] = bytes[i];
}

// Takes the two bytes separately, so the byte order is spelled out in the tests and does not come
// from WriteInt16.
void PutInt(ParameterRecord& record, size_t offset, uint8_t low, uint8_t high) {
  record[offset] = static_cast<char>(low);
  record[offset + 1] = static_cast<char>(high);
}

std::string Bytes(const ParameterRecord& record, size_t offset, size_t size) {
  return std::string(record.data() + offset, size);
}

// Also cuts: text longer than width loses its end.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Covers both ends of the range and values whose two bytes differ, so swapped bytes would show.
// For example, -5 is 0xFFFB and is stored as FB, then FF.
TEST(Int16Codec, IsLittleEndianAndSigned) {
  struct Case {
    int16_t value;
    uint8_t low, high;
  };
  const Case cases[] = {{0, 0x00, 0x00},      {1, 0x01, 0x00},  {-1, 0xFF, 0xFF},
                        {256, 0x00, 0x01},    {-5, 0xFB, 0xFF}, {32767, 0xFF, 0x7F},
                        {-32768, 0x00, 0x80}, {0x1234, 0x34, 0x12}};
  for (const Case& c : cases) {
    char bytes[2];
    WriteInt16(bytes, c.value);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), c.low) << c.value;
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), c.high) << c.value;
    EXPECT_EQ(ReadInt16(bytes), c.value) << c.value;
  }
}

TEST(DecodeRecord, HandBuiltRecordWithOddValuesLoadsAsStored) {
  ParameterRecord record = Filled(' ');
  // Clears the integer blocks, since the spaces left by Filled would otherwise read as 0x2020 in
  // each integer that is not set below.
  Put(record, 0, std::string(240, '\0'));
  PutInt(record, 0, 0xFB, 0xFF);                            // group row 1 Start -5
  PutInt(record, 2, 0x00, 0x00);                            // Length 0
  PutInt(record, 4, 0x07, 0x00);                            // Type 7
  // Row r starts at 6 * (r - 1), so row 20 starts at byte 114 and its Length is at 116. Start,
  // Length and Type follow each other at +0, +2 and +4.
  PutInt(record, 6 * 19 + 2, 0xFF, 0x7F);                   // group row 20 Length 32767
  PutInt(record, kFieldIntegers + 6, 0x0C, 0x00);           // field row 2 Start 12
  PutInt(record, kFieldIntegers + 6 * 19 + 4, 0x00, 0x80);  // field row 20 Type -32768
  // Phrases lose their leading spaces on loading and are filled again to 32, while inner spaces
  // stay: this one loads as "<DIR>  x" plus 24 spaces.
  Put(record, kPhrases, "   <DIR>  x  ");
  Put(record, kPhrases + 32 * 11, std::string(32, 'Z'));
  // Unlike phrases, table texts keep their leading spaces, and a byte above 0x7F comes through
  // unchanged.
  Put(record, kGroupTexts, "  lead and\xF9tail   ");
  Put(record, kGroupTexts + 22 * 14, "SLOT FIFTEEN");
  Put(record, kFieldTexts, "DESCRIPTION+OVERFLOWIN");  // bytes 13 to 22 are not spaces
  Put(record, kInputName, std::string("IN\0PUT.TXT", 10));
  Put(record, kOutputName, std::string(40, 'O'));
  Put(record, kSpare, "spare is ignored");
  ConversionSettings settings;
  // Set beforehand to show that decoding does not touch it.
  settings.parameter_file_name = "KEEP.PAR";
  DecodeRecord(record, settings);

  EXPECT_EQ(settings.GroupIdTable().Row(1), Row(Padded("  lead and\xF9tail", 22), -5, 0, 7));
  EXPECT_EQ(settings.GroupIdTable().Row(20), Row(std::string(22, ' '), 0, 32767, 0));
  EXPECT_EQ(settings.GroupIdTable().Row(15).text, Padded("SLOT FIFTEEN", 22));
  // Only the first 12 of the slot's 22 bytes belong to a field description, so "OVERFLOWIN" is
  // dropped.
  EXPECT_EQ(settings.FieldTable().Row(1).text, "DESCRIPTION+");
  EXPECT_EQ(settings.FieldTable().Row(2), Row(std::string(12, ' '), 12, 0, 0));
  EXPECT_EQ(settings.FieldTable().Row(20).type, -32768);
  EXPECT_EQ(settings.exclusions.Phrase(1), Phrase("<DIR>  x"));
  EXPECT_EQ(settings.exclusions.Phrase(2), Phrase(""));
  EXPECT_EQ(settings.exclusions.Phrase(12), std::string(32, 'Z'));
  EXPECT_EQ(settings.input_file_name, std::string("IN\0PUT.TXT", 10));
  EXPECT_EQ(settings.output_file_name, std::string(40, 'O'));
  EXPECT_EQ(settings.parameter_file_name, "KEEP.PAR");
}

TEST(DecodeRecord, ReplacesEverythingThatWasHeldBefore) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  // Row 14 is past the ten group rows that the listing prints, but it is stored in the record and
  // so must be replaced too.
  settings.GroupIdTable().Row(14) = Row("OLD", 9, 9, 9);
  DecodeRecord(Filled(' '), settings);
  ConversionSettings blank;
  blank.parameter_file_name = "DIRLIST.PAR";
  for (auto& p : blank.exclusions.phrases) p = Phrase("");
  // Two space bytes, 0x20 and 0x20, read as the integer 0x2020. An all-space record therefore does
  // not give zero integers.
  for (auto& row : blank.GroupIdTable().rows) row = Row(std::string(22, ' '), 0x2020, 0x2020, 0x2020);
  for (auto& row : blank.FieldTable().rows) row = Row(std::string(12, ' '), 0x2020, 0x2020, 0x2020);
  EXPECT_EQ(settings, blank);
}

TEST(DecodeRecord, AllZeroBytesLoadAsZeroValuedCharacters) {
  // An empty or short file reads as zero bytes: only spaces are ever removed, so the zero
  // bytes stay in phrases, texts and names.
  ConversionSettings settings;
  DecodeRecord(Filled('\0'), settings);
  for (int k = 1; k <= kPhraseCount; ++k) EXPECT_EQ(settings.exclusions.Phrase(k), std::string(32, '\0'));
  for (int r = 1; r <= kTableSlots; ++r) {
    EXPECT_EQ(settings.GroupIdTable().Row(r), Row(std::string(22, '\0'), 0, 0, 0)) << r;
    EXPECT_EQ(settings.FieldTable().Row(r), Row(std::string(12, '\0'), 0, 0, 0)) << r;
  }
  EXPECT_EQ(settings.input_file_name, std::string(40, '\0'));
  EXPECT_EQ(settings.output_file_name, std::string(40, '\0'));
}

TEST(DecodeRecord, NamesLoseOnlyTrailingSpaces) {
  struct Case {
    std::string stored, loaded;
  };
  // The rest of the name slot is spaces, so the empty case is a slot of 40 spaces. In the fourth
  // case trimming stops at the zero byte, and in the last the name fills its slot and there is
  // nothing to trim.
  const Case cases[] = {{"", ""},
                        {"  LEAD.TXT", "  LEAD.TXT"},
                        {"MY REPORT.TXT   ", "MY REPORT.TXT"},
                        {std::string("A\0 ", 3), std::string("A\0", 2)},
                        {std::string(40, 'N'), std::string(40, 'N')}};
  for (const Case& c : cases) {
    ParameterRecord record = Filled(' ');
    Put(record, kInputName, c.stored);
    Put(record, kOutputName, c.stored);
    ConversionSettings settings;
    DecodeRecord(record, settings);
    EXPECT_EQ(settings.input_file_name, c.loaded) << c.stored;
    EXPECT_EQ(settings.output_file_name, c.loaded) << c.stored;
  }
}

TEST(EncodeRecord, WritesEveryBlockAtItsOffset) {
  ConversionSettings settings;
  settings.parameter_file_name = "NOT STORED";
  settings.GroupIdTable().Row(1) = Row("TRIGGER", -5, 32767, 1);
  settings.GroupIdTable().Row(20) = Row("SLOT 20", 1, 2, 3);
  settings.FieldTable().Row(1) = Row("DESC", 256, -1, 2);
  settings.FieldTable().Row(20) = Row(std::string(12, 'X'), 0, 0, -32768);
  settings.exclusions.Phrase(1) = Phrase("Volume");
  // The encoder has to fill the slot itself; the expected bytes after "short" are spaces.
  settings.exclusions.Phrase(12) = "short";  // as typed, not yet filled
  settings.input_file_name = "IN.TXT";
  settings.output_file_name = "OUT.CSV";

  ParameterRecord expected = Filled(' ');
  // Table rows that are not set hold zeros, so the integer blocks default to zero bytes while the
  // rest of the record defaults to spaces.
  for (size_t i = 0; i < 240; ++i) expected[i] = '\0';
  PutInt(expected, 0, 0xFB, 0xFF);
  PutInt(expected, 2, 0xFF, 0x7F);
  PutInt(expected, 4, 0x01, 0x00);
  // Row 20 of the group table: 6 * 19 = 114.
  PutInt(expected, 114, 0x01, 0x00);
  PutInt(expected, 116, 0x02, 0x00);
  PutInt(expected, 118, 0x03, 0x00);
  PutInt(expected, 120, 0x00, 0x01);
  PutInt(expected, 122, 0xFF, 0xFF);
  PutInt(expected, 124, 0x02, 0x00);
  // The Type of field row 20 is the last integer of the block, at 120 + 114 + 4 = 238.
  PutInt(expected, 238, 0x00, 0x80);
  Put(expected, 240, "Volume");
  Put(expected, 240 + 32 * 11, "short");
  Put(expected, 624, "TRIGGER");
  // Row 20 of the group texts: 624 + 22 * 19 = 1042. The same step from 1064 gives 1482 for the
  // field texts.
  Put(expected, 1042, "SLOT 20");
  Put(expected, 1064, "DESC");
  Put(expected, 1482, std::string(12, 'X'));
  Put(expected, 1504, "IN.TXT");
  Put(expected, 1544, "OUT.CSV");

  const ParameterRecord record = EncodeRecord(settings);
  for (size_t i = 0; i < kRecordSize; ++i) {
    ASSERT_EQ(record[i], expected[i]) << "byte " << i;
  }
}

TEST(EncodeRecord, CutsValuesToTheirSlots) {
  ConversionSettings settings;
  // 41 characters for a 40-byte slot, so "J" is the last one kept and "K" is cut.
  settings.input_file_name = std::string(39, 'I') + "JK";
  settings.output_file_name = std::string(45, 'O');
  settings.exclusions.Phrase(1) = std::string(31, 'P') + "QR";
  settings.GroupIdTable().Row(1).text = std::string(21, 'T') + "UV";
  settings.FieldTable().Row(1).text = std::string(15, 'F');  // wider than 12: the slot is 22

  const ParameterRecord record = EncodeRecord(settings);
  // Reads one byte beyond the slot. The "O" there belongs to the output name and shows that the
  // cut name did not spill over. The phrase and group text checks below do the same with the space
  // that opens the next slot.
  EXPECT_EQ(Bytes(record, kInputName, 41), std::string(39, 'I') + "J" + std::string(1, 'O'));
  EXPECT_EQ(Bytes(record, kOutputName, 40), std::string(40, 'O'));
  EXPECT_EQ(Bytes(record, kSpare, 16), std::string(16, ' '));
  EXPECT_EQ(Bytes(record, kPhrases, 33), std::string(31, 'P') + "Q ");
  EXPECT_EQ(Bytes(record, kGroupTexts, 23), std::string(21, 'T') + "U ");
  // All 15 characters are saved because the slot is wider than the description, though loading
  // would return only the first 12.
  EXPECT_EQ(Bytes(record, kFieldTexts, 22), Padded(std::string(15, 'F'), 22));
}

// A deterministic record of arbitrary bytes in the places that round-trip unchanged.
ParameterRecord ArbitraryRecord() {
  ParameterRecord record = Filled(' ');
  uint32_t state = 12345;
  auto next = [&state] {
    // Unsigned arithmetic wraps at 32 bits by definition, so the byte sequence is the same on each
    // run and platform.
    state = state * 1103515245u + 12345u;
    return static_cast<char>((state >> 16) & 0xFF);
  };
  // Covers the integer blocks and the phrases, bytes 0 to 623.
  for (size_t i = 0; i < 624; ++i) record[i] = next();
  for (size_t i = kGroupTexts; i < kFieldTexts; ++i) record[i] = next();
  for (size_t r = 0; r < 20; ++r) {
    // Only the 12 loaded bytes of each slot get arbitrary values. The other 10 are dropped on
    // loading and written back as spaces, so they must be spaces here for the round trip to match.
    for (size_t i = 0; i < 12; ++i) record[kFieldTexts + 22 * r + i] = next();
  }
  for (size_t i = kInputName; i < kSpare; ++i) record[i] = next();
  // Phrases and names are compared without their edge spaces, so keep spaces off the edges.
  auto not_space = [&](size_t at) { if (record[at] == ' ') record[at] = '_'; };
  // A leading space would be stripped on loading and move the rest of the phrase left, so the
  // saved bytes would differ.
  for (size_t k = 0; k < 12; ++k) {
    not_space(kPhrases + 32 * k);
    not_space(kPhrases + 32 * k + 31);
  }
  // Names keep their leading spaces, so only the last byte of each slot needs this.
  not_space(kInputName + 39);
  not_space(kOutputName + 39);
  return record;
}

TEST(RecordRoundTrip, LoadedRecordSavesToTheSameBytes) {
  const ParameterRecord record = ArbitraryRecord();
  ConversionSettings settings;
  DecodeRecord(record, settings);
  const ParameterRecord saved = EncodeRecord(settings);
  for (size_t i = 0; i < kRecordSize; ++i) ASSERT_EQ(saved[i], record[i]) << "byte " << i;
}

TEST(RecordRoundTrip, SettingsComeBackExceptPhraseAndTextFilling) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  settings.exclusions.Phrase(4) = "  leading";  // as an editor might hold it
  settings.FieldTable().Row(5) = Row("SHORT", -100, 1000, 7);
  settings.GroupIdTable().Row(11) = Row("HIDDEN ROW", 4, 5, 6);

  ConversionSettings loaded;
  // The record does not carry this name, so it is copied by hand for the whole-settings comparison
  // at the end.
  loaded.parameter_file_name = settings.parameter_file_name;
  DecodeRecord(EncodeRecord(settings), loaded);

  // The differences are limited to the text: the phrase loses its leading spaces and is filled to
  // 32, and the two row texts are filled to 12 and 22. Numbers such as the type 7 return as they
  // were.
  ConversionSettings expected = settings;
  expected.exclusions.Phrase(4) = Phrase("leading");
  expected.FieldTable().Row(5).text = Padded("SHORT", 12);
  expected.GroupIdTable().Row(11).text = Padded("HIDDEN ROW", 22);
  EXPECT_EQ(loaded, expected);
}

}  // namespace
}  // namespace colsift
