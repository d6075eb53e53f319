#include "editors/options_dialog.h"

#include <string>

#include "editors/glyphs.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// A white frame on blue, the title and the legend on white: black text, red keys; the marker
// red, the options as entries.
constexpr int kDialogFrameFg = 7;
constexpr int kDialogFrameBg = 1;
constexpr int kDialogTitleFg = 1;
constexpr int kDialogTitleBg = 7;
constexpr int kDialogKeyFg = 4;
constexpr int kDialogLegendFg = 0;
constexpr int kDialogMarkerFg = 4;


using Layout = OptionsDialogLayout;

int RowOfOption(int index) { return Layout::kFirstOptionRow + index; }

std::string StateText(const ConversionOptions& options, int index) {
  return OptionFlag(options, index) ? "[Y]" : "[ ]";
}

void DrawFrame(Console& console) {
  DrawBox(console, Layout::kTop, Layout::kLeft, Layout::kBottom, Layout::kRight, kBoxDouble,
          C(kDialogFrameFg), C(kDialogFrameBg), 1);
  const std::string title = "Conversion Options";
  console.SetColors(C(kDialogTitleFg), C(kDialogTitleBg));
  console.MoveCursor(Layout::kTitleRow,
                     (Layout::kLeft + Layout::kRight + 1 - static_cast<int>(title.size())) / 2);
  console.WriteText(title);
  console.MoveCursor(Layout::kLegendRow, Layout::kStateColumn);
  PrintMarked(console, C(kDialogKeyFg),
              "{Space" + kDot + "Enter}Switch  {Arrow" + kDot + kUpDown + "}Move  {Esc}Return",
              C(kDialogLegendFg));
}

// One option line: the marker and the highlight when it is the current one.
void DrawOption(Console& console, const ConversionOptions& options, int index, bool current) {
  const int row = RowOfOption(index);
  console.SetColors(C(kDialogMarkerFg), C(kEntryBg));
  console.MoveCursor(row, Layout::kMarkerColumn);
  console.WriteText(current ? kMarker : " ");
  if (current) {
    console.SetColors(C(kCurrentFg), C(kCurrentBg));
  } else {
    console.SetColors(C(kEntryFg), C(kEntryBg));
  }
  console.MoveCursor(row, Layout::kStateColumn);
  console.WriteText(StateText(options, index) + " " +
                    std::string(kOptionList.at(static_cast<size_t>(index)).title));
}

}  // namespace

void EditOptions(Console& console, ConversionOptions& options) {
  DrawFrame(console);
  for (int i = 0; i < kOptionCount; ++i) DrawOption(console, options, i, i == 0);
  int current = 0;
  for (;;) {
    const std::string key = WaitKey(console, "");
    int next = current;
    if (key == " " || key == "\r") {
      bool& flag = OptionFlag(options, current);
      flag = !flag;
    } else if (key == "\x1b") {
      return;
    } else if (key == ExtendedKey(kDown)) {
      next = (current + 1) % kOptionCount;
    } else if (key == ExtendedKey(kUp)) {
      next = (current + kOptionCount - 1) % kOptionCount;
    } else if (key == ExtendedKey(kHome)) {
      next = 0;
    } else if (key == ExtendedKey(kEnd)) {
      next = kOptionCount - 1;
    } else {
      console.Beep();
      continue;
    }
    DrawOption(console, options, current, false);
    current = next;
    DrawOption(console, options, current, true);
  }
}

}  // namespace colsift
