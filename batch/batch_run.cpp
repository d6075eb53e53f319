/*
 * Converts many inputs in one run. RunBatch settles the names, pairs inputs with outputs and opens
 * the summary, then either checks the inputs one after another or hands them to a Run. There
 * worker threads claim inputs by index and fill the result slot of the same index, while the
 * calling thread draws the progress, writes the failure messages and passes a terminating signal
 * on. An input's failure stays in its result and, unless keep_going is set, keeps further inputs
 * from starting. The results, in input order, then give the summary and the exit status.
 */
#include "batch/batch_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <pthread.h>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "batch/input_conversion.h"
#include "batch/input_list.h"
#include "batch/input_result.h"
#include "batch/ordered_rows.h"
#include "batch/output_names.h"
#include "batch/output_sinks.h"
#include "batch/progress_line.h"
#include "batch/run_summary.h"
#include "convert/conversion_failure.h"
#include "convert/conversion_plan.h"
#include "convert/header_line.h"
#include "convert/line_builder.h"
#include "engine/parallel_converter.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "platform/write_watched_sink.h"
#include "core/step_table.h"
#include "platform/termination_signals.h"
#include "preview/check_text.h"
#include "settings/column_names.h"

namespace colsift::batch {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void WriteUsageError(const std::string& message) {
  std::fprintf(stderr, "colsift: %s\nTry 'colsift --help' for more information.\n",
               message.c_str());
}

// An input's own failure found before it runs (its output is an input: 55).
struct EarlyFailure {
  int error_number = 0;
  std::string detail;
};

// SIGURG wakes a worker that waits in a read or an open (a FIFO, a pipe): its handler does
// nothing, and being installed without SA_RESTART it makes the call end with EINTR, which the
// file layer turns into SignalExit once a terminating signal is recorded.
void WakeWorker(int) {}

// The state the workers share. A worker touches only the result whose index it claimed, so
// results_ needs no lock; messages_ has its own mutex and the flags and counters are atomic. The
// request, settings, sink and describe function are held by reference and must outlive the Run.
class Run {
 public:
  // results_ and turnstile_ take their size from the member entries_, not from the parameter that
  // was moved from, so entries_ must stay declared before them.
  Run(const BatchRequest& request, const ConversionSettings& settings, OutputSink& sink,
      const DescribeFailure& describe, std::vector<InputEntry> entries,
      std::map<size_t, EarlyFailure> early)
      : request_(request), settings_(settings), sink_(sink), describe_(describe),
        entries_(std::move(entries)), early_(std::move(early)), results_(entries_.size()),
        turnstile_(entries_.size()), progress_line_(request.show_progress) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      results_[i].input = entries_[i].name;
      struct stat info {};
      // Standard input and names that stat can't find add nothing to the total: files of 300 and
      // 700 bytes together with "-" give 1000.
      if (entries_[i].name != "-" && ::stat(entries_[i].name.c_str(), &info) == 0) {
        total_bytes_ += static_cast<uint64_t>(info.st_size);
      }
    }
  }

  // Returns the signal that stopped the run, 0 for none.
  int Convert(Clock::time_point start);
  // To be taken only after Convert has returned, when the workers are joined and no longer write
  // here.
  std::vector<InputResult>& Results() { return results_; }
  bool BrokenPipe() const { return broken_pipe_; }

 private:
  void Work();
  void ConvertOne(size_t index);
  void Fail(InputResult& result, int step, const RunError& error);

  const BatchRequest& request_;
  const ConversionSettings& settings_;
  OutputSink& sink_;
  const DescribeFailure& describe_;
  std::vector<InputEntry> entries_;
  std::map<size_t, EarlyFailure> early_;
  std::vector<InputResult> results_;
  Turnstile turnstile_;
  ProgressLine progress_line_;
  std::mutex messages_mutex_;
  std::vector<std::string> messages_;  // failures not yet written, for the drawing thread

  // The header, the plan and the thread count are set by Convert before the first worker starts
  // and only read afterwards, so they need no lock.
  std::string header_;
  SharedPlan plan_;
  size_t threads_per_file_ = 0;
  // The next index to claim. It runs past the end, as each worker stops on an index that is too
  // high: 3 inputs and 2 workers leave it at 5.
  std::atomic<size_t> next_{0};
  // Counts skipped and failed inputs too, so it reaches entries_.size() however the run ends;
  // Convert waits for that.
  std::atomic<size_t> finished_{0};
  // Keeps further inputs from starting but lets the conversions under way finish; stop_signal_ is
  // what interrupts those.
  std::atomic<bool> stop_starting_{false};
  std::atomic<bool> broken_pipe_{false};
  std::atomic<int> stop_signal_{0};
  std::atomic<uint64_t> bytes_done_{0};
  uint64_t total_bytes_ = 0;
  std::mutex done_mutex_;
  std::condition_variable done_changed_;
};

