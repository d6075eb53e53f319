/*
 * Writes parameter files into a temporary directory, loads or saves them through LoadParameterFile
 * and SaveParameterFile, and compares the outcome with settings or raw bytes built in the test.
 * EncodeRecord supplies the expected bytes, so a save is checked apart from a load. The failure
 * tests go through ExpectFailure, which looks at the step number left in force by the throw: 25 or
 * 30 for a load, 200 or 630 for a save. Injected faults and the step number live outside the
 * fixture, so SetUp resets both.
 */
#include "settings/parameter_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "settings_builders.h"
#include "tests/support/expect_run_error.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

using testing::ExpectFailure;

using platform::FileOperation;
using testing::ReadFileBytes;
using testing::Row;
using testing::WriteFileBytes;

class ParameterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearInjectedFaults();
    SetStep(0);
  }
  // Clearing again here keeps a fault that a test injected but did not use up from reaching code
  // that runs after this fixture.
  void TearDown() override { platform::ClearInjectedFaults(); }

  // A load takes its file name from the settings it fills, so a test starts from default settings
  // that hold just a name.
  ConversionSettings Named(const std::string& name) const {
    ConversionSettings settings;
    settings.parameter_file_name = dir_.Path(name);
    return settings;
  }
  std::string RecordBytesOf(const ConversionSettings& settings) const {
    const ParameterRecord record = EncodeRecord(settings);
    return std::string(record.begin(), record.end());
  }

  testing::TempDirectory dir_;
};


TEST_F(ParameterFileTest, ShippedExampleLoadsAsTheWorkedExample) {
  ConversionSettings settings;
  settings.parameter_file_name = std::string(COLSIFT_SOURCE_DIR) + "/examples/DIRLIST.PAR";
  SetStep(0);
  LoadParameterFile(settings);
  ConversionSettings expected = testing::DirectoryListingSettings();
  // The name is part of the comparison and a load keeps it as given, here a full path, while the
  // builder holds the bare DIRLIST.PAR.
  expected.parameter_file_name = settings.parameter_file_name;
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(CurrentStep(), 0);
}

TEST_F(ParameterFileTest, SavedSettingsLoadBackAndTheStepIsTheCallers) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  settings.parameter_file_name = dir_.Path("new.par");
  // Start -7, length 0 and type 9 must come back unchanged: neither saving nor loading corrects
  // the numbers of a row.
  settings.GroupIdTable().Row(17) = Row(std::string(22, 'H'), -7, 0, 9);
  // 60 is none of the steps that loading and saving set for themselves, so finding it afterwards
  // shows that they put the caller's step back.
  SetStep(60);
  SaveParameterFile(settings);
  EXPECT_EQ(CurrentStep(), 60);
  EXPECT_EQ(ReadFileBytes(settings.parameter_file_name), RecordBytesOf(settings));

  ConversionSettings loaded = Named("new.par");
  LoadParameterFile(loaded);
  EXPECT_EQ(loaded, settings);
  EXPECT_EQ(CurrentStep(), 60);
}

TEST_F(ParameterFileTest, ShortAndEmptyFilesLoadWithZeroBytesForTheMissingPart) {
  WriteFileBytes(dir_.Path("empty.par"), "");
  ConversionSettings empty = Named("empty.par");
  LoadParameterFile(empty);
  EXPECT_EQ(empty.exclusions.Phrase(1), std::string(32, '\0'));
  EXPECT_EQ(empty.GroupIdTable().Row(1), Row(std::string(22, '\0'), 0, 0, 0));
  EXPECT_EQ(empty.FieldTable().Row(20), Row(std::string(12, '\0'), 0, 0, 0));
  // Missing text comes back at its full width in zero bytes, neither as an empty string nor filled
  // with spaces.
  EXPECT_EQ(empty.input_file_name, std::string(40, '\0'));

  // Three bytes: Start of group row 1 is whole, its Length has only its low byte.
  WriteFileBytes(dir_.Path("short.par"), "\x05\x01\x02");
  ConversionSettings short_file = Named("short.par");
  LoadParameterFile(short_file);
  // Numbers are stored low byte first: 05 01 gives 0x0105, which is 261, and 02 with a zero for
  // its missing high byte gives 2.
  EXPECT_EQ(short_file.GroupIdTable().Row(1), Row(std::string(22, '\0'), 0x0105, 2, 0));
  EXPECT_EQ(short_file.output_file_name, std::string(40, '\0'));
}

TEST_F(ParameterFileTest, BytesAfterTheRecordAreNotRead) {
  const ConversionSettings settings = testing::DirectoryListingSettings();
  WriteFileBytes(dir_.Path("long.par"), RecordBytesOf(settings) + std::string(500, '\xFF'));
  ConversionSettings loaded = Named("long.par");
  LoadParameterFile(loaded);
  loaded.parameter_file_name = settings.parameter_file_name;
  EXPECT_EQ(loaded, settings);
}

