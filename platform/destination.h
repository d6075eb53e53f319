#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_stream.h"

namespace colsift::platform {

// Where a parameter listing goes: a file (created or emptied) or a printer. The names LPT1,
// LPT2, LPT3 and PRN, in any letter case, are the system's default print destination, reached
// through its spooler (lp, else lpr) over a pipe without a shell, so no typed text becomes part
// of a command.
//   Opening: no spooler on the machine is 68 (device unavailable); a file fails as files do.
//   Writing and closing: a broken pipe or a spooler that exits non-zero is 25 (device fault).
// Destroying an open destination closes it quietly (a spooler is reaped), so the same name can
// be opened again after a failure.
class ListingDestination : public ByteSink {
 public:
  ~ListingDestination() override = default;
  // Flushes and closes; throws RunError on failure.
  virtual void Close() = 0;
};

std::unique_ptr<ListingDestination> OpenListingDestination(const std::string& name);

// Whether `name` is one of the printer names (LPT1, LPT2, LPT3, PRN in any letter case), which
// reach the spooler and never name a file.
bool IsPrinterName(const std::string& name);

// The spooler commands tried in order for a printer name: a bare name is looked up on PATH, a
// name with a slash is taken as it stands. Tests point this at scripts that succeed or fail,
// or at nothing to stand for a machine without a spooler.
std::vector<std::string> DefaultSpoolerCommands();  // lp, then lpr
void SetSpoolerCommandsForTesting(std::vector<std::string> commands);

// The current local date as MM-DD-YYYY and time as HH:MM:SS (24-hour clock).
struct DateTimeText {
  std::string date;
  std::string time;
};
DateTimeText CurrentDateTime();

// Replaces the local time CurrentDateTime reads; an empty function brings the system clock back.
void SetClockForTesting(std::function<std::tm()> local_time);

}  // namespace colsift::platform
