// Writes a generated ledger report for whole-program benchmarks.
//   generate_report [--seed=N] [--megabytes=M | --bytes=N] [--lf] [--one-line]
//                   [--parameters=FILE [--idle-group]] [OUTPUT]
// Without OUTPUT the report goes to standard output. --one-line writes a single line of the
// given size with no line end. --parameters also saves the ledger's description as a parameter
// file, with OUTPUT as its input file name; --idle-group adds a group row whose trigger never
// occurs, so that no stretch of the report sets every group column.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/report_generator.h"
#include "platform/run_error.h"
#include "settings/parameter_file.h"

namespace {

bool TakeValue(std::string_view arg, std::string_view name, std::string& value) {
  if (arg.substr(0, name.size()) != name) return false;
  value = std::string(arg.substr(name.size()));
  return true;
}

int Usage() {
  std::fputs(
      "usage: generate_report [--seed=N] [--megabytes=M | --bytes=N] [--lf] [--one-line]\n"
      "                       [--parameters=FILE [--idle-group]] [OUTPUT]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  colsift::bench::ReportShape shape;
  bool one_line = false;
  bool idle_group = false;
  std::string output;
  std::string parameters;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (TakeValue(arg, "--seed=", value)) {
      shape.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (TakeValue(arg, "--megabytes=", value)) {
      shape.size = std::strtoull(value.c_str(), nullptr, 10) << 20;
    } else if (TakeValue(arg, "--bytes=", value)) {
      shape.size = std::strtoull(value.c_str(), nullptr, 10);
    } else if (TakeValue(arg, "--parameters=", value)) {
      parameters = value;
    } else if (arg == "--lf") {
      shape.crlf = false;
    } else if (arg == "--idle-group") {
      idle_group = true;
    } else if (arg == "--one-line") {
      one_line = true;
    } else if (arg.substr(0, 2) == "--" || !output.empty()) {
      return Usage();
    } else {
      output = std::string(arg);
    }
  }

  std::FILE* out = output.empty() ? stdout : std::fopen(output.c_str(), "wb");
  if (out == nullptr) {
    std::perror(output.c_str());
    return 1;
  }
  bool failed = false;
  const colsift::bench::ReportWriter write = [&](std::string_view bytes) {
    if (!failed && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) failed = true;
  };
  if (one_line) {
    colsift::bench::GenerateOneLine(shape.size, write);
  } else {
    colsift::bench::GenerateReport(shape, write);
  }
  if (std::fflush(out) != 0 || failed || (out != stdout && std::fclose(out) != 0)) {
    std::perror(output.empty() ? "standard output" : output.c_str());
    return 1;
  }

  if (!parameters.empty()) {
    colsift::ConversionSettings settings = colsift::bench::LedgerSettings();
    if (idle_group) settings.GroupIdTable().Row(2) = {"NO SUCH TEXT", 1, 8, colsift::kTypeCharacter};
    settings.parameter_file_name = parameters;
    settings.input_file_name = output;
    try {
      colsift::SaveParameterFile(settings);
    } catch (const colsift::RunError& e) {
      std::fprintf(stderr, "generate_report: cannot save %s: error %d %s\n", parameters.c_str(),
                   e.ErrorNumber(), e.Detail().c_str());
      return 1;
    }
  }
  return 0;
}