TEST_F(ParameterFileTest, SavingOverALongerFileChangesOnlyTheRecord) {
  const std::string tail(700, 'x');
  // The first 1600 bytes stand where the record goes. The tail survives only if the save writes in
  // place and does not cut the file to the record's length.
  WriteFileBytes(dir_.Path("long.par"), std::string(1600, 'o') + tail);
  ConversionSettings settings = testing::DirectoryListingSettings();
  settings.parameter_file_name = dir_.Path("long.par");
  SaveParameterFile(settings);
  EXPECT_EQ(ReadFileBytes(dir_.Path("long.par")), RecordBytesOf(settings) + tail);
}

TEST_F(ParameterFileTest, UpperCasedNameWithTrailingBlanksFindsTheFile) {
  const ConversionSettings settings = testing::DirectoryListingSettings();
  WriteFileBytes(dir_.Path("dirlist.par"), RecordBytesOf(settings));
  ConversionSettings loaded = Named("DIRLIST.PAR   ");
  LoadParameterFile(loaded);
  EXPECT_EQ(loaded.parameter_file_name, dir_.Path("DIRLIST.PAR   "));  // kept as given
  EXPECT_EQ(loaded.FieldTable(), settings.FieldTable());

  // Saving goes to the same file rather than creating an upper-case twin.
  loaded.input_file_name = "OTHER.TXT";
  SaveParameterFile(loaded);
  // The input file name starts at byte 1504 of the record, and 9 is the length of OTHER.TXT.
  EXPECT_EQ(ReadFileBytes(dir_.Path("dirlist.par")).substr(1504, 9), "OTHER.TXT");
  // This tells the two names apart only on a file system that heeds case; on another, both would
  // name the one file.
  EXPECT_TRUE(ReadFileBytes(dir_.Path("DIRLIST.PAR")).empty());
}

TEST_F(ParameterFileTest, LoadFailuresCarryTheirStep) {
  ExpectFailure([&] {
    ConversionSettings s = Named("missing.par");
    LoadParameterFile(s);
  }, err::kFileNotFound, 25);
  ExpectFailure([&] {
    ConversionSettings s;
    s.parameter_file_name = dir_.Path("");
    LoadParameterFile(s);
  }, err::kPathFileAccessError, 25);
}

TEST_F(ParameterFileTest, InjectedLoadFaultsCarryTheirStep) {
  WriteFileBytes(dir_.Path("p.par"), std::string(1600, ' '));
  struct Case {
    FileOperation operation;
    // How many calls of the operation pass before the fault strikes. A load opens and closes the
    // file twice, so 1 skips the existence test and hits the access to the record.
    int successes_first;
    int error_number;
    int step;
  };
  // The step moves from 25 to 30 between the second open and the read, so a fault in the second
  // close already belongs to step 30.
  const Case cases[] = {
      {FileOperation::kOpen, 0, err::kPermissionDenied, 25},  // existence test
      {FileOperation::kOpen, 1, err::kTooManyFiles, 25},      // record access
      {FileOperation::kClose, 0, err::kDeviceIoError, 25},    // existence test
      {FileOperation::kRead, 0, err::kDeviceIoError, 30},
      {FileOperation::kClose, 1, err::kDiskMediaError, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_number);
    platform::ClearInjectedFaults();
    platform::InjectFault(c.operation, c.error_number, c.successes_first);
    ConversionSettings s = Named("p.par");
    ExpectFailure([&] { LoadParameterFile(s); }, c.error_number, c.step);
  }
}

TEST_F(ParameterFileTest, InjectedSaveFaultsCarryTheirStepAndNeverPassSilently) {
  struct Case {
    FileOperation operation;
    int error_number;
    int step;
  };
  // A full disk may be reported as late as the close, so a failed close has to surface as an error
  // of the write step, 630.
  const Case cases[] = {
      {FileOperation::kOpen, err::kPermissionDenied, 200},
      {FileOperation::kWrite, err::kDiskFull, 630},
      {FileOperation::kWrite, err::kDeviceIoError, 630},
      {FileOperation::kClose, err::kDiskFull, 630},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_number);
    platform::ClearInjectedFaults();
    platform::InjectFault(c.operation, c.error_number);
    const ConversionSettings s = Named("saved.par");
    ExpectFailure([&] { SaveParameterFile(s); }, c.error_number, c.step);
  }
}

TEST_F(ParameterFileTest, SaveIntoAMissingDirectoryFailsWhileOpening) {
  ExpectFailure([&] { SaveParameterFile(Named("no/such/dir/p.par")); }, err::kPathNotFound,
                200);
}

}  // namespace
}  // namespace colsift
