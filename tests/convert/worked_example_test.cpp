// The directory listing that the program's sample screen shows, converted with the description
// shipped beside it.
#include <gtest/gtest.h>

#include <string>

#include "engine/report_conversion.h"
#include "platform/files.h"
#include "settings/parameter_file.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

// Each row starts with the value of the group line above it. Character values stand in quotes, the
// size is bare, and every row ends in CR LF, the last one too.
const std::string kExpected =
    "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"1-19-90\",\"LOADFONT\",\"EXE\",36233\r\n"
    "\"DIRECTORY OF  D:\\FP\",\"4-25-90\",\"FPHRNEW\",\"3\",22925\r\n";

std::string ExamplePath(const char* name) {
  return std::string(COLSIFT_SOURCE_DIR) + "/examples/" + name;
}

// Both tests come through here, so they differ only in where the settings come from. Of the 11
// lines read, eight give no row. A wrong count doesn't stop the run, so the bytes are still
// returned and compared.
std::string ConvertExampleListing(const ConversionSettings& settings) {
  platform::InputFile input = platform::InputFile::Open(ExamplePath("DIRLIST.TXT"));
  MemorySink sink;
  const ConversionCounts counts = ConvertStream(settings, input, sink);
  EXPECT_EQ(counts.lines_read, 11u);
  EXPECT_EQ(counts.lines_written, 3u);
  return sink.bytes();
}

TEST(WorkedExample, DirectoryListingConvertsWithSettingsBuiltInCode) {
  // The order of the Field calls sets the order of the values: DATE is cut at column 25 yet comes
  // before NAME at column 2. The group's 19 characters just hold "DIRECTORY OF  D:\FP".
  const Settings settings = Settings()
                                .Exclude("Volume")
                                .Exclude("<DIR>")
                                .Exclude("bytes free")
                                .Group("Directory of", 3, 19, C)
                                .Field(25, 8, C, "DATE")
                                .Field(2, 8, C, "NAME")
                                .Field(11, 3, C, "EXTENSION")
                                .Field(15, 8, N, "SIZE");
  EXPECT_EQ(ConvertExampleListing(settings), kExpected);
}

TEST(WorkedExample, DirectoryListingConvertsWithTheShippedParameterFile) {
  ConversionSettings settings;
  // The name must be set before the load, which takes the path from the same settings that it
  // fills.
  settings.parameter_file_name = ExamplePath("DIRLIST.PAR");
  LoadParameterFile(settings);
  EXPECT_EQ(ConvertExampleListing(settings), kExpected);
}

}  // namespace
}  // namespace colsift::testing
