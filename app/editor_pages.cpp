#include "editors/pages.h"
#include "app/run_pages.h"

namespace colsift {
namespace {

class EditorPages : public RunPages {
 public:
  void ShowTitle(Console& console) override { colsift::ShowTitle(console); }
  void ShowSample(Console& console, bool unattended) override {
    colsift::ShowSample(console, unattended);
  }
  KeyResult ExclusionPage(Console& console, ExclusionList& exclusions) override {
    ShowExclusions(console, exclusions);
    return EditExclusions(console, exclusions);
  }
  KeyResult ExclusionPageWithOptions(Console& console, ExclusionList& exclusions,
                                     ConversionOptions& options) override {
    ShowExclusions(console, exclusions);
    return EditExclusions(console, exclusions, options);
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
