#pragma once

#include "editors/dialog_box.h"
#include "screen/console.h"
#include "settings/conversion_options.h"

namespace colsift {

// The options dialog, drawn in a box over the page that opened it (F3 on the exclusion page
// and the table pages). One line an option shows its state, "[Y]" on or "[ ]" off, and a last
// line the report's code page with its record letter; the marker and the highlight stand on
// the current line. Up and Down move with wrap-around, Home and End go to the first and last
// line, Space or Enter switches the current option or moves the code page on to the next one
// (after the last, bytes as they are again), Esc returns. Other keys beep. While it is open the
// rest of the text window is blank; Esc puts back every cell as the dialog found it (row 25,
// where its shadow falls, included), so a page whose options did not change is as it was.
void EditOptions(Console& console, ConversionOptions& options);

// Screen places of the dialog, for the pages that redraw after it and for tests.
// The box takes the whole text window: eleven options, the code page, the legend.
struct OptionsDialogLayout : DialogBoxLayout {
  static constexpr int kFirstOptionRow = 11;  // option i is on row 11 + i
  static constexpr int kCodePageRow = kFirstOptionRow + kOptionCount;
  static constexpr int kStateColumn = 13;
  static constexpr int kTitleColumn = 17;
};

}  // namespace colsift