// Queues the message rather than writing it, since only the thread in Convert's loop may write
// between two drawings of the progress line. The result's input and output must be filled in
// before, as the message is made from them.
void Run::Fail(InputResult& result, int step, const RunError& error) {
  result.status = InputResult::Status::kFailed;
  result.step = step;
  result.error_number = error.ErrorNumber();
  result.message = describe_({step, error.ErrorNumber(), error.Detail(), result.input,
                              result.output});
  std::lock_guard lock(messages_mutex_);
  messages_.push_back(result.message);
}

// Runs one input from opening to commit and turns what is thrown on the way into its result. The
// variable step moves along with the work, so a failure is reported with the phase it happened in.
void Run::ConvertOne(size_t index) {
  const InputEntry& entry = entries_[index];
  InputResult& result = results_[index];
  result.output = sink_.OutputName(entry);
  const Clock::time_point start = Clock::now();
  int step = step::kOpenInput;
  std::unique_ptr<InputRows> rows;
  OrderedRows* ordered = nullptr;
  std::optional<WriteWatchedSink> watched;
  try {
    platform::InputFile input =
        entry.name == "-" ? platform::InputFile::StandardInput() : platform::InputFile::Open(entry.name);
    step = step::kOpenOutput;
    // Thrown after the input has opened and before the sink is asked for rows: an unreadable input
    // is reported as such first, and the output that would overwrite a file is not opened.
    if (const auto early = early_.find(index); early != early_.end()) {
      throw RunError(early->second.error_number, early->second.detail);
    }
    if (sink_.InInputOrder()) {
      auto held = std::make_unique<OrderedRows>(sink_, entry, turnstile_);
      // The plain pointer stays usable after the move into rows, whose type no longer offers
      // OpenFailed.
      ordered = held.get();
      rows = std::move(held);
    } else {
      rows = sink_.Open(entry);
    }
    step = step::kConversion;
    // Wrapping the rows lets the handler below tell a failed write from a failed read.
    watched.emplace(*rows);
    InputConversion how;
    how.settings = &settings_;
    how.plan = plan_;
    // For a single header on a stream, the first input given gets it, whichever worker is
    // quickest.
    const bool with_header = sink_.Header() == HeaderLines::kEveryInput ||
                             (sink_.Header() == HeaderLines::kFirstInputOnly && index == 0);
    if (with_header) how.header = header_;
    if (request_.source_columns) {
      // The buffer has two bytes for each byte of the name and three more, 13 for a name of 5, and
      // is then cut back to where WriteFormatted stopped.
      std::string prefix(2 * entry.name.size() + 3, '\0');
      char* end = WriteFormatted(prefix.data(), entry.name, kTypeCharacter, settings_.options);
      prefix.resize(static_cast<size_t>(end - prefix.data()));
      how.source_prefix = prefix + ",";
    }
    how.count = request_.summary.has_value();
    how.threads = threads_per_file_;
    how.stop_signal = &stop_signal_;
    const InputOutcome outcome = ConvertInput(how, input, *watched);
    result.lines_read = outcome.lines_read;
    result.written = outcome.written;
    result.counts = outcome.summary;
    // The status becomes kOk only after both the close and the commit, so an exception from either
    // still counts as a failure of this input.
    step = step::kAfterConversion;
    input.Close();
    rows->Commit();
    result.status = InputResult::Status::kOk;
  } catch (const SignalExit& signal) {
    if (rows) rows->Abandon(false);
    result.signal = signal.SignalNumber();
    result.status = InputResult::Status::kFailed;
    result.step = step;
    // The same number a shell gives for a process ended by a signal: 130 for SIGINT (2). The
    // message is kept in the result only and isn't queued.
    result.error_number = 128 + signal.SignalNumber();
    result.message = "colsift: " + result.input + " stopped by signal " +
                     std::to_string(signal.SignalNumber());
  } catch (...) {
    const RunError failure = ConversionFailure(std::current_exception());
    // Ordered rows can report a failed open when step has already moved on to the conversion, so
    // the step is set back to the one that really failed.
    if (ordered != nullptr && ordered->OpenFailed()) step = step::kOpenOutput;
    const bool output_failed = watched && watched->Failed();
    if (rows) rows->Abandon(output_failed);
    // All parts must hold: a device fault while reading the input is an ordinary failure even when
    // the rows go to standard output.
    if (sink_.OutputName(entry) == "-" && failure.ErrorNumber() == err::kDeviceFault &&
        (output_failed || step == step::kAfterConversion)) {
      // The reader of standard output went away: the run ends quietly, as a filter does.
      broken_pipe_ = true;
      // Set here whatever keep_going says, because no later input could write its rows either.
      stop_starting_ = true;
      result.status = InputResult::Status::kFailed;
      result.error_number = failure.ErrorNumber();
      result.step = step;
    } else {
      Fail(result, step, failure);
    }
  }
  // An input that failed before its rows existed must still give up its turn, or the inputs after
  // it would wait for it.
  if (!rows && sink_.InInputOrder()) turnstile_.Done(index);
  result.seconds = SecondsSince(start);
  if (result.status == InputResult::Status::kFailed && !request_.keep_going) stop_starting_ = true;
}

