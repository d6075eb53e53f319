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
  // ShowExclusions and EditExclusions of the settings; returns kPgUp, kPgDn or kEsc.
  virtual KeyResult ExclusionPageOfSettings(Console& console, ConversionSettings& settings) = 0;
  // DrawTable and EditTable for table 0 or 1; returns kPgUp, kPgDn or kEsc.
  virtual KeyResult TablePage(Console& console, ConversionSettings& settings, int table) = 0;
};

std::unique_ptr<RunPages> MakeEditorPages();

}  // namespace colsift
