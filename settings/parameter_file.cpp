#include "settings/parameter_file.h"

#include "platform/files.h"
#include "platform/step_number.h"
#include "platform/text_trim.h"

namespace colsift {

std::string ParameterFilePath(const ConversionSettings& settings) {
  return platform::ResolveNameIgnoringCase(
      std::string(TrimTrailingSpaces(settings.parameter_file_name)));
}

ParameterRecord SetUpRecordLayout() {
  StepScope scope(kStepRecordLayout);
  ParameterRecord record;
  record.fill('\0');
  return record;
}

void LoadParameterFile(ConversionSettings& settings) {
  platform::RecordFile file;
  ParameterRecord record;
  {
    StepScope scope(kStepLoadOpen);
    const std::string path = ParameterFilePath(settings);
    platform::ProbeReadable(path);
    file = platform::RecordFile::OpenForLoading(path);
    record = SetUpRecordLayout();
  }
  StepScope scope(kStepLoadRead);
  record = file.ReadRecord();
  DecodeRecord(record, settings);
  file.Close();
}

void SaveParameterFile(const ConversionSettings& settings) {
  platform::RecordFile file;
  ParameterRecord record;
  {
    StepScope scope(kStepSaveOpen);
    file = platform::RecordFile::OpenForSaving(ParameterFilePath(settings));
    record = SetUpRecordLayout();
    FillRecordWithSpaces(record);
  }
  {
    StepScope scope(kStepSaveIntegers);
    EncodeIntegers(settings, record);
  }
  {
    StepScope scope(kStepSaveTexts);
    EncodeTexts(settings, record);
  }
  {
    StepScope scope(kStepSavePhrases);
    EncodePhrases(settings, record);
  }
  {
    StepScope scope(kStepSaveNames);
    EncodeNames(settings, record);
    EncodeOptions(settings, record);
  }
  StepScope scope(kStepSaveWrite);
  file.WriteRecord(record);
  file.Close();
}

}  // namespace colsift