// Claims one index after another until none is left. After a stop the remaining indexes are still
// claimed, marked as skipped and counted, since Convert's loop ends only when all are accounted
// for.
void Run::Work() {
  for (;;) {
    const size_t index = next_.fetch_add(1);
    if (index >= entries_.size()) return;
    if (stop_starting_ || stop_signal_ != 0) {
      results_[index].status = InputResult::Status::kSkipped;
      results_[index].output = sink_.OutputName(entries_[index]);
      if (sink_.InInputOrder()) turnstile_.Done(index);
    } else {
      ConvertOne(index);
      // Progress in bytes moves by whole files, once an input is over, and a failed input counts
      // like a converted one.
      struct stat info {};
      if (entries_[index].name != "-" && ::stat(entries_[index].name.c_str(), &info) == 0) {
        bytes_done_ += static_cast<uint64_t>(info.st_size);
      }
    }
    {
      // The count changes under the mutex so that it can't slip in between the waiting thread's
      // test and its sleep, where the notification would be lost.
      std::lock_guard lock(done_mutex_);
      ++finished_;
    }
    done_changed_.notify_all();
  }
}

// Starts the workers and then stays in a loop on the calling thread until every input is accounted
// for. Terminating signals, messages and the progress line are handled only here.
int Run::Convert(Clock::time_point start) {
  header_ = HeaderLine(TextsInUtf8(settings_), request_.source_columns);
  // One plan for every input: their texts decoded and their patterns compiled once.
  plan_ = InputPlan(settings_);
  // At least 1, so that neither the number of jobs nor the threads of a file can come out as 0
  // below.
  const size_t cores = std::max<size_t>(1, ConversionThreads(UINT64_MAX));
  size_t jobs = request_.jobs != 0 ? request_.jobs : cores;
  // No more jobs than inputs. With 8 cores and nothing requested, 3 inputs make 3 jobs of 8 / 3 =
  // 2 threads each, and 20 inputs make 8 jobs of 1 thread.
  jobs = std::max<size_t>(1, std::min(jobs, entries_.size()));
  // The threads of one file shrink as more files convert at once, so the total stays at the
  // cores; one job keeps the engine's own choice.
  threads_per_file_ = request_.threads != 0 ? request_.threads
                      : jobs == 1           ? 0
                                            : std::max<size_t>(1, cores / jobs);
  struct sigaction wake {};
  wake.sa_handler = WakeWorker;
  sigemptyset(&wake.sa_mask);
  struct sigaction previous_wake {};
  ::sigaction(SIGURG, &wake, &previous_wake);
  std::vector<std::thread> workers;
  {
    // The workers keep the terminating signals blocked, so they reach this thread.
    const platform::TerminationSignalsHeld held;
    for (size_t i = 0; i < jobs; ++i) {
      try {
        workers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // the ones started do the work
      }
    }
  }
  // When not even one thread could be started, this thread converts everything itself; the loop
  // below then only writes the messages and ends in its first round.
  if (workers.empty()) Work();
  for (;;) {
    std::unique_lock lock(done_mutex_);
    // Wakes at once when the last input is over, otherwise after 100 ms, which sets the pace of
    // the drawing and of the look for signals.
    done_changed_.wait_for(lock, std::chrono::milliseconds(100),
                           [&] { return finished_ == entries_.size(); });
    // Read before the messages are collected: a worker queues its message before it counts its
    // input, so once all are counted the swap below gets the last message too.
    const bool all_done = finished_ == entries_.size();
    lock.unlock();
    // Looked at in the last round as well, so a signal that comes while the last input ends still
    // shows in the return value.
    if (const int signal_number = platform::PendingTerminationSignal(); signal_number != 0) {
      stop_signal_ = signal_number;
      // Again each round: a worker may have been about to wait when the last one came.
      if (!all_done) {
        for (std::thread& worker : workers) ::pthread_kill(worker.native_handle(), SIGURG);
      }
    }
    std::vector<std::string> messages;
    {
      // Swapped out under the lock and written after it, so a slow terminal doesn't hold up a
      // worker in Fail.
      std::lock_guard messages_lock(messages_mutex_);
      messages.swap(messages_);
    }
    for (const std::string& message : messages) progress_line_.WriteLine(message);
    if (all_done) break;
    progress_line_.Show({finished_.load(), entries_.size(), bytes_done_.load(), total_bytes_,
                         SecondsSince(start)});
  }
  for (std::thread& worker : workers) worker.join();
  ::sigaction(SIGURG, &previous_wake, nullptr);
  progress_line_.Erase();
  return stop_signal_;
}

