#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/files.h"
#include "settings/conversion_settings.h"

namespace colsift {

// A 1600-byte record of a parameter file, as it lies on disk; this file lays out the first.
inline constexpr size_t kRecordSize = platform::kParameterRecordSize;
using ParameterRecord = platform::RecordBytes;
using RecordView = std::span<const char, kRecordSize>;

// A block of the record: its first byte and its size in bytes.
struct RecordBlock {
  size_t offset;
  size_t size;
  constexpr size_t End() const { return offset + size; }
};

// The record layout, shared by encoding and decoding. Blocks follow one another without gaps.
namespace record_layout {

inline constexpr size_t kIntegerSize = 2;
inline constexpr size_t kIntegersPerRow = 3;  // Start, Length, Type
inline constexpr size_t kTextSlotSize = 22;   // both tables use 22-byte slots
inline constexpr size_t kNameSize = 40;

inline constexpr RecordBlock kIntegers{0, 2 * kTableSlots * kIntegersPerRow * kIntegerSize};
inline constexpr RecordBlock kPhrases{kIntegers.End(), kPhraseCount * kPhraseWidth};
inline constexpr RecordBlock kTexts{kPhrases.End(), 2 * kTableSlots * kTextSlotSize};
inline constexpr RecordBlock kInputName{kTexts.End(), kNameSize};
inline constexpr RecordBlock kOutputName{kInputName.End(), kNameSize};
// One byte an option (OptionInfo::record_byte): "Y" when on, a space when off. The first six
// options, then the report's code page, then five more.
inline constexpr RecordBlock kOptions{kOutputName.End(), 6};
inline constexpr RecordBlock kCodePage{kOptions.End(), 1};
inline constexpr RecordBlock kMoreOptions{kCodePage.End(), 5};
inline constexpr RecordBlock kSpare{kMoreOptions.End(), 4};  // spaces when written, never read
inline constexpr char kOptionOn = 'Y';

static_assert(kIntegers.offset == 0 && kPhrases.offset == 240 && kTexts.offset == 624 &&
              kInputName.offset == 1504 && kOutputName.offset == 1544 &&
              kOptions.offset == 1584 && kCodePage.offset == 1590 &&
              kMoreOptions.offset == 1591 && kSpare.offset == 1596);
static_assert(kSpare.End() == kRecordSize, "the blocks must fill the record exactly");

// Every option has a byte of its own in one of the two option blocks.
constexpr bool OptionBytesFitTheBlocks() {
  for (size_t i = 0; i < kOptionList.size(); ++i) {
    const size_t byte = kOptionList[i].record_byte;
    const bool in_block = (byte >= kOptions.offset && byte < kOptions.End()) ||
                          (byte >= kMoreOptions.offset && byte < kMoreOptions.End());
    if (!in_block) return false;
    for (size_t j = 0; j < i; ++j) {
      if (kOptionList[j].record_byte == byte) return false;
    }
  }
  return kOptionList.size() == kOptions.size + kMoreOptions.size;
}
static_assert(OptionBytesFitTheBlocks());

// Columns of a row's integers.
enum class RowInteger : size_t { kStart = 0, kLength = 1, kType = 2 };

// Offset of integer `column` of `table` (0 or 1), `row` (1 to 20).
constexpr size_t IntegerOffset(int table, int row, RowInteger column) {
  return kIntegers.offset + static_cast<size_t>(table) * kTableSlots * kIntegersPerRow * kIntegerSize +
         static_cast<size_t>(row - 1) * kIntegersPerRow * kIntegerSize +
         static_cast<size_t>(column) * kIntegerSize;
}
// Offset of phrase `k` (1 to 12).
constexpr size_t PhraseOffset(int k) {
  return kPhrases.offset + static_cast<size_t>(k - 1) * kPhraseWidth;
}
// Offset of the 22-byte Text slot of `table`, `row`.
constexpr size_t TextOffset(int table, int row) {
  return kTexts.offset + static_cast<size_t>(table) * kTableSlots * kTextSlotSize +
         static_cast<size_t>(row - 1) * kTextSlotSize;
}

static_assert(IntegerOffset(1, 1, RowInteger::kStart) == 120);
static_assert(IntegerOffset(1, 20, RowInteger::kType) == 238);
static_assert(TextOffset(0, 20) == 1042 && TextOffset(1, 1) == 1064 && TextOffset(1, 20) == 1482);

}  // namespace record_layout

// Little-endian signed 16-bit integers, byte by byte.
int16_t ReadInt16(const char* bytes);
void WriteInt16(char* bytes, int16_t value);

// Unpacks a record into `settings`, replacing every member but the parameter file name:
// texts are the first text-width bytes of their slots, exactly as stored; phrases lose their
// leading and trailing spaces and are filled with spaces to 32 again; names lose their
// trailing spaces. Only spaces are removed, so zero bytes stay in the values. An option is on
// only when its byte is "Y", so records written without options load with every option off;
// the code page is its letter's, and any other byte loads as bytes as they are (saved back as
// a blank). Rows have no format and nothing is damaged: formats are in the second record
// (format_record.h).
void DecodeRecord(RecordView record, ConversionSettings& settings);

// Packing, block by block, into a record whose bytes were set to spaces beforehand. Values are
// filled with spaces on the right or cut to their slot.
void FillRecordWithSpaces(ParameterRecord& record);
void EncodeIntegers(const ConversionSettings& settings, ParameterRecord& record);
void EncodeTexts(const ConversionSettings& settings, ParameterRecord& record);
void EncodePhrases(const ConversionSettings& settings, ParameterRecord& record);
void EncodeNames(const ConversionSettings& settings, ParameterRecord& record);
void EncodeOptions(const ConversionSettings& settings, ParameterRecord& record);

// The whole record of `settings`: all blocks above over spaces.
ParameterRecord EncodeRecord(const ConversionSettings& settings);

}  // namespace colsift
