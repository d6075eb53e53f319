#pragma once

namespace colsift {

// Logical colours (the k of C(k), colour_map.h) named by the part of a screen they paint, for
// the parts that several screens share. A screen's own parts name theirs beside its drawing.

// The text window: white on blue.
inline constexpr int kWindowFg = 7;
inline constexpr int kWindowBg = 1;
// An entry, a cell or an option as it stands: blue on white.
inline constexpr int kEntryFg = 1;
inline constexpr int kEntryBg = 7;
// The entry under the cursor, being edited: yellow on black.
inline constexpr int kCurrentFg = 14;
inline constexpr int kCurrentBg = 0;
// The marker beside the current entry: blinking yellow on the window's blue.
inline constexpr int kMarkerFg = 30;
// Key legends: a white frame on black, the key names in yellow, the rest in black.
inline constexpr int kLegendFrameFg = 7;
inline constexpr int kLegendBg = 0;
inline constexpr int kLegendKeyFg = 14;
inline constexpr int kLegendTextFg = 0;
// A help or information line across the screen: black on white.
inline constexpr int kInfoLineFg = 0;
inline constexpr int kInfoLineBg = 7;
// Column headings over report text and tables: yellow on cyan.
inline constexpr int kHeadingFg = 14;
inline constexpr int kHeadingBg = 3;

}  // namespace colsift
