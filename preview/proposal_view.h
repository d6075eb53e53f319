#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "screen/console.h"
#include "settings/conversion_settings.h"

namespace colsift {

// Whether the description holds anything a proposal would replace: a phrase, a group row or a
// field row with a text, a Start or a Length.
bool DescriptionHasRows(const ConversionSettings& settings);

// Puts the proposed description (phrases, both tables, options and code page) into
// `settings`, keeping its file names.
void TakeProposal(ConversionSettings& settings, const ConversionSettings& proposed);

// The rows of the box that lists the proposed items over the report.
inline constexpr int kProposalBoxTop = 14;
inline constexpr int kProposalBoxBottom = 20;
inline constexpr int kProposalItemsShown = kProposalBoxBottom - kProposalBoxTop - 1;

// Draws the box listing `items` from item `first` on rows kProposalBoxTop to
// kProposalBoxBottom, each item cut to the box's width, with "n of m" in its frame.
void DrawProposalBox(Console& console, const std::vector<std::string>& items, size_t first);

}  // namespace colsift
