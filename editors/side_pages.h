#pragma once

#include "screen/console.h"
#include "screen/keys.h"
#include "settings/conversion_settings.h"

namespace colsift {

// Which page a side page opens over, and the row under its cursor.
struct PreviewTarget {
  static constexpr int kExclusionPage = -1;
  int table = kExclusionPage;  // kExclusionPage, kGroupIdTable or kFieldTable
  int row = 1;                 // the table row under the table cursor
};

// Opens the preview of the settings' report over the page at `target`. The preview lies above
// the pages, so the program hands it down; without one F2 beeps.
using PreviewOpener = void (*)(Console& console, ConversionSettings& settings,
                               const PreviewTarget& target);
void SetPreviewOpener(PreviewOpener opener);

// How a page goes on after OpenSidePage.
enum class SidePageEnd {
  kRefused,       // not a side page key, or F2 without a preview: the page beeped
  kPageRedrawn,   // the page's entries are drawn again; its cursor stays where it was
  kPageRestarts,  // the page's entries are drawn again; it starts again on its first entry
};

// F1, F2 and F3 on every page: the page's help, the preview of the report and the options
// dialog. Shows the one `key` asks for, then sets the window's colours and draws the page's
// entries again (ShowExclusions or DrawTable); the page draws its own legend.
SidePageEnd OpenSidePage(Console& console, ConversionSettings& settings, KeyResult key,
                         const PreviewTarget& target);

}  // namespace colsift
