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

// How a page goes on after AnswerPageKey.
enum class PageKeyEnd {
  kPageEnds,      // PgUp, PgDn or Esc: the page returns the key to the run flow
  kPageGoesOn,    // the page is on the screen as it was, legend included; its cursor stays
  kPageRestarts,  // the page's entries are drawn again; it starts again on its first entry,
                  // drawing its legend
};

// The keys every page answers alike, for the exclusion page and the table pages to hand over
// whatever they do not move their cursor with:
// - PgUp, PgDn and Esc end the page.
// - F1: the page's help, then the page's entries drawn again; the page restarts.
// - F2: the preview, then the page's entries and legend drawn again; the page goes on.
// - F3: the options dialog puts back the page it covered; the page goes on, or, when an option
//   was switched, its entries are drawn again (texts in a new code page) and it restarts.
// - Any other key, and F2 without a preview, beeps; the page goes on.
PageKeyEnd AnswerPageKey(Console& console, ConversionSettings& settings, KeyResult key,
                         const PreviewTarget& target);

}  // namespace colsift
