#include "app/error_decision.h"

#include <cstdio>

#include "platform/error_numbers.h"
#include "platform/step_table.h"
#include "platform/text_trim.h"

namespace colsift {
namespace {

constexpr char kMarker = '\x10';  // the pointing triangle of code page 437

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

ErrorDecision DecideRunError(const ErrorFacts& facts) {
  ErrorDecision d;
  const int at_step = facts.step;
  const int number = facts.error_number;
  const std::string prefix = "colsift: ";

  const bool device_failed = number == err::kDeviceFault || number == err::kDeviceTimeout;
  if (at_step == step::kOpenListing || (at_step == step::kWriteListing && device_failed)) {
    d.error_case = ErrorCase::kDevice;
    d.message = FitMessage(" Output Device {", facts.typed_name,
                           "} NOT READY or ILLEGAL REQUEST  {Enter}");
    d.wait = ErrorWait::kAnyKey;
    d.resume = ResumePoint::kPrintPrompt;
    d.plain_line = prefix + "output device " + PlainName(facts.typed_name) +
                   " not ready or illegal request";
  } else if (at_step == step::kLoadOpen && facts.batch_run) {
    d.error_case = ErrorCase::kMissingParameterFileUnattended;
    d.message =
        FitMessage("Cannot find parameter file { ", facts.parameter_file_name, " },  {Enter}");
    d.wait = ErrorWait::kAnyKey;
    d.second_message = "Rerun in Manual Mode:  {Enter} ";
    d.resume = ResumePoint::kQuit;
    d.plain_line = prefix + "cannot find parameter file " + PlainName(facts.parameter_file_name);
  } else if (at_step == step::kLoadOpen) {
    d.error_case = ErrorCase::kMissingParameterFileInteractive;
    d.marker = std::string(1, kMarker) + " ";
    d.message = FitMessage("Cannot find parameter file { ", facts.parameter_file_name,
                           " }, Create: {Y,N}: ", d.marker.size());
    d.wait = ErrorWait::kYesNo;
    d.resume = ResumePoint::kAskYesNo;
    d.plain_line = prefix + "cannot find parameter file " + PlainName(facts.parameter_file_name);
  } else if (at_step == step::kLoadRead) {
    d.error_case = ErrorCase::kDamagedParameterFile;
    d.message = "Parameter file structure error -- { aborting! }";
    d.wait = ErrorWait::kPause;
    d.resume = ResumePoint::kQuit;
    d.plain_line = prefix + "parameter file structure error: " + PlainName(facts.parameter_file_name);
  } else if (at_step == step::kOpenTypedInput) {
    d.error_case = ErrorCase::kInputFile;
    d.message = FitMessage("Cannot find { ", facts.typed_name, " } to open, or illegal format");
    d.wait = ErrorWait::kPause;
    d.resume = ResumePoint::kInputPrompt;
    d.plain_line = prefix + "cannot find " + PlainName(facts.typed_name) +
                   " to open, or illegal format";
  } else if (at_step == step::kOpenTypedOutput) {
    d.error_case = ErrorCase::kOutputFile;
    d.message = "Illegal format for { OPEN! }";
    d.wait = ErrorWait::kPause;
    d.resume = ResumePoint::kOutputPrompt;
    d.plain_line = prefix + "illegal format for open: " + PlainName(facts.typed_name);
  } else if (at_step == step::kOpenInput) {
    d.error_case = ErrorCase::kUnattendedInput;
    d.message = FitMessage("Cannot find source: ", facts.input_file_name, " {Enter} ");
    d.wait = ErrorWait::kAnyKey;
    d.resume = ResumePoint::kQuit;
    d.plain_line = prefix + "cannot find source: " + PlainName(facts.input_file_name);
  } else if (at_step == step::kOpenOutput) {
    d.error_case = ErrorCase::kUnattendedOutput;
    d.message = FitMessage("Illegal out designator: ", facts.output_file_name, " {Enter}");
    d.wait = ErrorWait::kAnyKey;
    d.resume = ResumePoint::kQuit;
    d.plain_line = prefix + "illegal out designator: " + PlainName(facts.output_file_name);
  } else {
    d.error_case = ErrorCase::kGeneric;
    d.message =
        " Error {" + SignedNumber(number) + "} occurred at line {" + SignedNumber(at_step) + "}";
    d.marker = std::string(" ") + kMarker + " ";
    d.wait = ErrorWait::kAnyKey;
    d.resume = ResumePoint::kQuit;
    d.plain_line =
        prefix + "error " + std::to_string(number) + " at step " + std::to_string(at_step);
  }
  // The line on standard error names the cause too, so that "cannot find source" for a file
  // that is there but unreadable doesn't send the user looking for it.
  if (!facts.detail.empty()) d.plain_line += " (" + facts.detail + ")";
  return d;
}

}  // namespace colsift
