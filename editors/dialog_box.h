#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// The look the dialogs opened over a page share (F3 options, F5 a row's format): a double
// frame over the blanked text window, the title centred on the row below its top, the legend
// of its keys near its bottom, and one line a setting with the marker and the highlight on the
// current one.
struct DialogBox {
  int top;
  int left;
  int bottom;
  int right;
  int title_row;
  int legend_row;
  int legend_column;
};

// Screen places of a dialog's box over the whole text window (rows 9 to 24), as the dialogs
// share them.
struct DialogBoxLayout {
  static constexpr int kTop = 9;
  static constexpr int kBottom = 24;
  static constexpr int kLeft = 8;
  static constexpr int kRight = 73;
  static constexpr int kTitleRow = 10;
  static constexpr int kLegendRow = 23;
  static constexpr int kMarkerColumn = 11;
};

// A dialog of setting lines: the label after the marker, the value in its column. The frame
// stands in columns kLeft + 1 and kRight - 1; a blank column inside it.
struct SettingLineLayout : DialogBoxLayout {
  static constexpr int kLabelColumn = 13;
  static constexpr int kValueColumn = 35;
  static constexpr int kValueWidth = kRight - 2 - kValueColumn;
};

// The colours of the dialogs: a white frame on blue, the title and the legend on white (black
// text, red keys), the marker red; the lines as entries, the current one highlighted.
inline constexpr int kDialogFrameFg = 7;
inline constexpr int kDialogFrameBg = 1;
inline constexpr int kDialogTitleFg = 1;
inline constexpr int kDialogTitleBg = 7;
inline constexpr int kDialogKeyFg = 4;
inline constexpr int kDialogLegendFg = 0;
inline constexpr int kDialogMarkerFg = 4;

// The box over a blanked text window, so nothing of the page (the frame of its legend, the
// edges of a wide table) shows beside it; `legend` is marked text (PrintMarked).
void DrawDialogFrame(Console& console, const DialogBox& box, std::string_view title,
                     std::string_view legend);

// The marker in `marker_column` of `row` when `current`, a blank otherwise; then the colours of
// a current line or of an entry, for the line's text that follows.
void DrawDialogMarker(Console& console, int row, int marker_column, bool current);

}  // namespace colsift
