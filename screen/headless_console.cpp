#include <memory>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "screen/consoles.h"
#include "screen/model_console.h"

namespace colsift {
namespace {

// For runs with no terminal (scripts, cron, CI): the cells are kept but shown nowhere, nothing
// waits, and a key wait is answered with Enter so a page that asks ends instead of hanging.
//
// SIGINT, SIGTERM and SIGHUP are recorded while it is open, so that a conversion stops at a whole
// line and leaves the output as a finished or abandoned run would; a read blocked on a pipe is
// interrupted for it.
class HeadlessConsole : public ModelConsole {
 public:
  HeadlessConsole() {
    platform::ClearTerminationSignal();
    platform::InstallTerminationHandlers();
  }
  ~HeadlessConsole() override { platform::RemoveTerminationHandlers(); }
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;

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
