/*
 * Converts between the settings and the 1600-byte image of the first record, in memory only.
 * DecodeRecord unpacks a whole record; the Encode functions each pack one group of values. Both
 * directions take their offsets from record_layout, which keeps them in agreement. Packing relies
 * on a record filled with spaces beforehand, since short texts write only their own bytes.
 */
#include "settings/parameter_record.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/text_trim.h"

namespace colsift {

using record_layout::RowInteger;

namespace {

// Writes `text` at `offset`, cut to `size` bytes; the rest of the slot keeps its spaces.
void PutText(ParameterRecord& record, size_t offset, size_t size, std::string_view text) {
  // A 45-byte file name keeps its first 40 bytes; without the cut it would run into the next
  // block.
  const size_t n = std::min(size, text.size());
  std::copy_n(text.data(), n, record.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A view into the record, not a copy, so it must not outlive the record; DecodeRecord copies what
// it keeps into strings.
std::string_view Slot(RecordView record, size_t offset, size_t size) {
  return std::string_view(record.data() + offset, size);
}

}  // namespace

// Going through unsigned char stops a byte of 0x80 or more from spreading its sign into the other
// half. Bytes 2C 01 give 0x012C = 300, and FE FF give -2.
int16_t ReadInt16(const char* bytes) {
  const auto low = static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]));
  const auto high = static_cast<uint16_t>(static_cast<unsigned char>(bytes[1]));
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

// The inverse of ReadInt16 whatever the machine's byte order: -2 becomes 0xFFFE and is stored as
// FE FF.
void WriteInt16(char* bytes, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  bytes[0] = static_cast<char>(static_cast<unsigned char>(bits & 0xFFu));
  bytes[1] = static_cast<char>(static_cast<unsigned char>(bits >> 8));
}

void DecodeRecord(RecordView record, ConversionSettings& settings) {
  for (int t = 0; t < 2; ++t) {
    const auto width = static_cast<size_t>(kTextWidth[static_cast<size_t>(t)]);
    // Covers all 20 slots, not only the rows in use, so the others survive a load and save. The
    // length of row 3 in table 1, for example, lies at 120 + 2 * 6 + 2 = 134.
    for (int r = 1; r <= kTableSlots; ++r) {
      TableRow& row = settings.tables[static_cast<size_t>(t)].Row(r);
      row.text = std::string(Slot(record, record_layout::TextOffset(t, r), width));
      row.start = ReadInt16(&record[record_layout::IntegerOffset(t, r, RowInteger::kStart)]);
      row.length = ReadInt16(&record[record_layout::IntegerOffset(t, r, RowInteger::kLength)]);
      row.type = ReadInt16(&record[record_layout::IntegerOffset(t, r, RowInteger::kType)]);
      // Clears formats left from an earlier load; LoadParameterFile decodes the second record
      // after this call, and the reverse order would lose them.
      row.format = RowFormat{};  // kept in the second record
    }
  }
  for (int k = 1; k <= kPhraseCount; ++k) {
    std::string phrase =
        std::string(TrimSpaces(Slot(record, record_layout::PhraseOffset(k), kPhraseWidth)));
    // "  TOTAL" becomes "TOTAL" and 27 spaces; a blank phrase becomes 32 spaces.
    phrase.resize(kPhraseWidth, ' ');
    settings.exclusions.Phrase(k) = std::move(phrase);
  }
  const RecordBlock input = record_layout::kInputName;
  const RecordBlock output = record_layout::kOutputName;
  settings.input_file_name = TrimTrailingSpaces(Slot(record, input.offset, input.size));
  settings.output_file_name = TrimTrailingSpaces(Slot(record, output.offset, output.size));
  for (int i = 0; i < kOptionCount; ++i) {
    OptionFlag(settings.options, i) =
        record[kOptionList.at(static_cast<size_t>(i)).record_byte] == record_layout::kOptionOn;
  }
  settings.options.code_page = CodePageFromRecordByte(record[record_layout::kCodePage.offset]);
  settings.damaged_format.reset();
}

// Has to come before the Encode functions, as it overwrites the whole record.
void FillRecordWithSpaces(ParameterRecord& record) { record.fill(' '); }

// Writes every integer, also for unused rows: two bytes left as spaces would read back as 0x2020 =
// 8224.
void EncodeIntegers(const ConversionSettings& settings, ParameterRecord& record) {
  for (int t = 0; t < 2; ++t) {
    for (int r = 1; r <= kTableSlots; ++r) {
      const TableRow& row = settings.tables[static_cast<size_t>(t)].Row(r);
      WriteInt16(&record[record_layout::IntegerOffset(t, r, RowInteger::kStart)], row.start);
      WriteInt16(&record[record_layout::IntegerOffset(t, r, RowInteger::kLength)], row.length);
      WriteInt16(&record[record_layout::IntegerOffset(t, r, RowInteger::kType)], row.type);
    }
  }
}

// The cut to the slot size matters most for the last slot, at 1482 to 1503, which the input file
// name follows directly.
void EncodeTexts(const ConversionSettings& settings, ParameterRecord& record) {
  for (int t = 0; t < 2; ++t) {
    for (int r = 1; r <= kTableSlots; ++r) {
      PutText(record, record_layout::TextOffset(t, r), record_layout::kTextSlotSize,
              settings.tables[static_cast<size_t>(t)].Row(r).text);
    }
  }
}

void EncodePhrases(const ConversionSettings& settings, ParameterRecord& record) {
  for (int k = 1; k <= kPhraseCount; ++k) {
    PutText(record, record_layout::PhraseOffset(k), kPhraseWidth, settings.exclusions.Phrase(k));
  }
}

void EncodeNames(const ConversionSettings& settings, ParameterRecord& record) {
  PutText(record, record_layout::kInputName.offset, record_layout::kInputName.size,
          settings.input_file_name);
  PutText(record, record_layout::kOutputName.offset, record_layout::kOutputName.size,
          settings.output_file_name);
}

// An option that is off gets its space written, so this also clears a "Y" already in the record.
// Positions come from record_byte, not from the index, because the code page byte at 1590 splits
// the options into two blocks.
void EncodeOptions(const ConversionSettings& settings, ParameterRecord& record) {
  for (int i = 0; i < kOptionCount; ++i) {
    record[kOptionList.at(static_cast<size_t>(i)).record_byte] =
        OptionFlag(settings.options, i) ? record_layout::kOptionOn : ' ';
  }
  record[record_layout::kCodePage.offset] = CodePageRecordByte(settings.options.code_page);
}

// SaveParameterFile makes the same calls itself, each group under its own step, so a new block
// must be added in both places. Row formats are not part of this record.
ParameterRecord EncodeRecord(const ConversionSettings& settings) {
  ParameterRecord record;
  FillRecordWithSpaces(record);
  EncodeIntegers(settings, record);
  EncodeTexts(settings, record);
  EncodePhrases(settings, record);
  EncodeNames(settings, record);
  EncodeOptions(settings, record);
  return record;
}

}  // namespace colsift
