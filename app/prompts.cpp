#include "app/prompts.h"

#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/line_editor.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// A prompt's box: a black frame on white; the typed name stands in the colours of an entry.
constexpr int kPromptBoxFill = 7;
constexpr int kPromptBoxFrame = 0;

// The names of the two file roles in the file-name prompt.
constexpr const char* kFileRoleLabel[] = {"Input", "Output"};

struct PromptLine {
  int row;
  int column;
  std::string text;
};

struct PromptLayout {
  int box_top;
  PromptLine lines[2];
  int line_count;
  int marker_row;     // 0: right after the last line written
  int marker_column;
  int visible_width;  // 0: the whole field fits inside the box
};

PromptLayout LayoutOf(Prompt prompt) {
  switch (prompt) {
    case Prompt::kParameterFile:
      return {22, {{23, 4, "Parameter Filename: {Esc}=Abort: "}, {}}, 1, 0, 0, 0};
    case Prompt::kInputFile:
    case Prompt::kOutputFile: {
      const char* label = kFileRoleLabel[prompt == Prompt::kInputFile ? 0 : 1];
      return {22, {{23, 7, std::string(label) + " file: {Esc}=Abort: "}, {}}, 1, 0, 0, 0};
    }
    case Prompt::kPrint:
      break;
  }
  // The field starts in column 48 and may hold 40 characters, but only columns 48 to 78 lie
  // inside the frame: past them the visible part scrolls.
  return {21,
          {{22, 15, "Where to Print Parameter File: "},
           {23, 15, "{Enter}=Skip Print   {Esc}=Abort    {Pg\xF9\x18}=Tables"}},
          2,
          22,
          46,
          78 - 48 + 1};
}

}  // namespace

KeyResult RunPrompt(Console& console, Prompt prompt, std::string& text) {
  const PromptLayout layout = LayoutOf(prompt);
  DrawBox(console, layout.box_top, 1, 24, 80, kBoxSingle, C(kPromptBoxFill), C(kPromptBoxFrame), 0);
  for (int i = 0; i < layout.line_count; ++i) {
    const PromptLine& line = layout.lines[i];
    console.MoveCursor(line.row, line.column);
    PrintMarked(console, C(kLegendKeyFg), line.text, C(kLegendTextFg));
  }
  if (layout.marker_row != 0) console.MoveCursor(layout.marker_row, layout.marker_column);
  console.SetColors(C(kMarkerFg), C(kPromptBoxFill));
  console.WriteText("\x10 ");
  console.SetColors(C(kEntryFg), C(kEntryBg));
  KeyResult result = kNoKey;
  text.clear();
  EditLine(console, console.CursorRow(), console.CursorColumn(), kNameMaxLength, text, result,
           layout.visible_width);
  return result;
}

}  // namespace colsift
