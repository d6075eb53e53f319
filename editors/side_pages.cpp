// The keys every editing page answers alike: the pages opened over it by F1, F2 and F3, and
// the keys that end it.

#include "editors/side_pages.h"

#include "editors/options_dialog.h"
#include "editors/pages.h"
#include "editors/stored_text.h"
#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// Shared by every page; F2 is refused until SetPreviewOpener has set it.
PreviewOpener preview_opener = nullptr;

void ShowHelpOf(Console& console, int table) {
  switch (table) {
    case kGroupIdTable:
      return ShowGroupHelp(console);
    case kFieldTable:
      return ShowFieldHelp(console);
    default:
      return ShowExclusionHelp(console);
  }
}

// The page's entries, in the window's colours over a cleared window.
void RedrawEntries(Console& console, const ConversionSettings& settings, int table) {
  console.SetColors(C(kWindowFg), C(kWindowBg));
  if (table == PreviewTarget::kExclusionPage) {
    ShowExclusions(console, settings);
  } else {
    DrawTable(console, settings, table);
  }
}

void RedrawLegend(Console& console, int table) {
  if (table == PreviewTarget::kExclusionPage) {
    ShowExclusionLegend(console);
  } else {
    ShowTableLegend(console, table);
  }
}

}  // namespace

void SetPreviewOpener(PreviewOpener opener) { preview_opener = opener; }

PageKeyEnd AnswerPageKey(Console& console, ConversionSettings& settings, KeyResult key,
                         const PreviewTarget& target) {
  switch (key) {
    case kPgUp:
    case kPgDn:
    case kEsc:
      return PageKeyEnd::kPageEnds;
    case kF1:
      ShowHelpOf(console, target.table);
      RedrawEntries(console, settings, target.table);
      return PageKeyEnd::kPageRestarts;
    case kF2:
      if (preview_opener == nullptr) break;
      preview_opener(console, settings, target);
      RedrawEntries(console, settings, target.table);
      RedrawLegend(console, target.table);
      return PageKeyEnd::kPageGoesOn;
    case kF3: {
      const ConversionOptions before = settings.options;
      EditOptions(console, settings.options);  // leaves every cell as it found them
      if (settings.options == before) return PageKeyEnd::kPageGoesOn;
      // Another code page shows the texts otherwise, and a switched option starts the page
      // again from its first entry.
      RecodeTexts(settings, before.code_page);
      RedrawEntries(console, settings, target.table);
      return PageKeyEnd::kPageRestarts;
    }
    default:
      break;
  }
  console.Beep();
  return PageKeyEnd::kPageGoesOn;
}

}  // namespace colsift
