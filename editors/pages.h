#pragma once

#include "screen/console.h"
#include "screen/keys.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The pages of the program. Each draws in the text window (rows 9 to 24) and returns the key
// that ended it; only the run flow decides what comes next. Esc is returned as kEsc and the run
// flow ends the program, so a page never ends it itself.

// Title area on rows 1 to 8; leaves rows 9 to 24 as the text window, cleared white on blue.
void ShowTitle(Console& console);
// The animated sample screen; without pauses when `unattended`.
void ShowSample(Console& console, bool unattended);
void ShowSampleCaption(Console& console);

// The exclusion page of the settings' phrases. EditExclusions returns kPgUp, kPgDn or kEsc;
// F1, F2 and F3 open their side pages (side_pages.h).
void ShowExclusions(Console& console, const ConversionSettings& settings);
KeyResult EditExclusions(Console& console, ConversionSettings& settings);
// The key legend box of the exclusion page on rows 22 to 24.
void ShowExclusionLegend(Console& console);

// The table pages; `table` is kGroupIdTable or kFieldTable. EditTable returns kPgUp, kPgDn or
// kEsc; F1, F2 and F3 open their side pages (side_pages.h).
void DrawTable(Console& console, const ConversionSettings& settings, int table);
KeyResult EditTable(Console& console, ConversionSettings& settings, int table);
// The key legend box of the table on rows 21 to 24.
void ShowTableLegend(Console& console, int table);

// Help pages: each returns after any key.
void ShowExclusionHelp(Console& console);
void ShowGroupHelp(Console& console);
void ShowFieldHelp(Console& console);
void HelpFooter(Console& console);

}  // namespace colsift
