#include "settings/parameter_file.h"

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
  record = file.ReadRecord();
  DecodeRecord(record, settings);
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
  file.WriteRecord(record);
  file.Close();
}

}  // namespace colsift
