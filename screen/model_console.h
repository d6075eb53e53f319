/*
 * Forwards the drawing calls of Console straight to a ScreenModel, so a call changes cells in
 * memory and shows nothing by itself. A derived console has to paint the model at moments of its
 * own, as TerminalConsole does at key reads and pauses. A RunError the model throws for a bad
 * argument passes through to the caller.
 */
#pragma once

#include "screen/console.h"
#include "screen/screen_model.h"

namespace colsift {

// The drawing half of every back end: the Console operations on cells, done on one ScreenModel.
// Back ends add keys, time and painting.
class ModelConsole : public Console {
 public:
  void SetColors(int foreground, int background) override {
    model_.SetColors(foreground, background);
  }
  void SetForeground(int foreground) override { model_.SetForeground(foreground); }
  void MoveCursor(int row, int column) override { model_.MoveCursor(row, column); }
  void WriteText(std::string_view cp437) override { model_.WriteText(cp437); }
  void WriteLine(std::string_view cp437) override { model_.WriteLine(cp437); }
  void WriteCells(std::u32string_view cells) override { model_.WriteCells(cells); }
  int CursorRow() const override { return model_.CursorRow(); }
  int CursorColumn() const override { return model_.CursorColumn(); }
  void SetTextWindow(int top, int bottom) override { model_.SetTextWindow(top, bottom); }
  void ResetTextWindow() override { model_.ResetTextWindow(); }
  void ClearWindow() override { model_.ClearWindow(); }
  // Returns a copy, so drawing after the save leaves the snapshot as it was.
  ScreenSnapshot SaveCells() const override { return model_.Cells(); }
  void RestoreCells(const ScreenSnapshot& saved) override { model_.RestoreCells(saved); }

  const ScreenModel& Model() const { return model_; }

 protected:
  ScreenModel model_;
};

}  // namespace colsift
