#include "app/database_run.h"

#include <cstdio>

#include <unistd.h>

#include "app/conversion_progress.h"
#include "app/quit_program.h"
#include "convert/conversion_failure.h"
#include "convert/conversion_plan.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "database/database_output.h"
#include "database/sql_names.h"
#include "database/table_schema.h"
#include "engine/report_conversion.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "screen/boxes.h"
#include "screen/consoles.h"
#include "settings/column_names.h"
#include "settings/parameter_file.h"

namespace colsift {
namespace {

using database::DatabaseOutput;
using database::TableRows;

std::string TableName(const RunContext& context) {
  return context.database.table.value_or(
      database::DefaultTableName(context.settings.parameter_file_name));
}

// What the run is asked to write; from here on messages name the database without its
// password.
database::TableRequest TableRequestOf(RunContext& context) {
  database::TableRequest request;
  request.target = *database::ParseDatabaseTarget(*context.output_override);
  request.table = TableName(context);
  request.replace_table = context.database.replace_table;
  request.single_transaction = context.database.single_transaction;
  context.output_override = request.target.shown;
  return request;
}

// A SQLite file must be neither an input nor the parameter file: SQLite would take an empty
// file for an empty database and write over it.
void RefuseDatabaseOverFile(const database::TableRequest& request, const std::string& name) {
  if (request.target.dialect == database::Dialect::kSqlite && name != "-" &&
      platform::NamesSameFile(request.target.location, name)) {
    throw RunError(err::kFileAlreadyOpen, "the database is " + name);
  }
}

class TableInputRows : public batch::InputRows {
 public:
  explicit TableInputRows(std::unique_ptr<TableRows> rows) : rows_(std::move(rows)) {}
  void Write(const char* data, size_t size) override { rows_->Write(data, size); }
  void Flush() override { rows_->Flush(); }
  void Commit() override { rows_->Commit(); }
  void Abandon(bool /*output_failed*/) noexcept override { rows_->Abandon(); }

 private:
  std::unique_ptr<TableRows> rows_;
};

// Every input's rows into one table, one input after another in input order.
class TableSink : public batch::OutputSink {
 public:
  // `files`: the parameter file and the inputs the command line names, none of which the
  // database may be.
  TableSink(database::TableRequest request, std::vector<std::string> files)
      : request_(request), files_(std::move(files)), output_(std::move(request)) {}
  bool InInputOrder() const override { return true; }
  batch::HeaderLines Header() const override { return batch::HeaderLines::kNone; }
  void Start(const std::vector<OutputColumn>& columns,
             const ConversionSettings& settings) override {
    // Before any input, so that no input's rows go into the file another input is.
    for (const std::string& file : files_) RefuseDatabaseOverFile(request_, file);
    output_.Start(columns, database::SettingsForTable(settings));
  }
  std::unique_ptr<batch::InputRows> Open(const batch::InputEntry& input) override {
    RefuseDatabaseOverFile(request_, input.name);
    return std::make_unique<TableInputRows>(output_.Open(input.name));
  }
  void Finish(bool stopped) override { output_.Finish(stopped); }
  std::string OutputName(const batch::InputEntry& /*input*/) const override {
    return output_.ShownName();
  }

 private:
  database::TableRequest request_;
  std::vector<std::string> files_;
  DatabaseOutput output_;
};

platform::InputFile OpenInput(RunContext& context) {
  StepScope scope(step::kOpenInput);
  if (context.input_override == "-") return platform::InputFile::StandardInput();
  return platform::InputFile::Open(
      context.input_override.value_or(FileNameToOpen(context.settings.input_file_name)));
}

}  // namespace

void PrintTableSchema(RunContext& context) {
  const database::Dialect dialect = context.database.schema == "postgresql"
                                        ? database::Dialect::kPostgresql
                                        : database::Dialect::kSqlite;
  const bool source_columns = context.many && context.many->source_columns;
  const std::vector<database::TableColumn> columns =
      database::TableColumns(OutputColumns(TextsInUtf8(context.settings), source_columns));
  if (columns.empty()) {
    throw RunError(err::kIllegalFunctionCall, "the description has no field to store");
  }
  const std::string text = database::CreateTableStatement(dialect, TableName(context), columns);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw RunError(err::kDeviceIoError, "standard output");
  }
  QuitProgram(context.console, kExitSuccess);
}

void ConvertIntoTable(RunContext& context) {
  Console& console = context.console;
  const std::string input_name = context.input_override.value_or(
      FileNameToOpen(context.settings.input_file_name));
  const database::TableRequest request = TableRequestOf(context);
  DatabaseOutput output(request);
  const ConversionSettings settings = database::SettingsForTable(context.settings);
  context.input = OpenInput(context);
  std::unique_ptr<TableRows> rows;
  {
    StepScope scope(step::kOpenOutput);
    RefuseDatabaseOverFile(request, input_name);
    RefuseDatabaseOverFile(request, ParameterFilePath(context.settings));
    output.Start(OutputColumns(TextsInUtf8(settings), false), settings);
    rows = output.Open(input_name);
  }
  {
    StepScope scope(step::kConversion);
    if (!context.Headless()) ShowStatus(console, "   { Processing Input File: }");
    ConversionProgress progress(
        console, ChooseProgressDisplay(context.Headless(), ::isatty(STDERR_FILENO) != 0),
        context.input.SizeHint());
    const ProgressFn report = [&progress](uint64_t bytes_read) {
      CheckForSignal();
      progress.Update(bytes_read);
    };
    try {
      ConvertStream(settings, context.input, *rows, report, context.threads);
      // The commit is to a table what the rename is to a file: a signal before it leaves the
      // table as it was (128 + n), one after it finds the rows stored and the run done.
      const platform::RunOutputCommit commit;
      platform::RenameIntoPlace([&] {
        rows->Commit();
        output.Finish(false);
        return 0;
      });
    } catch (const SignalExit&) {
      rows->Abandon();
      throw;
    } catch (...) {
      // Whatever failed, the transaction takes the rows back: the table is as it was.
      rows->Abandon();
      throw ConversionFailure(std::current_exception());
    }
    progress.Finish();
  }
  StepScope scope(step::kAfterConversion);
  context.input.Close();
  if (!context.Headless()) ShowStatus(console, "   {   F i n i s h e d    }");
  QuitProgram(console, kExitSuccess);
}

std::unique_ptr<batch::OutputSink> TableOutputSink(RunContext& context) {
  std::vector<std::string> files = {ParameterFilePath(context.settings)};
  if (context.many) files.insert(files.end(), context.many->inputs.begin(), context.many->inputs.end());
  auto sink = std::make_unique<TableSink>(TableRequestOf(context), std::move(files));
  if (context.many) context.many->output = context.output_override;
  return sink;
}

}  // namespace colsift
