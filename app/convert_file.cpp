#include "app/convert_file.h"

#include "app/quit_program.h"
#include "convert/line_converter.h"
#include "platform/step_number.h"
#include "screen/boxes.h"

namespace colsift {

void ConvertFile(RunContext& context) {
  Console& console = context.console;
  {
    StepScope scope(700);
    if (!context.Headless()) ShowStatus(console, "   { Processing Input File: }");
    // The engine flushes the output before it returns, so a write failure belongs here.
    ConvertStream(context.settings, context.input, context.output);
  }
  StepScope scope(800);
  context.input.Close();
  context.output.Close();
  if (!context.Headless()) ShowStatus(console, "   {   F i n i s h e d    }");
  QuitProgram(console, kExitSuccess);
}

}  // namespace colsift
