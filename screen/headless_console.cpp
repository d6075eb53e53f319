#include <memory>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "screen/consoles.h"
#include "screen/model_console.h"

namespace colsift {
namespace {

// For runs with no terminal (scripts, cron, CI): the cells are kept but shown nowhere, nothing
// waits, and a key wait is answered with Enter so a page that asks ends instead of hanging.
class HeadlessConsole : public ModelConsole {
 public:
  std::string ReadKey() override { return ""; }
  std::string WaitForKey() override { return "\r"; }
  void Pause(int) override {}
  void Beep() override {}
  void SelectHerculesGraphics() override { throw RunError(err::kIllegalFunctionCall); }
  void SelectTextMode() override {}
  bool IsHeadless() const override { return true; }
  bool HasColors() const override { return true; }
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole() { return std::make_unique<HeadlessConsole>(); }

}  // namespace colsift
