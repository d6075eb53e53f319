#include "app/run_flow.h"

#include <new>
#include <optional>

#include "app/convert_file.h"
#include "app/error_recovery.h"
#include "convert/conversion_failure.h"
#include "convert/conversion_plan.h"
#include "app/record_patterns.h"
#include "formats/row_values.h"
#include "patterns/line_patterns.h"
#include "app/prompts.h"
#include "app/quit_program.h"
#include "app/run_pages.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "settings/format_record.h"
#include "settings/parameter_file.h"
#include "settings/parameter_listing.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// The parameter file as loading and saving open it.
std::string ParameterFileToOpen(const RunContext& context) {
  return ParameterFilePath(context.settings);
}

// A name may not be given a second role: the run would empty a file it still needs.
void RefuseIfSameFile(const std::string& name, const std::string& held) {
  // An empty or blank held name stands for no file and is skipped, as when no output name has been
  // accepted yet.
  if (!FileNameToOpen(held).empty() && platform::NamesSameFile(FileNameToOpen(name), held)) {
    throw RunError(err::kFileAlreadyOpen, "the name is already in use in this run");
  }
}

class Flow {
 public:
  explicit Flow(RunContext& context) : c_(context), console_(context.console) {}

  FlowState Run(FlowState state) {
    switch (state) {
      case FlowState::kParameterPrompt: return ParameterPrompt();
      case FlowState::kLoad: return Load();
      case FlowState::kManualMode: return ManualMode();
      case FlowState::kFileNamePrompt: return FileNamePrompt();
      case FlowState::kExclusionPage: return ExclusionPage();
      case FlowState::kTablePages: return TablePages();
      case FlowState::kPrintPrompt: return PrintPrompt();
      case FlowState::kSaveAndConvert: return SaveAndConvert();
    }
    // Every enumerator returns above; this is reached only by a value outside the enum.
    return FlowState::kParameterPrompt;
  }

 private:
  KeyResult Ask(Prompt prompt) {
    // RunPrompt empties the buffer before reading, so a name needed later must be copied out
    // before the next Ask.
    c_.last_key = RunPrompt(console_, prompt, c_.name_buffer);
    return c_.last_key;
  }

  FlowState ParameterPrompt() {
    StepScope scope(step::kStartUp);
    const KeyResult key = Ask(Prompt::kParameterFile);
    if (key == kTextAccepted) {
      c_.settings.parameter_file_name = c_.name_buffer;
      return FlowState::kLoad;
    }
    if (key == kEsc) QuitProgram(console_, kExitSuccess);
    console_.Beep();
    return FlowState::kParameterPrompt;
  }

  FlowState Load() {
    // Runs before the scope opens, so a failed load isn't put down to the file-prompt step.
    LoadParameterFile(c_.settings);
    StepScope scope(step::kFilePrompts);
    // An interactive run asks for both names again; the stored ones are not offered.
    c_.settings.input_file_name.clear();
    c_.settings.output_file_name.clear();
    c_.file_role = 1;
    return FlowState::kFileNamePrompt;
  }

  // Goes on without loading: the settings stay as they are, and the file names aren't cleared as
  // in Load.
  FlowState ManualMode() {
    StepScope scope(step::kFilePrompts);
    c_.file_role = 1;
    return FlowState::kFileNamePrompt;
  }

