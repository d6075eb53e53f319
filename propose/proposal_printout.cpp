/*
 * Turns a finished proposal into plain text for a reader. The items, the omissions and the check's
 * findings become one string each, and the full printout appends those strings to the parameter
 * listing.
 */
#include "propose/proposal_printout.h"

#include "settings/parameter_listing.h"

namespace colsift::propose {

std::vector<std::string> ProposalLines(const Proposal& proposal) {
  std::vector<std::string> lines;
  for (const ProposedItem& item : proposal.items) {
    lines.push_back(item.label + ": " + item.reason + " (confidence " +
                    std::to_string(item.confidence) + "%)");
  }
  for (const std::string& out : proposal.left_out) lines.push_back("not in the proposal: " + out);
  // How much was read is said in front of every finding, since a finding from a sample covers only
  // the sampled lines.
  const std::string read = proposal.whole_report
                               ? "the whole report"
                               : "a sample of " + std::to_string(proposal.sample_lines) +
                                     " lines spread through the report";
  for (const std::string& finding : proposal.check.findings) {
    lines.push_back("check on " + read + ": " + finding);
  }
  return lines;
}

std::string FormatProposal(const Proposal& proposal, std::string_view date,
                           std::string_view time) {
  std::string text;
  for (const char c : FormatParameterListing(proposal.settings, date, time)) {
    // Dropping each CR leaves the listing with LF line ends, like the lines added below.
    if (c != '\r') text += c;
  }
  for (const std::string& line : ProposalLines(proposal)) text += line + "\n";
  return text;
}

}  // namespace colsift::propose
