#include "app/run_pages.h"

#include "app/format_sample.h"
#include "editors/pages.h"
#include "editors/side_pages.h"
#include "preview/preview_page.h"

namespace colsift {
namespace {

class EditorPages : public RunPages {
 public:
  // F2 on the pages opens the preview, which lies above the editors; the example of the
  // format dialog (F5) is read from the report with the engine, which does too.
  EditorPages() {
    SetPreviewOpener(&PreviewSettingsReport);
    SetSampleLineSource(&ReportSampleLine);
  }
  ~EditorPages() override {
    SetPreviewOpener(nullptr);
    SetSampleLineSource(nullptr);
  }
  void ShowTitle(Console& console) override { colsift::ShowTitle(console); }
  void ShowSample(Console& console, bool unattended) override {
    colsift::ShowSample(console, unattended);
  }
  KeyResult ExclusionPageOfSettings(Console& console, ConversionSettings& settings) override {
    ShowExclusions(console, settings);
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