  FlowState FileNamePrompt() {
    StepScope scope(step::kFilePrompts);
    // One state serves both names. The first accepted name sets the role to 2 and returns this
    // same state, which then asks for the output.
    const bool input = c_.file_role == 1;
    const KeyResult key = Ask(input ? Prompt::kInputFile : Prompt::kOutputFile);
    if (key == kEsc) QuitProgram(console_, kExitSuccess);
    if (key != kTextAccepted) {
      console_.Beep();
      return FlowState::kFileNamePrompt;
    }
    const std::string& name = c_.name_buffer;
    if (input) {
      // Narrows the step for the rest of this branch, so that a refused name and a failed open are
      // both reported as opening the typed input.
      StepScope open_scope(step::kOpenTypedInput);
      RefuseIfSameFile(name, ParameterFileToOpen(c_));
      c_.input = platform::InputFile::Open(FileNameToOpen(name));
      // Stored only once the file is open; after a failure the settings still hold the earlier
      // name.
      c_.settings.input_file_name = name;
      c_.file_role = 2;
      return FlowState::kFileNamePrompt;
    }
    StepScope open_scope(step::kOpenTypedOutput);
    RefuseIfSameFile(name, c_.settings.input_file_name);
    RefuseIfSameFile(name, ParameterFileToOpen(c_));
    // A name refused above leaves the earlier output untouched. From here on it is given up, even
    // if Create then fails.
    c_.output.Abandon();  // held from an earlier pass through this prompt
    c_.output = platform::OutputFile::Create(FileNameToOpen(name));
    c_.settings.output_file_name = name;
    return FlowState::kExclusionPage;
  }

  // The pages and the print prompt run while step 60 is still in force.
  FlowState ExclusionPage() {
    StepScope scope(step::kOpenTypedOutput);
    console_.SetColors(C(kWindowFg), C(kWindowBg));
    console_.ClearWindow();
    const KeyResult key = c_.pages.ExclusionPageOfSettings(console_, c_.settings);
    if (key == kEsc) QuitProgram(console_, kExitSuccess);
    // This is the first page, so there is nothing to go back to: it beeps and is drawn again.
    if (key == kPgUp) {
      console_.Beep();
      return FlowState::kExclusionPage;
    }
    c_.table = kGroupIdTable;
    return FlowState::kTablePages;
  }

  FlowState TablePages() {
    StepScope scope(step::kOpenTypedOutput);
    const KeyResult key = c_.pages.TablePage(console_, c_.settings, c_.table);
    if (key == kEsc) QuitProgram(console_, kExitSuccess);
    // Backwards the order is field table, group id table, exclusion page; any key other than Esc
    // and PgUp goes forward.
    if (key == kPgUp) {
      if (c_.table == kGroupIdTable) return FlowState::kExclusionPage;
      c_.table = kGroupIdTable;
      return FlowState::kTablePages;
    }
    if (c_.table == kGroupIdTable) {
      c_.table = kFieldTable;
      return FlowState::kTablePages;
    }
    return FlowState::kPrintPrompt;
  }

  FlowState PrintPrompt() {
    StepScope scope(step::kOpenTypedOutput);
    const KeyResult key = Ask(Prompt::kPrint);
    if (key == kTextAccepted || key == kEnter) {
      // A row format the run can't use, damaged in the parameter file or not usable as it
      // stands, would be saved mended or cut as no format: refused before anything is saved.
      if (const std::optional<FormatError> bad = FirstFormatError(c_.settings)) {
        return RefuseUnusableFormat(*bad);
      }
      if (const std::optional<PatternError> bad = RecordTextPatternError(c_.settings)) {
        return RefuseBadPattern(*bad);
      }
      // The plan of the settings as the pages left them, made once each time the run goes on
      // to convert: the conversion takes it.
      PlanAttempt attempt = TryMakeSharedPlan(c_.settings);
      c_.plan = std::move(attempt.plan);  // none for a description refused
      if (attempt.error) return RefuseBadPattern(*attempt.error);
      {
        StepScope status_scope(step::kSavingStatus);
        ShowStatus(console_, "   { Writing Parameter file: }");
      }
      if (key == kTextAccepted) {
        const std::string& name = c_.name_buffer;
        {
          StepScope open_scope(step::kOpenListing);
          RefuseIfSameFile(name, c_.settings.input_file_name);
          RefuseIfSameFile(name, c_.settings.output_file_name);
          RefuseIfSameFile(name, ParameterFileToOpen(c_));
        }
        PrintParameterReport(c_.settings, FileNameToOpen(name));
      }
      return FlowState::kSaveAndConvert;
    }
    if (key == kPgUp) {
      c_.table = kGroupIdTable;
      return FlowState::kTablePages;
    }
    if (key == kEsc) QuitProgram(console_, kExitSuccess);
    console_.Beep();
    return FlowState::kPrintPrompt;
  }

