/*
 * Lays out table rows as text. FormatTableRow gets the type letter from RowTypeLetter and hands
 * five values to FormatFields, in the order of the fields in row_format.
 */
#include "settings/table_layout.h"

#include "settings/type_letter.h"

namespace colsift {

// The sizes count each "\\" as one character: 46 and 36 differ by 10, just as the text cells 22
// and 12 do.
static_assert(kTableLayouts[kGroupIdTable].row_format.size() == 46);
static_assert(kTableLayouts[kFieldTable].row_format.size() == 36);
static_assert(kTableLayouts[kGroupIdTable].text_cell_format.size() == 22);
static_assert(kTableLayouts[kFieldTable].text_cell_format.size() == 12);
static_assert(TableLayout::ScreenRowOfRow(1) == 10 && TableLayout::ScreenRowOfRow(10) == 19 &&
              TableLayout::ScreenRowOfRow(11) == 10 && TableLayout::WindowOfRow(20) == 1);

std::string FormatTableRow(const TableLayout& layout, int n, const TableRow& row,
                           NumberFieldFormatter number_formatter) {
  // Named rather than passed inline, so that the view made from it below has a living string
  // behind it.
  const std::string letter = RowTypeLetter(row);
  return FormatFields(layout.row_format,
                      {FieldValue(long{n}), FieldValue(std::string_view(row.text)),
                       FieldValue(long{row.start}), FieldValue(long{row.length}),
                       FieldValue(std::string_view(letter))},
                      number_formatter);
}

}  // namespace colsift
