#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "propose/proposal.h"

namespace colsift::propose {

// One line for each proposed item, "label: reason (confidence N%)", then what did not fit
// and the check's findings; lines without line ends.
std::vector<std::string> ProposalLines(const Proposal& proposal);

// The listing of the proposed description, dated `date` and `time`, followed by
// ProposalLines; lines end with LF.
std::string FormatProposal(const Proposal& proposal, std::string_view date,
                           std::string_view time);

}  // namespace colsift::propose
