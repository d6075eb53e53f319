/*
 * Runs a modal key loop that edits the caller's ConversionOptions in place: a change holds as soon
 * as its key is pressed, and Esc restores the screen but not the options. Each accepted key either
 * changes the current line's setting or picks another line, and then the line left and the line
 * reached are redrawn. One index addresses options and code page alike, and the helpers turn it
 * into a screen row and a text.
 */
#include "editors/options_dialog.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "editors/dialog_box.h"
#include "editors/glyphs.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/screen_model.h"

namespace colsift {
namespace {

using Layout = OptionsDialogLayout;

// Lines 0 to kOptionCount - 1 are the options, the one after them the code page.
constexpr int kLineCount = kOptionCount + 1;
constexpr int kCodePageLine = kOptionCount;

int RowOfLine(int index) { return Layout::kFirstOptionRow + index; }

std::string CodePageText(CodePage page) {
  return std::string("[") + CodePageRecordByte(page) + "] Code page: " +
         std::string(CodePageTitle(page));
}

// Blanks after a shorter code page clear a longer one drawn before.
size_t CodePageTextWidth() {
  size_t widest = 0;
  for (const CodePage page : kCodePages) widest = std::max(widest, CodePageText(page).size());
  return widest;
}

std::string LineText(const ConversionOptions& options, int index) {
  // Tested first because this index belongs to no option and must not reach OptionFlag or
  // kOptionList.
  if (index == kCodePageLine) {
    std::string text = CodePageText(options.code_page);
    text.resize(CodePageTextWidth(), ' ');
    return text;
  }
  return std::string(OptionFlag(options, index) ? "[Y]" : "[ ]") + " " +
         std::string(kOptionList.at(static_cast<size_t>(index)).title);
}

// `page` must be in kCodePages, since the pointer is advanced before it is compared with the end.
CodePage NextCodePage(CodePage page) {
  const auto* at = std::find(std::begin(kCodePages), std::end(kCodePages), page);
  return ++at == std::end(kCodePages) ? kCodePages[0] : *at;
}

// The box over a blanked text window, the title and the legend.
void DrawFrame(Console& console) {
  constexpr DialogBox kBox{Layout::kTop,      Layout::kLeft,      Layout::kBottom,
                           Layout::kRight,    Layout::kTitleRow,  Layout::kLegendRow,
                           Layout::kStateColumn};
  DrawDialogFrame(console, kBox, "Conversion Options",
                  "{Space" + kDot + "Enter}Switch  {Arrow" + kDot + kUpDown + "}Move  {Esc}Return");
}

// One line: the marker and the highlight when it is the current one.
void DrawLine(Console& console, const ConversionOptions& options, int index, bool current) {
  const int row = RowOfLine(index);
  DrawDialogMarker(console, row, Layout::kMarkerColumn, current);
  console.MoveCursor(row, Layout::kStateColumn);
  console.WriteText(LineText(options, index));
}

}  // namespace

void EditOptions(Console& console, ConversionOptions& options) {
  // Taken before the frame is drawn, or Esc would bring back the box instead of the page.
  const ScreenSnapshot page = console.SaveCells();
  DrawFrame(console);
  for (int i = 0; i < kLineCount; ++i) DrawLine(console, options, i, i == 0);
  int current = 0;
  for (;;) {
    const std::string key = WaitKey(console, "");
    int next = current;
    if ((key == " " || key == "\r") && current == kCodePageLine) {
      options.code_page = NextCodePage(options.code_page);
    } else if (key == " " || key == "\r") {
      // A reference, so the flip lands in the caller's options.
      bool& flag = OptionFlag(options, current);
      flag = !flag;
    } else if (key == "\x1b") {
      console.RestoreCells(page);
      return;
    } else if (key == ExtendedKey(kDown)) {
      next = (current + 1) % kLineCount;
    } else if (key == ExtendedKey(kUp)) {
      next = (current + kLineCount - 1) % kLineCount;
    } else if (key == ExtendedKey(kHome)) {
      next = 0;
    } else if (key == ExtendedKey(kEnd)) {
      next = kLineCount - 1;
    } else {
      console.Beep();
      continue;
    }
    // Unmarking comes first: after a switch `next` equals `current`, and the second draw must win
    // for the line to stay marked.
    DrawLine(console, options, current, false);
    current = next;
    DrawLine(console, options, current, true);
  }
}

}  // namespace colsift
