// The cell editor of the group id and field tables.

#include "editors/table_editor.h"

#include <string>

#include "editors/format_dialog.h"
#include "editors/pages.h"
#include "editors/side_pages.h"
#include "editors/pattern_check.h"
#include "editors/record_dialog.h"
#include "editors/stored_text.h"
#include "editors/table_cells.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/colour_map.h"
#include "screen/line_editor.h"
#include "screen/palette.h"
#include "settings/table_layout.h"

namespace colsift {

// The window follows from the row number: row 13 is the third row of window 1, so moving the
// cursor between windows needs nothing but a new row.
CellPlace PlaceOf(int table, TableCursor cursor) {
  return {TableLayout::ScreenRowOfRow(cursor.row),
          LayoutOfTable(table).CellColumn(TableLayout::WindowOfRow(cursor.row), cursor.cell),
          cursor.row, cursor.cell};
}

// Expects a row from 1 to the table's last one and keeps it there: movement wraps instead of
// stopping at an edge. Enter walks the four cells and then goes to the text cell of the next row,
// and from the last row to row 1; Left and Right stay in their row.
TableCursor MovedCursor(int table, TableCursor cursor, KeyResult key) {
  const int last = LayoutOfTable(table).rows_shifted;
  const auto next_row = [last](int row) { return row == last ? 1 : row + 1; };
  switch (key) {
    case kEnter:
      if (cursor.cell == kTypeCell) return {next_row(cursor.row), kTextCell};
      return {cursor.row, cursor.cell + 1};
    case kRight:
      return {cursor.row, (cursor.cell + 1) % 4};
    case kLeft:
      // Adding 3 steps back by one modulo 4 without going negative: cell 0 gives 3, cell 2 gives
      // 1.
      return {cursor.row, (cursor.cell + 3) % 4};
    case kDown:
      return {next_row(cursor.row), cursor.cell};
    case kUp:
      return {cursor.row == 1 ? last : cursor.row - 1, cursor.cell};
    case kTab: {
      if (LayoutOfTable(table).windows < 2) return cursor;
      constexpr int kRows = TableLayout::kRowsPerWindow;
      // Row 4 goes to row 14 and row 14 back to row 4, so the cursor keeps its height and its
      // cell.
      return {cursor.row <= kRows ? cursor.row + kRows : cursor.row - kRows, cursor.cell};
    }
    case kHome:
      return {1, kTextCell};
    case kEnd:
      return {last, kTextCell};
    default:
      return cursor;
  }
}

void DamagedRowMoved(ConversionSettings& settings, int table, int row, int shift) {
  std::optional<FormatError>& damaged = settings.damaged_format;
  // Rows above the change don't move, and the other table isn't touched.
  if (!damaged || damaged->table != table || damaged->row < row) return;
  if (shift < 0 && damaged->row == row) {
    damaged.reset();  // the row and its damaged format are gone
    return;
  }
  // With the damage on row 5, an insert at row 5 makes it 6 and a delete at row 3 makes it 4.
  const int moved = damaged->row + shift;
  if (moved > LayoutOfTable(table).rows_shifted) {
    damaged.reset();
  } else {
    damaged->row = moved;
  }
}

// Runs the table page until a key ends it, and returns that key. Each pass of the inner loop
// restores the cell left behind, highlights the current one, takes one entry and acts on its key.
// The outer loop starts the page over, with a fresh legend and the cursor back on row 1.
KeyResult EditTable(Console& console, ConversionSettings& settings, int table) {
  StepScope scope(step::kEditTable);
  ExtractTable& rows = settings.tables.at(static_cast<size_t>(table));
  const TableLayout& layout = LayoutOfTable(table);

  for (;;) {  // (re)start: legend, cursor on row 1, text cell
    ShowTableLegend(console, table);
    CellPlace previous;
    TableCursor cursor;
    bool restart = false;
    bool problem_shown = false;  // a refused pattern's message stands over the legend
    while (!restart) {
      // On the first pass after a start no cell has been highlighted, so there is none to restore.
      if (previous.screen_row != 0) {
        console.SetColors(C(kEntryFg), C(kEntryBg));
        RedrawCell(console, settings, table, previous);
      }
      previous = PlaceOf(table, cursor);
      console.SetColors(C(kCurrentFg), C(kCurrentBg));
      RedrawCell(console, settings, table, previous);

      // Only the text cell holds characters of the code page; numbers and type letters are plain
      // bytes.
      const CodePage page = cursor.cell == kTextCell ? settings.options.code_page : CodePage::kBytes;
      const int width = layout.cell_widths.at(static_cast<size_t>(cursor.cell));
      std::string typed;
      KeyResult key = kNoKey;
      EditText(console, page, previous.screen_row, previous.screen_column, width, typed, key);
      const bool pattern_text =
          settings.options.patterns && table == kGroupIdTable && cursor.cell == kTextCell;
      // A pattern's \d \s \w keep their case: upper-cased they would mean the opposite.
      typed = UpperCasedTyped(typed, page, static_cast<size_t>(width), pattern_text);
      // Cleared only once EditText has returned, so the message stays readable while the next
      // entry is typed.
      if (problem_shown) {
        ShowTableLegend(console, table);
        problem_shown = false;
      }

      switch (key) {
        case kTextAccepted:
          // A refused value leaves the row as it was and the cursor in place; the next pass then
          // redraws the cell from the row, replacing what was typed.
          if (!StoreCellValue(rows.Row(cursor.row), cursor.cell, TypedTextToStore(typed, page))) {
            console.Beep();
            break;
          }
          RedrawCell(console, settings, table, previous);
          if (cursor.cell == kTypeCell) {
            // "D" gives the row a date order, "C" and "N" take it away.
            console.SetColors(C(kEntryFg), C(kEntryBg));
            RedrawFormatMark(console, settings, table, cursor.row);
          }
          if (pattern_text) {
            // The text is already in the row at this point. A problem doesn't undo that; it shows
            // the message and keeps the cursor on the cell so that the pattern can be corrected.
            if (const auto problem = CheckTypedPattern(PatternRole::kGroupText, typed,
                                                       page != CodePage::kBytes)) {
              ShowPatternProblem(console, *problem);
              problem_shown = true;
              break;
            }
          }
          cursor = MovedCursor(table, cursor, kEnter);
          break;
        case kTab:
          if (layout.windows < 2) {
            console.Beep();
            break;
          }
          cursor = MovedCursor(table, cursor, key);
          break;
        case kEnter:
        case kRight:
        case kLeft:
        case kDown:
        case kUp:
        case kHome:
        case kEnd:
          cursor = MovedCursor(table, cursor, key);
          break;
        case kIns:
        case kDel:
          if (key == kIns) {
            // When the last row has text InsertRow moves nothing, so the damaged format must keep
            // its row number too.
            if (InsertRow(console, rows, table, cursor.row)) {
              DamagedRowMoved(settings, table, cursor.row, +1);
            }
          } else {
            DeleteRow(rows, table, cursor.row);
            DamagedRowMoved(settings, table, cursor.row, -1);
          }
          // Every row from the cursor down may have changed, so the whole table is drawn again.
          // DrawTable clears the window, which is why the legend has to follow it.
          DrawTable(console, settings, table);
          ShowTableLegend(console, table);
          break;
        case kF5:
          if (EditRowFormat(console, settings, table, cursor.row,
                            SampleLineFor(settings, table, cursor.row))) {
            // The dialog put the page back as it was; the row's type letter and mark follow
            // its format.
            console.SetColors(C(kEntryFg), C(kEntryBg));
            // The type cell is addressed explicitly because F5 works from whichever cell of the
            // row the cursor is on.
            RedrawCell(console, settings, table, PlaceOf(table, {cursor.row, kTypeCell}));
            RedrawFormatMark(console, settings, table, cursor.row);
          }
          break;
        case kF7:
          // Nothing on the page shows how records lie over lines: it is as it was.
          EditRecordLines(console, settings);
          break;
        default: {
          const PageKeyEnd end = AnswerPageKey(console, settings, key, {table, cursor.row});
          // The key goes back to the caller, which can tell from it how the page was left. A
          // restart instead leaves the inner loop, and with any other answer editing goes on at
          // the same cell.
          if (end == PageKeyEnd::kPageEnds) return key;
          restart = end == PageKeyEnd::kPageRestarts;
          break;
        }
      }
    }
  }
}

}  // namespace colsift
