#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "settings/column_names.h"
#include "settings/conversion_settings.h"

namespace colsift::batch {

// One input of a run of many, as the run knows it.
struct InputEntry {
  size_t index = 0;    // its place in the run, from 0, in the order given
  std::string name;    // as given on the command line or in the list
  std::string output;  // the file name its rows map to, for sinks that write one file an input
};

// Where the rows of one input go. Write and Flush (ByteSink) take the input's delimited lines
// in order, each ending in CR LF, the header line first when the sink asked for one; a call
// need not end at a line end. Write and Flush throw RunError.
class InputRows : public ByteSink {
 public:
  // The input was converted whole: its rows stay. Throws RunError; the input then failed.
  virtual void Commit() = 0;
  // The input failed after Open. `output_failed`: a write of this sink failed (a full disk),
  // after which a file keeps the whole lines written before; otherwise the rows are taken back
  // where the sink can (a file keeps what it had, a transaction rolls back). Never throws.
  virtual void Abandon(bool output_failed) noexcept = 0;
};

// Which inputs' rows start with the header line (when the header option is on).
enum class HeaderLines { kEveryInput, kFirstInputOnly, kNone };

// The destination of a whole run, chosen once for it: one CSV file an input, standard output,
// or a database table.
class OutputSink {
 public:
  virtual ~OutputSink() = default;

  // True when all inputs' rows go to one place in input order (a stream, a table). The run
  // then hands the sink one input at a time, in input order whatever the number of jobs:
  // Open, the writes and Commit or Abandon of an input come after those of every input before
  // it, never on two threads at once. False: Open and the rows of different inputs may come
  // from several threads at once, each InputRows used by one thread.
  virtual bool InInputOrder() const = 0;
  virtual HeaderLines Header() const = 0;
  // True when the sink writes each input to the file InputEntry::output names: the run then
  // refuses two inputs with one output before anything runs, and fails an input whose output
  // is an input or the parameter file (55).
  virtual bool NamesFiles() const { return false; }

  // Before any input: the columns every row holds, in order, and the description. Throws
  // RunError, which fails the whole run before anything is converted.
  virtual void Start(const std::vector<OutputColumn>& /*columns*/,
                     const ConversionSettings& /*settings*/) {}
  // Where the rows of `input` go. Throws RunError: the input's own failure (step 37).
  virtual std::unique_ptr<InputRows> Open(const InputEntry& input) = 0;
  // After the last input, whether or not every one converted (`stopped`: a failure or a signal
  // ended the run early). Throws RunError, which fails the run.
  virtual void Finish(bool /*stopped*/) {}
  // How the summary names the output of `input` (never a password).
  virtual std::string OutputName(const InputEntry& input) const = 0;
};

}  // namespace colsift::batch
