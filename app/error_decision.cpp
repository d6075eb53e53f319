#include "app/error_decision.h"

#include <cstdio>

#include "platform/error_numbers.h"
#include "core/step_table.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

// A number as the messages show it: one leading blank in the place of the sign.
std::string SignedNumber(int n) {
  std::string text(n < 0 ? 0 : 1, ' ');
  text += std::to_string(n);
  return text;
}

// A name for the plain line: no trailing blanks, control bytes shown as \xNN so nothing
// typed or stored reaches a terminal raw.
std::string PlainName(const std::string& name) {
  const std::string_view trimmed = TrimTrailingSpaces(name);
  if (trimmed.empty()) return "(no name)";
  std::string out;
  for (const char c : trimmed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FitMessage(const std::string& prefix, const std::string& name,
                       const std::string& suffix, size_t trailer) {
  const size_t fixed = prefix.size() + suffix.size() + trailer;
  const size_t room = fixed < kMessageWidth ? kMessageWidth - fixed : 0;
  return prefix + ShortenInMiddle(name, room) + suffix;
}

std::string ShortenInMiddle(const std::string& name, size_t width) {
  if (name.size() <= width) return name;
  if (width < 5) width = 5;
  const size_t kept = width - 3;
  const size_t head = (kept + 1) / 2;
  const size_t tail = kept - head;
  return name.substr(0, head) + "..." + name.substr(name.size() - tail);
}

namespace {

// One case of error recovery: the failure it takes (its step, and a further condition where the
// step alone does not decide), and what the user is shown and where the run goes on.
struct ErrorRule {
  int step;
  bool (*applies)(const ErrorFacts&);  // nullptr: every failure at `step`
  ErrorCase error_case;
  // The marked message, given the marker written after it (whose cells it leaves room for).
  std::string (*message)(const ErrorFacts&, const std::string& marker);
  const char* marker;
  ErrorWait wait;
  const char* second_message;
  ResumePoint resume;
  std::string (*plain_line)(const ErrorFacts&);  // without "colsift: " and the detail
};

// The pointing triangle of code page 437 after the message: after the prompt of a question, and
// set apart by blanks after the generic message.
constexpr const char* kQuestionMarker = "\x10 ";
constexpr const char* kGenericMarker = " \x10 ";

bool DeviceFailed(const ErrorFacts& f) {
  return f.error_number == err::kDeviceFault || f.error_number == err::kDeviceTimeout;
}
bool BatchRun(const ErrorFacts& f) { return f.batch_run; }

std::string DeviceMessage(const ErrorFacts& f, const std::string&) {
  return FitMessage(" Output Device {", f.typed_name, "} NOT READY or ILLEGAL REQUEST  {Enter}");
}
std::string DevicePlain(const ErrorFacts& f) {
  return "output device " + PlainName(f.typed_name) + " not ready or illegal request";
}
std::string MissingParameterPlain(const ErrorFacts& f) {
  return "cannot find parameter file " + PlainName(f.parameter_file_name);
}

// The cases in the order they are tried; a failure no row takes is the generic case.
constexpr ErrorRule kErrorRules[] = {
    {step::kOpenListing, nullptr, ErrorCase::kDevice, DeviceMessage, "", ErrorWait::kAnyKey, "",
     ResumePoint::kPrintPrompt, DevicePlain},
    {step::kWriteListing, DeviceFailed, ErrorCase::kDevice, DeviceMessage, "",
     ErrorWait::kAnyKey, "", ResumePoint::kPrintPrompt, DevicePlain},
    {step::kLoadOpen, BatchRun, ErrorCase::kMissingParameterFileUnattended,
     [](const ErrorFacts& f, const std::string&) {
       return FitMessage("Cannot find parameter file { ", f.parameter_file_name, " },  {Enter}");
     },
     "", ErrorWait::kAnyKey, "Rerun in Manual Mode:  {Enter} ", ResumePoint::kQuit,
     MissingParameterPlain},
    {step::kLoadOpen, nullptr, ErrorCase::kMissingParameterFileInteractive,
     [](const ErrorFacts& f, const std::string& marker) {
       return FitMessage("Cannot find parameter file { ", f.parameter_file_name,
                         " }, Create: {Y,N}: ", marker.size());
     },
     kQuestionMarker, ErrorWait::kYesNo, "", ResumePoint::kAskYesNo, MissingParameterPlain},
    {step::kLoadRead, nullptr, ErrorCase::kDamagedParameterFile,
     [](const ErrorFacts&, const std::string&) {
       return std::string("Parameter file structure error -- { aborting! }");
     },
     "", ErrorWait::kPause, "", ResumePoint::kQuit,
     [](const ErrorFacts& f) {
       return "parameter file structure error: " + PlainName(f.parameter_file_name);
     }},
    {step::kOpenTypedInput, nullptr, ErrorCase::kInputFile,
     [](const ErrorFacts& f, const std::string&) {
       return FitMessage("Cannot find { ", f.typed_name, " } to open, or illegal format");
     },
     "", ErrorWait::kPause, "", ResumePoint::kInputPrompt,
     [](const ErrorFacts& f) {
       return "cannot find " + PlainName(f.typed_name) + " to open, or illegal format";
     }},
    {step::kOpenTypedOutput, nullptr, ErrorCase::kOutputFile,
     [](const ErrorFacts&, const std::string&) {
       return std::string("Illegal format for { OPEN! }");
     },
     "", ErrorWait::kPause, "", ResumePoint::kOutputPrompt,
     [](const ErrorFacts& f) { return "illegal format for open: " + PlainName(f.typed_name); }},
    {step::kOpenInput, nullptr, ErrorCase::kUnattendedInput,
     [](const ErrorFacts& f, const std::string&) {
       return FitMessage("Cannot find source: ", f.input_file_name, " {Enter} ");
     },
     "", ErrorWait::kAnyKey, "", ResumePoint::kQuit,
     [](const ErrorFacts& f) { return "cannot find source: " + PlainName(f.input_file_name); }},
    {step::kOpenOutput, nullptr, ErrorCase::kUnattendedOutput,
     [](const ErrorFacts& f, const std::string&) {
       return FitMessage("Illegal out designator: ", f.output_file_name, " {Enter}");
     },
     "", ErrorWait::kAnyKey, "", ResumePoint::kQuit,
     [](const ErrorFacts& f) {
       return "illegal out designator: " + PlainName(f.output_file_name);
     }},
};

// Any other failure: its error number and the step it came at, then any key ends the program.
constexpr ErrorRule kGenericRule = {
    0, nullptr, ErrorCase::kGeneric,
    [](const ErrorFacts& f, const std::string&) {
      return " Error {" + SignedNumber(f.error_number) + "} occurred at line {" +
             SignedNumber(f.step) + "}";
    },
    kGenericMarker, ErrorWait::kAnyKey, "", ResumePoint::kQuit,
    [](const ErrorFacts& f) {
      return "error " + std::to_string(f.error_number) + " at step " + std::to_string(f.step);
    }};

const ErrorRule& RuleFor(const ErrorFacts& facts) {
  for (const ErrorRule& rule : kErrorRules) {
    if (rule.step == facts.step && (rule.applies == nullptr || rule.applies(facts))) return rule;
  }
  return kGenericRule;
}

}  // namespace

ErrorDecision DecideRunError(const ErrorFacts& facts) {
  const ErrorRule& rule = RuleFor(facts);
  ErrorDecision d;
  d.error_case = rule.error_case;
  d.marker = rule.marker;
  d.message = rule.message(facts, d.marker);
  d.wait = rule.wait;
  d.second_message = rule.second_message;
  d.resume = rule.resume;
  d.plain_line = "colsift: " + rule.plain_line(facts);
  // The line on standard error names the cause too, so that "cannot find source" for a file
  // that is there but unreadable doesn't send the user looking for it.
  if (!facts.detail.empty()) d.plain_line += " (" + facts.detail + ")";
  return d;
}

}  // namespace colsift
