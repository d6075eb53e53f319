// The page of the 12 exclusion phrases.

#include <string>

#include "editors/glyphs.h"
#include "editors/pages.h"
#include "editors/pattern_check.h"
#include "editors/side_pages.h"
#include "editors/stored_text.h"
#include "editors/table_cells.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/line_editor.h"
#include "screen/palette.h"

namespace colsift {
namespace {

constexpr int kFirstEntryRow = 9;  // entry i is on row 8 + i
constexpr int kEntryColumn = 23;
constexpr int kMarkerColumn = 20;
constexpr int kPhraseColumn = 27;

// Entries count from 1: entry 1 stands on row 9, entry 12 on row 20, just above the legend's
// frame.
int RowOf(int entry) { return kFirstEntryRow - 1 + entry; }

// The entry's stored text in its field, in the colours set.
void ShowPhrase(Console& console, const ConversionSettings& settings, int entry) {
  console.MoveCursor(RowOf(entry), kPhraseColumn);
  WriteStoredText(console, settings.exclusions.Phrase(entry), kPhraseWidth,
                  settings.options.code_page);
}

}  // namespace

// Also called to wipe a pattern's message, which is shown over these rows.
void ShowExclusionLegend(Console& console) {
  DrawBox(console, 22, 1, 24, 80, kBoxSingle, C(kLegendFrameFg), C(kLegendBg), 0);
  console.MoveCursor(23, 5);
  PrintMarked(console, C(kLegendKeyFg),
              "{F1}Help {pg" + kDot + kUpDown + "} {Enter}Next {Arrow" + kDot + kUpDown +
                  "}Move {Home" + kDot + "End}Top" + kDot + "Bot {Esc}Abort",
              C(kLegendTextFg));
}

void ShowExclusions(Console& console, const ConversionSettings& settings) {
  StepScope scope(step::kShowExclusions);
  console.SetColors(C(kWindowFg), C(kWindowBg));
  console.ClearWindow();
  console.SetColors(C(kEntryFg), C(kEntryBg));
  for (int entry = 1; entry <= kPhraseCount; ++entry) {
    console.MoveCursor(RowOf(entry), kEntryColumn);
    std::string number = std::to_string(entry);
    // A blank before 1 to 9 makes each number with its period and blank four wide, so it fills
    // columns 23 to 26 and the phrase starts at 27.
    if (number.size() < 2) number.insert(0, 1, ' ');
    console.WriteText(number + ". ");
    ShowPhrase(console, settings, entry);
    console.WriteText(" ");
  }
}

// Edits the phrases in place until a key ends the page, and returns that key. Each pass unmarks
// the entry just left, marks the current one, reads a text or a key, and then decides where to go.
KeyResult EditExclusions(Console& console, ConversionSettings& settings) {
  StepScope scope(step::kEditExclusions);
  ExclusionList& exclusions = settings.exclusions;
  for (;;) {  // (re)start: legend, cursor on entry 1
    ShowExclusionLegend(console);
    int current = 1;
    // 0 stands for no entry yet, so the first pass has no marker to take away.
    int previous = 0;
    bool restart = false;
    bool problem_shown = false;  // a refused pattern's message stands over the legend
    while (!restart) {
      if (previous != 0) {
        console.SetColors(C(kWindowFg), C(kWindowBg));
        console.MoveCursor(RowOf(previous), kMarkerColumn);
        console.WriteText(" ");
        console.SetColors(C(kEntryFg), C(kEntryBg));
        ShowPhrase(console, settings, previous);
      }
      console.SetColors(C(kMarkerFg), C(kWindowBg));
      console.MoveCursor(RowOf(current), kMarkerColumn);
      console.WriteText(kMarker);
      console.SetColors(C(kCurrentFg), C(kCurrentBg));
      ShowPhrase(console, settings, current);

      std::string typed;
      KeyResult key = kNoKey;
      EditText(console, settings.options.code_page, RowOf(current), kPhraseColumn, kPhraseWidth,
               typed, key);
      // Noted before the switch moves `current`, so the next pass clears the right row. When the
      // entry does not change, it is drawn plain and then highlighted again.
      previous = current;
      if (problem_shown) {
        ShowExclusionLegend(console);
        problem_shown = false;
      }

      switch (key) {
        case kTextAccepted:
          // Only an accepted text is stored. With the moving keys `typed` is not read, and the
          // entry is redrawn from the settings.
          exclusions.Phrase(current) =
              FitToWidth(TypedTextToStore(typed, settings.options.code_page), kPhraseWidth);
          if (settings.options.patterns) {
            // The check gets the text as typed, not the stored form, which is fitted to the
            // field's width.
            if (const auto problem = CheckTypedPattern(
                    PatternRole::kPhrase, typed, settings.options.code_page != CodePage::kBytes)) {
              // The entry keeps the text and the cursor, for the text to be mended.
              ShowPatternProblem(console, *problem);
              problem_shown = true;
              // Leaves only the switch, past the step to the next entry, so the same entry is
              // edited again.
              break;
            }
          }
          // Wraps round: 11 gives 12, and 12 gives 12 % 12 + 1 = 1.
          current = current % kPhraseCount + 1;
          break;
        case kEnter:
        case kDown:
          current = current % kPhraseCount + 1;
          break;
        case kUp:
          current = current == 1 ? kPhraseCount : current - 1;
          break;
        case kHome:
          current = 1;
          break;
        case kEnd:
          current = kPhraseCount;
          break;
        default: {
          // Keys this page does not handle itself go to the shared page keys. The answer ends the
          // page, starts it over at entry 1 with a fresh legend, or lets editing go on at the same
          // entry.
          const PageKeyEnd end = AnswerPageKey(console, settings, key, {PreviewTarget::kExclusionPage, 1});
          if (end == PageKeyEnd::kPageEnds) return key;
          restart = end == PageKeyEnd::kPageRestarts;
          break;
        }
      }
    }
  }
}

}  // namespace colsift
