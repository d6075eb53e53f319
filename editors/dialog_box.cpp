/*
 * Draws the parts the dialogs share. DrawDialogFrame blanks the window, so it must come before the
 * lines; DrawDialogMarker then starts each line and leaves the colours set for its text.
 */
#include "editors/dialog_box.h"

#include "editors/glyphs.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {

void DrawDialogFrame(Console& console, const DialogBox& box, std::string_view title,
                     std::string_view legend) {
  console.SetColors(C(kWindowFg), C(kWindowBg));
  console.ClearWindow();
  DrawBox(console, box.top, box.left, box.bottom, box.right, kBoxDouble, C(kDialogFrameFg),
          C(kDialogFrameBg), 1);
  console.SetColors(C(kDialogTitleFg), C(kDialogTitleBg));
  // Centres by bytes, one to a column: a title of 10 in columns 8 to 73 starts at (8 + 73 + 1 -
  // 10) / 2 = 36, with 28 columns free on each side.
  console.MoveCursor(box.title_row,
                     (box.left + box.right + 1 - static_cast<int>(title.size())) / 2);
  console.WriteText(title);
  console.MoveCursor(box.legend_row, box.legend_column);
  PrintMarked(console, C(kDialogKeyFg), legend, C(kDialogLegendFg));
}

void DrawDialogMarker(Console& console, int row, int marker_column, bool current) {
  console.SetColors(C(kDialogMarkerFg), C(kEntryBg));
  console.MoveCursor(row, marker_column);
  console.WriteText(current ? kMarker : " ");
  if (current) {
    console.SetColors(C(kCurrentFg), C(kCurrentBg));
  } else {
    console.SetColors(C(kEntryFg), C(kEntryBg));
  }
}

}  // namespace colsift
