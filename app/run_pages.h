#pragma once

#include <memory>

#include "screen/console.h"
#include "screen/keys.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The pages the run flow shows, behind an interface so that run-flow tests can script what
// each page returns. The program's own set forwards to the editors.
class RunPages {
 public:
  virtual ~RunPages() = default;
  virtual void ShowTitle(Console& console) = 0;
  virtual void ShowSample(Console& console, bool unattended) = 0;
  // ShowExclusions and EditExclusions; returns kPgUp, kPgDn or kEsc.
  virtual KeyResult ExclusionPage(Console& console, ExclusionList& exclusions) = 0;
  // The exclusion page with the options dialog on F3; pages without one show ExclusionPage.
  virtual KeyResult ExclusionPageWithOptions(Console& console, ExclusionList& exclusions,
                                             ConversionOptions& /*options*/) {
    return ExclusionPage(console, exclusions);
  }
  // The exclusion page of the whole settings: options on F3, the preview of the input on F2.
  virtual KeyResult ExclusionPageOfSettings(Console& console, ConversionSettings& settings) {
    return ExclusionPageWithOptions(console, settings.exclusions, settings.options);
  }
  // DrawTable and EditTable for table 0 or 1; returns kPgUp, kPgDn or kEsc.
  virtual KeyResult TablePage(Console& console, ConversionSettings& settings, int table) = 0;
};

std::unique_ptr<RunPages> MakeEditorPages();

}  // namespace colsift
