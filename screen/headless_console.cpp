#include <memory>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "screen/consoles.h"
#include "screen/screen_model.h"

namespace colsift {
namespace {

// For runs with no terminal (scripts, cron, CI): the cells are kept but shown nowhere, nothing
// waits, and a key wait is answered with Enter so a page that asks ends instead of hanging.
// The cells are made on the first drawing, so that a run that draws nothing (an unattended
// conversion) does not build and clear a screen no one sees.
//
// SIGINT, SIGTERM and SIGHUP are recorded while it is open, so that a conversion stops at a whole
// line and leaves the output as a finished or abandoned run would; a read blocked on a pipe is
// interrupted for it.
class HeadlessConsole : public Console {
 public:
  HeadlessConsole() {
    platform::ClearTerminationSignal();
    platform::InstallTerminationHandlers();
  }
  ~HeadlessConsole() override { platform::RemoveTerminationHandlers(); }
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;

  void SetColors(int foreground, int background) override {
    Model().SetColors(foreground, background);
  }
  void SetForeground(int foreground) override { Model().SetForeground(foreground); }
  void MoveCursor(int row, int column) override { Model().MoveCursor(row, column); }
  void WriteText(std::string_view cp437) override { Model().WriteText(cp437); }
  void WriteLine(std::string_view cp437) override { Model().WriteLine(cp437); }
  void WriteCells(std::u32string_view cells) override { Model().WriteCells(cells); }
  int CursorRow() const override { return Model().CursorRow(); }
  int CursorColumn() const override { return Model().CursorColumn(); }
  void SetTextWindow(int top, int bottom) override { Model().SetTextWindow(top, bottom); }
  void ResetTextWindow() override { Model().ResetTextWindow(); }
  void ClearWindow() override { Model().ClearWindow(); }
  ScreenSnapshot SaveCells() const override { return Model().Cells(); }
  void RestoreCells(const ScreenSnapshot& saved) override { Model().RestoreCells(saved); }

  std::string ReadKey() override { return ""; }
  std::string WaitForKey() override { return "\r"; }
  void Pause(int) override {}
  void Beep() override {}
  void SelectHerculesGraphics() override { throw RunError(err::kIllegalFunctionCall); }
  void SelectTextMode() override {}
  bool IsHeadless() const override { return true; }
  bool HasColors() const override { return true; }

 private:
  ScreenModel& Model() const {
    if (!model_) model_ = std::make_unique<ScreenModel>();
    return *model_;
  }

  mutable std::unique_ptr<ScreenModel> model_;
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole() { return std::make_unique<HeadlessConsole>(); }

}  // namespace colsift
