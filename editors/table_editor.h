#pragma once

#include "screen/console.h"
#include "screen/keys.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The pieces of the table page below DrawTable and EditTable (pages.h).

// The cursor of the table editor: table row 1..R and cell 0..3. The window and window row follow
// from the row: window (row - 1) / 10, window row row - 10 * window.
struct TableCursor {
  int row = 1;
  int cell = 0;
  bool operator==(const TableCursor&) const = default;
};

// A cell's place on the screen, with the table row and cell it shows. A screen row of 0 means no
// cell has been highlighted yet.
struct CellPlace {
  int screen_row = 0;
  int screen_column = 0;
  int table_row = 1;
  int cell = 0;
};

CellPlace PlaceOf(int table, TableCursor cursor);

// Where the cursor goes on a navigation key (Enter, Left, Right, Up, Down, Tab, Home, End);
// any other key leaves it. Tab on the group id table leaves it too.
TableCursor MovedCursor(int table, TableCursor cursor, KeyResult key);

// Prints the stored value of the cell at `place` in the current colours.
void RedrawCell(Console& console, const ConversionSettings& settings, int table,
                const CellPlace& place);

// Writes the format mark (FormatMark) of table row `row` after its type letter, in the current
// colours.
void RedrawFormatMark(Console& console, const ConversionSettings& settings, int table, int row);

// Opens a blank row at `row`, shifting the rows below it down; beeps and changes nothing when the
// table's last row has text. Returns whether it opened one.
bool InsertRow(Console& console, ExtractTable& rows, int table, int row);
// Removes `row`, shifting the rows below it up; the last row becomes blank.
void DeleteRow(ExtractTable& rows, int table, int row);

// A damaged format read from the parameter file (ConversionSettings::damaged_format) follows its
// row when a row of its table is inserted (`shift` +1) or deleted (-1) at `row`: it goes with a
// deleted row, and with a row shifted out of the table.
void DamagedRowMoved(ConversionSettings& settings, int table, int row, int shift);

}  // namespace colsift
