// The title area on rows 1 to 8 and the sample screen below it.

#include <string>

#include "editors/pages.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// The title area: black on white, the title box blue on yellow with its text bright cyan on
// blue, the rule under it blue on white.
constexpr int kTitleAreaFg = 0;
constexpr int kTitleAreaBg = 7;
constexpr int kTitleBoxFg = 1;
constexpr int kTitleBoxBg = 14;
constexpr int kTitleTextFg = 11;
constexpr int kTitleTextBg = 1;
constexpr int kTitleRuleFg = 1;
constexpr int kTitleRuleBg = 7;
// The sample's caption box: a red frame, first on blinking bright white, then on white; its
// text white on red, the arrows blinking bright cyan on red.
constexpr int kSampleFrameFg = 4;
constexpr int kSampleFlashBg = 31;
constexpr int kSampleFrameBg = 7;
constexpr int kSampleBlankFg = 1;
constexpr int kSampleTextFg = 7;
constexpr int kSampleBg = 4;
constexpr int kSampleArrowFg = 27;


const std::string kBar = "\xB3";  // the listing's right edge, column 42

// A listing line ending in the bar.
std::string Listed(std::string_view text) { return std::string(text) + kBar; }

// Rows 9 to 15 of the sample: whole listing lines.
constexpr std::string_view kListingHead[] = {
    " Volume in drive D is DRIVE              ", "  Directory of  D:\\FP                    ",
    "                                         ", " .            <DIR>      3-25-89   6:48p ",
    " ..           <DIR>      3-25-89   6:48p ", " ART          <DIR>      5-05-89  11:40p ",
    " MAC          <DIR>      5-05-89  11:40p ",
};

struct DelimitedSample {
  std::string_view listing;  // 41 characters before the bar
  std::string_view date, name, extension, size;
};

// The rows 16 to 20 of the sample: a listing line with the delimited line made from it.
constexpr DelimitedSample kDelimitedRows[] = {
    {" FP       EXE   165232   2-28-90   1:46p ", " 2-28-90", "FP      ", "EXE", ",165232"},
    {" PFSFONTS ZIP   424662   7-30-90  11:27p ", " 7-30-90", "PFSFONTS", "ZIP", ",424662"},
    {" FONTSLJ  WID     5020  11-22-89  11:35a ", "11-22-89", "FONTSLJ ", "WID", ",5020"},
    {" LOADFONT EXE    36233   1-19-90  10:48a ", " 1-19-90", "LOADFONT", "EXE", ",36233"},
    {" FPHRNEW  3      22925   4-25-90  10:25p ", " 4-25-90", "FPHRNEW ", "3  ", ",22925"},
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void WriteSampleListing(Console& console) {
  StepScope scope(step::kSampleListing);
  console.MoveCursor(9, 1);
  for (std::string_view line : kListingHead) {
    console.WriteLine(Listed(line));
  }
  for (const DelimitedSample& row : kDelimitedRows) {
    console.WriteLine(Listed(row.listing) + " " + Quoted(row.date) + "," + Quoted(row.name) + "," +
                      Quoted(row.extension) + std::string(row.size));
  }
  console.WriteLine(Listed("        56 File(s)   3088384 bytes free  "));
}

void WriteAt(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.WriteText(text);
}

// Eight times the arrow glyph and a blank.
std::string Arrows(char arrow) {
  std::string arrows;
  for (int i = 0; i < 8; ++i) arrows += std::string{arrow, ' '};
  return arrows;
}

}  // namespace

void ShowTitle(Console& console) {
  console.SetColors(C(kTitleAreaFg), C(kTitleAreaBg));
  console.ResetTextWindow();
  console.ClearWindow();
  DrawBox(console, 1, 30, 6, 52, kBoxDouble, C(kTitleBoxFg), C(kTitleBoxBg), 1);
  console.SetColors(C(kTitleTextFg), C(kTitleTextBg));
  WriteAt(console, 2, 34, "C O L S I F T");
  WriteAt(console, 3, 40, "by");
  const std::string credit = CreditLine();
  WriteAt(console, 4, 36, credit.size() > 11 ? credit.substr(credit.size() - 11) : credit);
  WriteAt(console, 5, 33, "Version 2.5  1992");
  console.SetColors(C(kTitleRuleFg), C(kTitleRuleBg));
  WriteAt(console, 8, 1, std::string(80, '\xDC'));
  console.SetTextWindow(9, 24);
  console.SetColors(C(kWindowFg), C(kWindowBg));
  console.ClearWindow();
}

void ShowSampleCaption(Console& console) {
  StepScope scope(step::kSampleBox);
  WriteAt(console, 11, 48, "Any ASCII file may be read");
  WriteAt(console, 12, 48, "and edited to create a");
  WriteAt(console, 13, 48, "database import file.");
}

void ShowSample(Console& console, bool unattended) {
  WriteSampleListing(console);

  StepScope scope(step::kSampleBox);
  DrawBox(console, 10, 45, 14, 77, kBoxDouble, C(kSampleFrameFg), C(kSampleFlashBg), 1);
  console.SetColors(C(kSampleTextFg), C(kSampleBg));
  ShowSampleCaption(console);
  if (!unattended) console.Pause(5);

  DrawBox(console, 10, 45, 14, 77, kBoxDouble, C(kSampleFrameFg), C(kSampleFrameBg), 1);
  console.SetColors(C(kSampleTextFg), C(kSampleBg));
  ShowSampleCaption(console);
  DrawBox(console, 10, 45, 14, 77, kBoxBlank, C(kSampleBlankFg), C(kSampleFrameBg), 1);
  DrawBox(console, 10, 45, 13, 77, kBoxSingle, C(kSampleFrameFg), C(kSampleFrameBg), 1);

  console.SetColors(C(kSampleTextFg), C(kSampleBg));
  WriteAt(console, 11, 53, "Sample ASCII input:");
  console.SetColors(C(kSampleArrowFg), C(kSampleBg));
  WriteAt(console, 12, 54, Arrows('\x1B'));
  if (!unattended) console.Pause(3);

  console.SetColors(C(kSampleTextFg), C(kSampleBg));
  WriteAt(console, 11, 53, "Sample DBF Output:  ");
  console.SetColors(C(kSampleArrowFg), C(kSampleBg));
  WriteAt(console, 12, 54, Arrows('\x19'));
  if (!unattended) console.Pause(3);

  DrawBox(console, 10, 45, 14, 77, kBoxDouble, C(kSampleFrameFg), C(kSampleFrameBg), 1);
  console.SetColors(C(kSampleTextFg), C(kSampleBg));
  ShowSampleCaption(console);
}

}  // namespace colsift
