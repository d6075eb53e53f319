// What the preview shows of a description proposed from its report.

#include "preview/proposal_view.h"

#include <algorithm>

#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/palette.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

constexpr int kBoxLeft = 2;
constexpr int kBoxRight = 79;
// The frame stands in columns 2 and 79, which leaves 79 - 2 - 1 = 76 cells between them for an
// item.
constexpr size_t kItemWidth = kBoxRight - kBoxLeft - 1;
// The box: black on white, as an information line, in a white frame.
constexpr int kBoxFg = 0;
constexpr int kBoxBg = 7;

}  // namespace

bool DescriptionHasRows(const ConversionSettings& settings) {
  for (const std::string& phrase : settings.exclusions.phrases) {
    // A phrase of blanks alone counts as none.
    if (!TrimSpaces(phrase).empty()) return true;
  }
  for (int table = kGroupIdTable; table <= kFieldTable; ++table) {
    // Rows are numbered from 1, and only those in use count.
    for (int n = 1; n <= kRowsInUse[static_cast<size_t>(table)]; ++n) {
      const TableRow& row = settings.tables[static_cast<size_t>(table)].Row(n);
      if (!TrimSpaces(row.text).empty() || row.start != 0 || row.length != 0) return true;
    }
  }
  return false;
}

// A member not assigned here keeps its value in `settings`, so a new part of the description has
// to be added here too.
void TakeProposal(ConversionSettings& settings, const ConversionSettings& proposed) {
  settings.exclusions = proposed.exclusions;
  settings.tables = proposed.tables;
  settings.options = proposed.options;
}

void DrawProposalBox(Console& console, const std::vector<std::string>& items, size_t first) {
  DrawBox(console, kProposalBoxTop, kBoxLeft, kProposalBoxBottom, kBoxRight, kBoxSingle,
          C(kBoxBg), C(kBoxFg), 0);
  console.SetColors(C(kBoxFg), C(kBoxBg));
  const std::string title = " Proposed: " + std::to_string(items.size()) + " items ";
  // The title overwrites part of the top frame, so it has to follow DrawBox.
  console.MoveCursor(kProposalBoxTop, kBoxLeft + 2);
  console.WriteText(title);
  for (int i = 0; i < kProposalItemsShown; ++i) {
    // Past the last item the text stays empty, and its row is filled with blanks.
    const size_t n = first + static_cast<size_t>(i);
    std::string text = n < items.size() ? items[n] : "";
    // The mark takes the last cell: of an 80-byte item, 75 bytes and the mark make 76.
    if (text.size() > kItemWidth) text = text.substr(0, kItemWidth - 1) + "\xAF";  // »
    text.resize(kItemWidth, ' ');
    console.MoveCursor(kProposalBoxTop + 1 + i, kBoxLeft + 1);
    console.WriteText(text);
  }
}

}  // namespace colsift
