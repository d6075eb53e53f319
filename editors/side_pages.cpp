// The pages opened over the editors by F1, F2 and F3.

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

// Needed after each side page, which has drawn over the entries; the colours are set first because
// the side page may have left others.
void RedrawPage(Console& console, const ConversionSettings& settings, int table) {
  console.SetColors(C(kWindowFg), C(kWindowBg));
  if (table == PreviewTarget::kExclusionPage) {
    ShowExclusions(console, settings);
  } else {
    DrawTable(console, settings, table);
  }
}

}  // namespace

void SetPreviewOpener(PreviewOpener opener) { preview_opener = opener; }

SidePageEnd OpenSidePage(Console& console, ConversionSettings& settings, KeyResult key,
                         const PreviewTarget& target) {
  switch (key) {
    case kF1:
      ShowHelpOf(console, target.table);
      RedrawPage(console, settings, target.table);
      return SidePageEnd::kPageRestarts;
    case kF2:
      // Leaves the switch for the beep below; nothing was drawn over the page, so it needs no
      // redraw.
      if (preview_opener == nullptr) break;
      preview_opener(console, settings, target);
      RedrawPage(console, settings, target.table);
      return SidePageEnd::kPageRedrawn;
    case kF3: {
      // Taken before the dialog, which writes the new code page straight into the settings;
      // RecodeTexts needs both the old and the new one.
      const CodePage before = settings.options.code_page;
      EditOptions(console, settings.options);
      // Comes before the redraw, so that the page reads the stored texts in the code page they are
      // now in.
      RecodeTexts(settings, before);
      RedrawPage(console, settings, target.table);
      return SidePageEnd::kPageRestarts;
    }
    default:
      break;
  }
  console.Beep();
  return SidePageEnd::kRefused;
}

}  // namespace colsift
