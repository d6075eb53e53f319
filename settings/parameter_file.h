#pragma once

#include <string>

#include "settings/conversion_settings.h"
#include "settings/parameter_record.h"

namespace colsift {

// The file that `settings` name as their parameter file: the parameter file name without
// trailing blanks, matched ignoring letter case when no file has that exact name (a name from
// the command line arrives upper-cased).
std::string ParameterFilePath(const ConversionSettings& settings);

// Sets up the 1600-byte record buffer laid over the parameter file; shared by loading and
// saving. Runs under step 900.
ParameterRecord SetUpRecordLayout();

// Reads record 1 of the parameter file into `settings`, replacing every member but the
// parameter file name, and the rows' formats from record 2 when it has the mark
// (DecodeFormatRecord, which notes a damaged one). A file shorter than record 1 loads with
// zero bytes for the missing part, a short record 2 with blanks; bytes after record 2 are not
// read. Throws RunError under step 25 when the file can't be opened, under step 30 when
// reading or closing fails.
void LoadParameterFile(ConversionSettings& settings);

// Writes `settings` as record 1 of the parameter file, creating it when missing, and as record
// 2 when some row has a format (or blank, over a record 2 of ours whose formats have all been
// cleared); every other byte of an existing file stays as it was. Throws RunError under the
// step in force (200 to 630; record 2 under 630).
void SaveParameterFile(const ConversionSettings& settings);

}  // namespace colsift