  // A text that is no pattern is shown with what is wrong in it; the page that holds it comes
  // back, with every edit kept, so that it can be mended before anything is saved.
  FlowState RefuseBadPattern(const PatternError& bad) {
    ErrorDecision notice;
    notice.message = FitMessage("Not a pattern: {", DescribePatternError(bad), "}  {Enter}");
    notice.wait = ErrorWait::kAnyKey;
    ShowRunError(console_, notice);
    if (bad.owner == PatternError::Owner::kPhrase) return FlowState::kExclusionPage;
    // The record texts are mended in the record dialog, F7 on either table page.
    c_.table = bad.owner == PatternError::Owner::kTrigger ? kGroupIdTable : kFieldTable;
    return FlowState::kTablePages;
  }

  // A row format that can't be used is shown with its row and setting; the table page that
  // holds the row comes back, with every edit kept, so that the format can be mended (F5 on
  // the row) or the row deleted before anything is saved.
  FlowState RefuseUnusableFormat(const FormatError& bad) {
    ErrorDecision notice;
    notice.message = bad == c_.settings.damaged_format
                         ? FitMessage("{", DescribeDamagedFormat(bad), "}  {Enter}")
                         : FitMessage("Can't use {", DescribeFormatError(bad), "}  {Enter}");
    notice.wait = ErrorWait::kAnyKey;
    ShowRunError(console_, notice);
    // A damaged setting of the records belongs to no row: the field table page, whose F7
    // opens the record dialog that mends it.
    c_.table = bad.table == kRecordsTable ? kFieldTable : bad.table;
    return FlowState::kTablePages;
  }

  FlowState SaveAndConvert() {
    SaveParameterFile(c_.settings);
    QuitProgram(console_, ConvertFile(c_));
  }

  RunContext& c_;
  Console& console_;
};

FlowState ResumeState(RunContext& context, ResumePoint resume) {
  switch (resume) {
    case ResumePoint::kParameterPrompt: return FlowState::kParameterPrompt;
    case ResumePoint::kManualMode: return FlowState::kManualMode;
    case ResumePoint::kInputPrompt:
      // Both file prompts share one state, so the role has to be set here. A failure with the
      // output name, resumed at kOutputPrompt, asks for that name alone and keeps the input
      // already opened.
      context.file_role = 1;
      return FlowState::kFileNamePrompt;
    case ResumePoint::kOutputPrompt:
      context.file_role = 2;
      return FlowState::kFileNamePrompt;
    case ResumePoint::kPrintPrompt: return FlowState::kPrintPrompt;
    // Neither is expected here: ShowRunError settles the question and HandleRunError ends the
    // program on kQuit. Should one arrive, the run ends as a failure.
    case ResumePoint::kAskYesNo:
    case ResumePoint::kQuit: break;
  }
  QuitProgram(context.console, kExitFailure);
}

}  // namespace

void RunFlow(RunContext& context, FlowState start) {
  Flow flow(context);
  FlowState state = start;
  for (;;) {
    try {
      state = flow.Run(state);
    } catch (const RunError& error) {
      state = ResumeState(context, HandleRunError(context, error));
    } catch (const std::bad_alloc&) {
      // Out of memory on a page or a prompt is decided as any failure there: its message
      // with the step in force, never an abort that leaves the terminal raw.
      const RunError failure = ConversionFailure(std::current_exception());
      state = ResumeState(context, HandleRunError(context, failure));
    }
  }
}

}  // namespace colsift
