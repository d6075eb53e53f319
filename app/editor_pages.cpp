#include "app/run_pages.h"
#include "editors/pages.h"
#include "convert/line_patterns.h"
#include "editors/pattern_check.h"
#include "editors/side_pages.h"
#include "preview/preview_page.h"

namespace colsift {
namespace {

std::optional<std::string> CheckPattern(PatternRole role, std::string_view text) {
  return CheckPatternText(
      role == PatternRole::kPhrase ? PatternError::Owner::kPhrase : PatternError::Owner::kTrigger,
      text);
}

class EditorPages : public RunPages {
 public:
  // F2 on the pages opens the preview, and a text typed as a pattern is checked by the
  // conversion's compiler: both lie above the editors.
  EditorPages() {
    SetPreviewOpener(&PreviewSettingsReport);
    SetPatternTextCheck(&CheckPattern);
  }
  ~EditorPages() override {
    SetPreviewOpener(nullptr);
    SetPatternTextCheck(nullptr);
  }
  void ShowTitle(Console& console) override { colsift::ShowTitle(console); }
  void ShowSample(Console& console, bool unattended) override {
    colsift::ShowSample(console, unattended);
  }
  KeyResult ExclusionPageOfSettings(Console& console, ConversionSettings& settings) override {
    ShowExclusions(console, settings.exclusions);
    return EditExclusions(console, settings);
  }
  KeyResult TablePage(Console& console, ConversionSettings& settings, int table) override {
    DrawTable(console, settings, table);
    return EditTable(console, settings, table);
  }
};

}  // namespace

std::unique_ptr<RunPages> MakeEditorPages() { return std::make_unique<EditorPages>(); }

}  // namespace colsift
