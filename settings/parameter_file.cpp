#include "settings/parameter_file.h"

#include <algorithm>

#include "settings/format_record.h"

#include "platform/files.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "text/text_trim.h"

namespace colsift {

std::string ParameterFilePath(const ConversionSettings& settings) {
  return platform::ResolveNameIgnoringCase(
      std::string(TrimTrailingSpaces(settings.parameter_file_name)));
}

ParameterRecord SetUpRecordLayout() {
  StepScope scope(step::kRecordLayout);
  ParameterRecord record;
  record.fill('\0');
  return record;
}

void LoadParameterFile(ConversionSettings& settings) {
  platform::RecordFile file;
  ParameterRecord record;
  {
    StepScope scope(step::kLoadOpen);
    const std::string path = ParameterFilePath(settings);
    platform::ProbeReadable(path);
    file = platform::RecordFile::OpenForLoading(path);
    record = SetUpRecordLayout();
  }
  StepScope scope(step::kLoadRead);
  // Both records in one read; what a short file lacks of record 1 reads as zero bytes, of
  // record 2 as blanks (no format).
  const std::string bytes = file.ReadPrefix(2 * kRecordSize);
  const auto first = std::min(bytes.size(), kRecordSize);
  std::copy_n(bytes.begin(), first, record.begin());
  DecodeRecord(record, settings);
  ParameterRecord formats;
  FillRecordWithSpaces(formats);
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), formats.begin());
  DecodeFormatRecord(formats, settings);
  file.Close();
}

void SaveParameterFile(const ConversionSettings& settings) {
  platform::RecordFile file;
  ParameterRecord record;
  {
    StepScope scope(step::kSaveOpen);
    file = platform::RecordFile::OpenForSaving(ParameterFilePath(settings));
    record = SetUpRecordLayout();
    FillRecordWithSpaces(record);
  }
  {
    StepScope scope(step::kSaveIntegers);
    EncodeIntegers(settings, record);
  }
  {
    StepScope scope(step::kSaveTexts);
    EncodeTexts(settings, record);
  }
  {
    StepScope scope(step::kSavePhrases);
    EncodePhrases(settings, record);
  }
  {
    StepScope scope(step::kSaveNames);
    EncodeNames(settings, record);
    EncodeOptions(settings, record);
  }
  StepScope scope(step::kSaveWrite);
  const ParameterRecord formats = EncodeFormatRecord(settings);
  // Record 2 is written only for a description with formats, or blank over one of ours whose
  // formats have all been cleared, so that they never come back; any other bytes after
  // record 1 stay as they were, and a file without formats saves back byte for byte.
  const bool store = HasFormatMark(formats) ||
                     file.ReadSavedBytes(kRecordSize, format_layout::kMark.size()) ==
                         format_layout::kMark;
  file.WriteRecord(record);
  if (store) file.WriteRecord(formats, 1);
  file.Close();
}

}  // namespace colsift
