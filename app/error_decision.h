#pragma once

#include <string>

namespace colsift {

// The cases of error recovery, tested in this order.
enum class ErrorCase {
  kDevice,                            // the listing destination failed
  kMissingParameterFileUnattended,
  kMissingParameterFileInteractive,
  kDamagedParameterFile,
  kInputFile,                         // typed at the input prompt
  kOutputFile,                        // typed at the output prompt
  kUnattendedInput,
  kUnattendedOutput,
  kGeneric,
};

// What the user is given to answer after the message.
enum class ErrorWait {
  kAnyKey,  // WaitKey(""), consumes the key
  kYesNo,   // WaitKey("YN")
  kPause,   // Pause(3): a key ends it early and stays queued for the next prompt
};

// Where the run goes on after the message.
enum class ResumePoint {
  kQuit,
  kParameterPrompt,
  kManualMode,
  kInputPrompt,
  kOutputPrompt,
  kPrintPrompt,
  kAskYesNo,  // Y: kManualMode, N: kParameterPrompt
};

// Everything error recovery looks at when a failure arrives.
struct ErrorFacts {
  int step = 0;
  int error_number = 0;
  bool batch_run = false;
  std::string detail;               // the system's description, for the plain line
  std::string parameter_file_name;  // of the settings
  std::string typed_name;           // the name last typed at a prompt
  std::string input_file_name;      // of the settings (or the --input name)
  std::string output_file_name;     // of the settings (or the --output name)
};

struct ErrorDecision {
  ErrorCase error_case = ErrorCase::kGeneric;
  // Marked text for row 23 from column 3, already fitted to end inside the frame.
  std::string message;
  // Written after the message in the highlight colour on red ("" for none).
  std::string marker;
  ErrorWait wait = ErrorWait::kAnyKey;
  // A second box shown after the first key ("" for none), answered with any key.
  std::string second_message;
  ResumePoint resume = ResumePoint::kQuit;
  // The one line written to standard error instead of the box when nothing is shown.
  std::string plain_line;
};

// The decision of error recovery for a failure: pure, so the whole table can be tested.
ErrorDecision DecideRunError(const ErrorFacts& facts);

// The columns a message may use on row 23: from column 3 through column 78, inside the frame.
inline constexpr size_t kMessageWidth = 76;

// Shortens `name` in the middle with "..." to at most `width` characters (at least 5 are kept
// in the form "a...b" whatever `width` says, so a name never vanishes entirely).
std::string ShortenInMiddle(const std::string& name, size_t width);

// prefix + name + suffix, with the name shortened in the middle so that the message and what
// follows it on the row (`trailer` cells, a marker) end inside the error box's frame.
std::string FitMessage(const std::string& prefix, const std::string& name,
                       const std::string& suffix, size_t trailer = 0);

}  // namespace colsift
