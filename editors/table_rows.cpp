// Inserting and deleting rows of a table.

#include "editors/table_editor.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "settings/table_layout.h"

namespace colsift {
namespace {

const TableRow kBlankRow{" ", 0, 0, kTypeNone};

bool HasText(const TableRow& row) { return row.text.find_first_not_of(' ') != std::string::npos; }

}  // namespace

bool InsertRow(Console& console, ExtractTable& rows, int table, int row) {
  StepScope scope(step::kInsertRow);
  const int last = LayoutOfTable(table).rows_shifted;
  // Only the last row's text decides: its numbers are given up like everything else.
  if (HasText(rows.Row(last))) {
    console.Beep();
    return false;
  }
  for (int i = last - 1; i >= row; --i) rows.Row(i + 1) = rows.Row(i);
  rows.Row(row) = kBlankRow;
  return true;
}

void DeleteRow(ExtractTable& rows, int table, int row) {
  StepScope scope(step::kDeleteRow);
  const int last = LayoutOfTable(table).rows_shifted;
  for (int i = row; i < last; ++i) rows.Row(i) = rows.Row(i + 1);
  rows.Row(last) = kBlankRow;
}

}  // namespace colsift