// The check of every input, one after another: JSON with a summary, else the check's text
// under a line naming the input.
std::vector<InputResult> CheckInputs(const BatchRequest& request,
                                     const ConversionSettings& settings,
                                     const std::vector<InputEntry>& entries,
                                     const DescribeFailure& describe) {
  std::vector<InputResult> results(entries.size());
  const SharedPlan plan = MakeSharedPlan(settings);  // one for every input
  for (size_t i = 0; i < entries.size(); ++i) {
    InputResult& result = results[i];
    result.input = entries[i].name;
    const Clock::time_point start = Clock::now();
    int step = step::kOpenInput;
    try {
      if (platform::PendingTerminationSignal() != 0) break;
      platform::InputFile input = platform::InputFile::Open(entries[i].name);
      step = step::kConversion;
      const CheckSummary check = CheckInput(settings, plan, input);
      result.lines_read = check.lines_read;
      result.written = check.written;
      result.counts = check;
      // The counts are stored before this, so the summary has them even for a check that stopped
      // at a line.
      if (check.stopped_at_line != 0) throw RunError(err::kIllegalFunctionCall);
      result.status = InputResult::Status::kOk;
      if (!request.summary) {
        // The heading appears only when there are several inputs to tell apart.
        std::string text = entries.size() > 1 ? "==> " + entries[i].name + " <==\n" : "";
        for (const std::string& line : CheckReportLines(settings, check)) text += line + "\n";
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
          throw RunError(err::kDeviceIoError, "standard output");
        }
      }
    } catch (const RunError& error) {
      result.status = InputResult::Status::kFailed;
      result.step = step;
      result.error_number = error.ErrorNumber();
      result.message = describe({step, error.ErrorNumber(), error.Detail(), result.input, ""});
      // Written directly, as no other thread runs and no progress line is drawn during a check.
      std::fprintf(stderr, "%s\n", result.message.c_str());
    }
    result.seconds = SecondsSince(start);
    if (result.status == InputResult::Status::kFailed && !request.keep_going) break;
  }
  std::fflush(stdout);
  return results;
}

}  // namespace

