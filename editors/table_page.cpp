// Drawing of the table page: the grid, its legend and single cells.

#include <string>

#include "editors/glyphs.h"
#include "editors/pages.h"
#include "editors/stored_text.h"
#include "editors/table_cells.h"
#include "editors/table_editor.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/palette.h"
#include "settings/table_layout.h"

namespace colsift {
namespace {

// A row's text cell at the cursor: as the cell's format writes it with bytes as they are, as
// its characters in the cell's columns with a code page.
void ShowTextCell(Console& console, CodePage page, int table, const TableRow& row) {
  if (page == CodePage::kBytes) {
    console.WriteText(CellText(table, row, kTextCell));
  } else {
    WriteStoredText(console, row.text, LayoutOfTable(table).cell_widths[kTextCell], page);
  }
}

}  // namespace

// Draws headings and rows from the settings but neither the legend nor a highlight; EditTable adds
// those.
void DrawTable(Console& console, const ConversionSettings& settings, int table) {
  StepScope scope(step::kDrawTable);
  const TableLayout& layout = LayoutOfTable(table);
  const ExtractTable& rows = settings.tables.at(static_cast<size_t>(table));
  console.SetColors(C(kWindowFg), C(kWindowBg));
  console.ClearWindow();
  for (int window = 0; window < layout.windows; ++window) {
    const int left = layout.left_columns.at(static_cast<size_t>(window));
    console.SetColors(C(kHeadingFg), C(kHeadingBg));
    console.MoveCursor(TableLayout::kHeadingScreenRow, left);
    console.WriteText(layout.heading);
    console.SetColors(C(kEntryFg), C(kEntryBg));
    for (int window_row = 1; window_row <= TableLayout::kRowsPerWindow; ++window_row) {
      // Table rows are numbered on through the windows: window 1, window row 3 is row 10 * 1 + 3 =
      // 13.
      const int n = TableLayout::kRowsPerWindow * window + window_row;
      console.MoveCursor(TableLayout::ScreenRowOfRow(n), left);
      console.WriteText(ShownTableRow(table, n, rows.Row(n)));
      if (settings.options.code_page != CodePage::kBytes) {
        // The text as its characters, over its bytes.
        console.MoveCursor(TableLayout::ScreenRowOfRow(n), layout.CellColumn(window, kTextCell));
        // WriteStoredText fills exactly the cell's columns, so none of the bytes written with the
        // row stay visible and the start column after them is untouched. This must come after the
        // whole row is written, or the row would cover it.
        ShowTextCell(console, settings.options.code_page, table, rows.Row(n));
      }
    }
  }
}

// EditTable also calls this to replace a refused pattern's message with the legend.
void ShowTableLegend(Console& console, int table) {
  StepScope scope(step::kTableLegend);
  DrawBox(console, 21, 1, 24, 79, kBoxSingle, C(kLegendFrameFg), C(kLegendBg), 0);
  console.MoveCursor(22, 6);
  PrintMarked(console, C(kLegendKeyFg),
              "{F1}=Help   {pg" + kDot + kUpDown + "}   {Enter}=Next Item    {Esc}=Abort   {Ins" +
                  kDot + "Del}Line",
              C(kLegendTextFg));
  // Tab moves the cursor only where there is a second window. For the group id table twelve blanks
  // take the place of the hint.
  const std::string prefix =
      table == kFieldTable ? "{Tab}=Lft-Rte" + kDot + "Window   " : std::string(12, ' ');
  console.MoveCursor(23, 10);
  PrintMarked(console, C(kLegendKeyFg),
              prefix + "{Arrow" + kDot + kUpDown + kRightLeft + "}=Move   {Home" + kDot +
                  "End}=Top" + kDot + "Bot",
              C(kLegendTextFg));
}

// Sets no colours, so that EditTable can use it both to highlight a cell and to return it to the
// entry colours. It reads the value from the settings, so a typed value has to be stored before
// the call.
void RedrawCell(Console& console, const ConversionSettings& settings, int table,
                const CellPlace& place) {
  StepScope scope(step::kRedrawCell);
  const TableRow& row = settings.tables.at(static_cast<size_t>(table)).Row(place.table_row);
  console.MoveCursor(place.screen_row, place.screen_column);
  if (place.cell == kTextCell) {
    ShowTextCell(console, settings.options.code_page, table, row);
  } else {
    console.WriteText(CellText(table, row, place.cell));
  }
}

void RedrawFormatMark(Console& console, const ConversionSettings& settings, int table, int row) {
  const int window = TableLayout::WindowOfRow(row);
  // The mark stands one column after the type letter, the same place ShownTableRow gives it.
  // RedrawCell on the type cell writes the letter alone, so a change of format needs this call as
  // well.
  console.MoveCursor(TableLayout::ScreenRowOfRow(row),
                     LayoutOfTable(table).CellColumn(window, kTypeCell) + 1);
  console.WriteText(FormatMark(settings.tables.at(static_cast<size_t>(table)).Row(row)));
}

}  // namespace colsift
