#pragma once

#include <string>

#include "editors/dialog_box.h"
#include "editors/dialog_keys.h"
#include "editors/table_cells.h"
#include "screen/console.h"
#include "screen/display_cells.h"
#include "screen/keys.h"
#include "screen/line_editor.h"

namespace colsift {

// A dialog of setting lines (F5 a row's format, F7 records over lines), one line a setting
// of `Line` (an enum of its lines in their order). It draws the lines and takes the keys they
// share: Up and Down move with wrap-around, Home and End go to the first and last line; on a
// line of choices Space or Enter switches it; on a line of text keys type a new text, which
// Enter takes (moving on), and Enter on it alone moves down; Del (or Backspace) clears a line;
// Esc leaves when the dialog lets it. Its lines stand where SettingLineLayout says; what a line
// is, shows and does is the dialog's own.
template <typename Line>
class SettingLinesDialog {
 public:
  virtual ~SettingLinesDialog() = default;
  SettingLinesDialog(const SettingLinesDialog&) = delete;
  SettingLinesDialog& operator=(const SettingLinesDialog&) = delete;

 protected:
  explicit SettingLinesDialog(Console& console) : console_(console) {}

  // Takes keys until Esc finds the dialog ready to leave; the lines are drawn already.
  void TakeKeys() {
    for (;;) {
      const Line line = LineAt(current_);
      DialogAction action = DialogAction::kRefuse;
      if (TakesText(line)) {
        std::string typed;
        KeyResult key = kNoKey;
        EditLineText(line, typed, key);
        ClearMessage();
        if (key == kTextAccepted) {
          if (TakeText(line, typed)) {
            MoveTo((current_ + 1) % LineCount());
          } else {
            DrawLine(current_, true);
          }
          continue;
        }
        action = DialogActionOfEditorKey(key);
      } else {
        const std::string key = WaitKey(console_, "");
        ClearMessage();
        action = DialogActionOfKey(key);
      }
      switch (action) {
        case DialogAction::kSwitch: Switch(line); break;
        case DialogAction::kNext:
        case DialogAction::kMoveDown: MoveTo((current_ + 1) % LineCount()); break;
        case DialogAction::kMoveUp: MoveTo((current_ + LineCount() - 1) % LineCount()); break;
        case DialogAction::kFirst: MoveTo(0); break;
        case DialogAction::kLast: MoveTo(LineCount() - 1); break;
        case DialogAction::kClear: Clear(line); break;
        case DialogAction::kLeave:
          if (MayLeave()) return;
          break;
        case DialogAction::kRefuse: console_.Beep(); break;
      }
    }
  }

  static Line LineAt(int index) { return static_cast<Line>(index); }
  static int IndexOf(Line line) { return static_cast<int>(line); }
  int RowOfLine(int index) const { return FirstLineRow() + index; }
  int Current() const { return current_; }

  // Line `index`: the marker and the highlight when it is the current one, its label and value.
  void DrawLine(int index, bool current) {
    using Layout = SettingLineLayout;
    const int row = RowOfLine(index);
    DrawDialogMarker(console_, row, Layout::kMarkerColumn, current);
    console_.MoveCursor(row, Layout::kLabelColumn);
    console_.WriteText(
        FitToWidth(Label(LineAt(index)) + ":", Layout::kValueColumn - Layout::kLabelColumn));
    console_.WriteCells(DisplayCellsFitted(Value(LineAt(index)), Layout::kValueWidth));
  }

  void MoveTo(int index) {
    DrawLine(current_, false);
    current_ = index;
    DrawLine(current_, true);
  }

  virtual int LineCount() const = 0;
  virtual int FirstLineRow() const = 0;
  virtual std::string Label(Line line) const = 0;
  // The value of a line as UTF-8.
  virtual std::string Value(Line line) const = 0;
  virtual bool TakesText(Line line) const = 0;
  // Takes a text typed on the current line, in the current colours at the line's value.
  virtual void EditLineText(Line line, std::string& typed, KeyResult& key) = 0;
  // Takes a typed text into the line, or refuses it; true when taken.
  virtual bool TakeText(Line line, const std::string& typed) = 0;
  virtual void Switch(Line line) = 0;
  virtual void Clear(Line line) = 0;
  // Esc: true to leave; false holds the dialog, having said why.
  virtual bool MayLeave() = 0;
  // A refusal shown is taken away at the next key.
  virtual void ClearMessage() = 0;

  Console& console_;

 private:
  int current_ = 0;
};

}  // namespace colsift
