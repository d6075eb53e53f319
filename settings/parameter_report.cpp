/*
 * Sends the parameter listing, stamped with the current date and time, to a file or printer,
 * opening the destination before the text is built.
 */
#include "settings/parameter_listing.h"

#include <memory>

#include "platform/destination.h"
#include "core/step_number.h"
#include "core/step_table.h"

namespace colsift {

void PrintParameterReport(const ConversionSettings& settings,
                          const std::string& destination_name) {
  std::unique_ptr<platform::ListingDestination> destination;
  {
    // This scope ends before the writing step begins, so a failed open is reported under its own
    // step.
    StepScope scope(step::kOpenListing);
    destination = platform::OpenListingDestination(destination_name);
  }
  StepScope scope(step::kWriteListing);
  const platform::DateTimeText now = platform::CurrentDateTime();
  const std::string listing = FormatParameterListing(settings, now.date, now.time);
  destination->Write(listing.data(), listing.size());
  // Closed explicitly while the write step is in force, so a failure here is reported under it.
  destination->Close();
}

}  // namespace colsift