int RunBatch(const BatchRequest& request, const ConversionSettings& settings,
             const std::string& parameter_file, const DescribeFailure& describe,
             std::unique_ptr<OutputSink> sink) {
  const Clock::time_point start = Clock::now();
  std::vector<std::string> names = request.inputs;
  if (request.inputs_from) {
    std::string error;
    if (!ReadInputList(*request.inputs_from, names, &error)) {
      std::fprintf(stderr, "colsift: %s\n", error.c_str());
      return kBatchSomeFailed;
    }
  }
  if (names.empty()) {
    WriteUsageError("no input to convert");
    return kBatchUsage;
  }
  std::string usage_error;
  if (!sink) sink = ChooseOutputSink(request, &usage_error);
  if (!sink) {
    WriteUsageError(usage_error);
    return kBatchUsage;
  }

  std::vector<InputEntry> entries;
  std::map<size_t, EarlyFailure> early;
  std::map<std::string, size_t> input_keys;
  for (size_t i = 0; i < names.size(); ++i) {
    // emplace keeps the first index when two names have the same key. Standard input has no name
    // to compare and is left out.
    if (names[i] != "-") input_keys.emplace(FileKey(names[i]), i);
  }
  // Outputs are paired and compared only when the sink names files and something will be written;
  // a check needs no output names.
  if (sink->NamesFiles() && !request.check) {
    std::map<std::string, size_t> output_keys;
    const std::string parameter_key = FileKey(parameter_file);
    for (size_t i = 0; i < names.size(); ++i) {
      std::string error;
      const std::string output = OutputNameFor(names[i], i + 1, request.output_dir,
                                               request.output.value_or(""), &error);
      if (!error.empty()) {
        WriteUsageError(error);
        return kBatchUsage;
      }
      if (output.empty()) {
        WriteUsageError("input " + names[i] + " has no output: name one with --output or --output-dir");
        return kBatchUsage;
      }
      const std::string key = FileKey(output);
      // On a key already taken, emplace inserts nothing and returns the earlier entry, whose index
      // names the other input in the message.
      if (const auto [at, fresh] = output_keys.emplace(key, i); !fresh) {
        WriteUsageError("inputs " + names[at->second] + " and " + names[i] +
                        " would both write " + output);
        return kBatchUsage;
      }
      // Compared with every input and not just names[i], since the output of one could replace
      // another that is still to be read. Only this input fails; the others go on as keep_going
      // allows.
      if (input_keys.count(key) != 0) {
        early[i] = {err::kFileAlreadyOpen, "the output " + output + " is an input"};
      } else if (key == parameter_key) {
        early[i] = {err::kFileAlreadyOpen, "the output would overwrite the parameter file"};
      }
      entries.push_back({i, names[i], output});
    }
    if (request.output_dir) {
      // Made with its parents; when that fails each input's output fails to open, with the
      // system's reason.
      std::error_code ignored;
      std::filesystem::create_directories(*request.output_dir, ignored);
    }
  } else {
    for (size_t i = 0; i < names.size(); ++i) entries.push_back({i, names[i], ""});
    if (!request.check && sink->InInputOrder()) {
      // Standard output may be redirected into a file that is also an input, which would then read
      // its own rows. An empty key leaves nothing to compare.
      if (const std::string key = DescriptorKey(STDOUT_FILENO); !key.empty()) {
        if (const auto hit = input_keys.find(key); hit != input_keys.end()) {
          early[hit->second] = {err::kFileAlreadyOpen, "standard output is an input"};
        }
      }
    }
  }
  // Rows and JSON lines would be mixed in one stream. An option that isn't set compares unequal to
  // "-", so both must be given.
  if (request.summary == "-" && !request.check && request.output == "-") {
    WriteUsageError("--summary=- needs the rows elsewhere than standard output");
    return kBatchUsage;
  }

  // The summary is opened first, so a summary that can't be written stops the run before it
  // converts anything; it follows the replacing-file rule like every output.
  platform::OutputFile summary;
  try {
    if (request.summary) {
      summary = *request.summary == "-" ? platform::OutputFile::StandardOutput()
                                        : platform::OutputFile::Create(*request.summary);
    }
  } catch (const RunError& error) {
    std::fprintf(stderr, "colsift: the summary %s can't be written (%s)\n",
                 request.summary->c_str(), error.what());
    return kBatchSomeFailed;
  }
  const auto write_summary = [&](const std::string& text) {
    if (request.summary) summary.Write(text.data(), text.size());
  };

  std::vector<InputResult> results;
  int signal_number = 0;
  bool broken_pipe = false;
  try {
    if (request.check) {
      results = CheckInputs(request, settings, entries, describe);
    } else {
      // The sink must be started before the Run, whose workers open their rows from it.
      sink->Start(OutputColumns(TextsInUtf8(settings), request.source_columns), settings);
      Run run(request, settings, *sink, describe, std::move(entries), std::move(early));
      signal_number = run.Convert(start);
      // The signal has stopped the run; what is left is to say so: the summary and the files
      // already converted are written whole rather than cut off by the same signal.
      if (signal_number != 0) platform::ClearTerminationSignal();
      results = std::move(run.Results());
      if (run.BrokenPipe()) broken_pipe = true;
      bool stopped = signal_number != 0;
      // One input that failed or was skipped is enough for Finish to be told so, even with
      // keep_going. After a broken pipe Finish isn't called at all.
      for (const InputResult& r : results) stopped |= r.status != InputResult::Status::kOk;
      if (!broken_pipe) sink->Finish(stopped);
    }
    // One line for each input in the order given, whatever order they finished in, and the totals
    // last.
    for (const InputResult& r : results) write_summary(JsonLine(InputSummary(r)));
    write_summary(JsonLine(TotalsSummary(results, SecondsSince(start), signal_number)));
    if (request.summary) summary.Close();
  } catch (const RunError& error) {
    // The reader of standard output went away (`... --output=- | head`): ended quietly with
    // the status of a process ended by SIGPIPE, as a single run does.
    if (request.output == "-" && error.ErrorNumber() == err::kDeviceFault) return 128 + SIGPIPE;
    std::fprintf(stderr, "%s\n",
                 describe({step::kAfterConversion, error.ErrorNumber(), error.Detail(), "", ""}).c_str());
    // A signal keeps its status even if writing the summary failed after it: 143 for SIGTERM (15).
    return signal_number != 0 ? 128 + signal_number : kBatchSomeFailed;
  }
  // A signal comes before a broken pipe, and both before the plain failure that they leave in the
  // results. A skipped input counts as a failure below.
  if (signal_number != 0) return 128 + signal_number;
  if (broken_pipe) return 128 + SIGPIPE;
  for (const InputResult& r : results) {
    if (r.status != InputResult::Status::kOk) return kBatchSomeFailed;
  }
  return kBatchAllConverted;
}

}  // namespace colsift::batch
