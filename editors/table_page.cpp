// Drawing of the table page: the grid, its legend and single cells.

#include <string>

#include "editors/glyphs.h"
#include "editors/pages.h"
#include "editors/table_cells.h"
#include "editors/table_editor.h"
#include "platform/step_number.h"
#include "platform/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/palette.h"
#include "settings/table_layout.h"

namespace colsift {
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
      const int n = TableLayout::kRowsPerWindow * window + window_row;
      console.MoveCursor(TableLayout::ScreenRowOfRow(n), left);
      console.WriteText(ShownTableRow(table, n, rows.Row(n)));
    }
  }
}

void ShowTableLegend(Console& console, int table) {
  StepScope scope(step::kTableLegend);
  DrawBox(console, 21, 1, 24, 79, kBoxSingle, C(kLegendFrameFg), C(kLegendBg), 0);
  console.MoveCursor(22, 6);
  PrintMarked(console, C(kLegendKeyFg),
              "{F1}=Help   {pg" + kDot + kUpDown + "}   {Enter}=Next Item    {Esc}=Abort   {Ins" +
                  kDot + "Del}Line",
              C(kLegendTextFg));
  const std::string prefix =
      table == kFieldTable ? "{Tab}=Lft-Rte" + kDot + "Window   " : std::string(12, ' ');
  console.MoveCursor(23, 10);
  PrintMarked(console, C(kLegendKeyFg),
              prefix + "{Arrow" + kDot + kUpDown + kRightLeft + "}=Move   {Home" + kDot +
                  "End}=Top" + kDot + "Bot",
              C(kLegendTextFg));
}

void RedrawCell(Console& console, const ExtractTable& rows, int table, const CellPlace& place) {
  StepScope scope(step::kRedrawCell);
  console.MoveCursor(place.screen_row, place.screen_column);
  console.WriteText(CellText(table, rows.Row(place.table_row), place.cell));
}

}  // namespace colsift
