#pragma once

#include <memory>

#include "app/run_context.h"
#include "batch/output_sink.h"

namespace colsift {

// --schema: prints the CREATE TABLE of the loaded description on standard output, in the
// dialect asked for, and ends the program.
[[noreturn]] void PrintTableSchema(RunContext& context);

// The unattended run of one input into the table --output names (a database): rows are stored
// as they are converted, in one transaction, and a failure leaves the table as it was.
[[noreturn]] void ConvertIntoTable(RunContext& context);

// The output of a run of many inputs into the table --output names; the settings of that run
// are SettingsForTable's.
std::unique_ptr<batch::OutputSink> TableOutputSink(RunContext& context);

}  // namespace colsift
