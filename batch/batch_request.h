#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace colsift::batch {

// What a run of many inputs is asked to do, as the command line gives it.
struct BatchRequest {
  std::vector<std::string> inputs;          // in the order given
  std::optional<std::string> inputs_from;   // a list of names, one a line; "-": standard input
  std::optional<std::string> output;        // a name, a template with {name}..., or "-"
  std::optional<std::string> output_dir;    // each output in this directory
  std::optional<std::string> summary;       // JSON Lines here; "-": standard output
  size_t jobs = 0;       // files converted at once; 0: the cores
  size_t threads = 0;    // threads of one file; 0: the cores shared among the jobs
  bool keep_going = false;
  bool source_columns = false;
  bool check = false;    // report what each conversion would do, write nothing
  bool show_progress = true;  // on standard error when it is a terminal
};

}  // namespace colsift::batch
