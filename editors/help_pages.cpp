// The help pages that F1 opens from the editors.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/glyphs.h"
#include "editors/pages.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/line_editor.h"
#include "screen/palette.h"

namespace colsift {
namespace {

constexpr int kFirstHelpRow = 10;
// The footer's box is yellow on the window's blue, its arrow blinking bright cyan.
constexpr int kFooterFg = 14;
// 11 is bright cyan, and the 16 added to it asks for blinking.
constexpr int kFooterArrowFg = 27;

constexpr std::string_view kExclusionHelp[] = {
    "          Enter up to 12 words or phrases for exclusion checking on the",
    "          INPUT file.",
    "",
    "          If any item entered is found in an input line, that line will",
    "          be omitted from processing.  (Blank lines are automatically",
    "          skipped).",
    "",
    "          Hence only valid data lines will be inputted into the",
    "          program.  This greatly facilitates the editing required when",
    "          parsing an ASCII formatted hardcopy report from which data is",
    "          to be extracted.",
};

constexpr std::string_view kFieldHelp[] = {
    "          You may declare up to 20 fields per line of inputted text.",
    "          The field description is for documentation purposes only.",
    "          The starting position of each field, its total length, and",
    "          its type must be defined.  Valid types are 'C' for character,",
    "          'N' for numeric and 'D' for a date (F5 sets its order).",
    "",
    "          The order of field definitions is arbitrary.  An item at the",
    "          end of the line may be defined in field #1 while an item at",
    "          the beginning of the line may be defined as the last field.",
    "",
    "          The order in the table determines the order",
    "          in the delimited ASCII output file.",
    "          F7: records over lines.  F5 works in the preview too.",
};

// The longest of the three texts: its 13 lines take rows 10 to 22. The last two share their rows
// with the footer's box, so they must end before column 70, and a fifteenth line would land on the
// row of the further keys.
constexpr std::string_view kGroupHelp[] = {
    "          You may declare up to 10 group id's to prefix to each line",
    "          of outputted text.  A group id is an item that occurs at",
    "          the begining of a group of data, making that data a member",
    "          of a logical group.  An example would be a customer's name",
    "          preceding all his invoices.  If this piece of information",
    "          were omitted, the data grouping would be lost.",
    "",
    "          Enter a text sequence to trigger a group id line.  The data",
    "          defined by the starting position, length, and type will be",
    "          the data that is extracted and added to the FRONT of the",
    "          outputted text line.  Its table position determines",
    "          the line order.  Output fields will be blank until",
    "          valid Id data is encountered.",
};

// The page legends name F1 and the editing keys only; the last rows, below every help text and
// beside the footer (which takes columns 70 to 76 of rows 21 to 23), name the keys they leave
// out, in the page legends' marked style, ending on row 24.
constexpr int kLastMoreKeysRow = 24;
const std::vector<std::string> kExclusionMoreKeys = {
    "          More keys: {F2}=Preview of the report   {F3}=Conversion options"};
const std::vector<std::string> kTableMoreKeys = {
    "          More keys: {F2}=Preview ({Space} marks Start" + kDot + "Length)",
    "                     {F3}=Options  {F5}=Row format  {F7}=Records over lines"};

// Clears the text window, writes the lines from row 10 down (an empty line as the ten blanks
// every help line starts with) and the page's further keys in the rows up to row 24.
void ShowHelpText(Console& console, std::span<const std::string_view> lines,
                  const std::vector<std::string>& more_keys) {
  console.SetColors(C(kWindowFg), C(kWindowBg));
  console.ClearWindow();
  console.MoveCursor(kFirstHelpRow, 1);
  for (std::string_view line : lines) {
    console.WriteLine(line.empty() ? std::string(10, ' ') : std::string(line));
  }
  int row = kLastMoreKeysRow + 1 - static_cast<int>(more_keys.size());
  for (const std::string& keys : more_keys) {
    console.MoveCursor(row++, 1);
    PrintMarked(console, C(kLegendKeyFg), keys, C(kWindowFg));
  }
}

}  // namespace

// Clears nothing and draws over what is there, so the help text has to be written before this is
// called. It also does the waiting for all three help pages, which makes it the last step of each.
void HelpFooter(Console& console) {
  StepScope scope(step::kHelpFooter);
  console.SetColors(C(kFooterFg), C(kWindowBg));
  // The frame is seven glyphs wide on each of its three rows: columns 70 to 76 of rows 21 to 23,
  // just above the row of further keys.
  console.MoveCursor(21, 70);
  console.WriteText("\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  console.MoveCursor(22, 70);
  console.WriteText("\xB3     \xB3");
  console.MoveCursor(23, 70);
  console.WriteText("\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  console.SetColors(C(kFooterArrowFg), C(kWindowBg));
  // Written after the frame, whose middle row would blank it out. The arrow's three glyphs take
  // columns 72 to 74, which leaves one blank on either side within the frame.
  console.MoveCursor(22, 72);
  console.WriteText("\x11\xC4\xD9");
  WaitKey(console, "");
}

// Returns with the help still on the screen: the page that was there before is not restored, so
// drawing it again is left to the caller.
void ShowExclusionHelp(Console& console) {
  StepScope scope(step::kExclusionHelp);
  ShowHelpText(console, kExclusionHelp, kExclusionMoreKeys);
  HelpFooter(console);
}

void ShowFieldHelp(Console& console) {
  StepScope scope(step::kFieldHelp);
  ShowHelpText(console, kFieldHelp, kTableMoreKeys);
  HelpFooter(console);
}

void ShowGroupHelp(Console& console) {
  StepScope scope(step::kGroupHelp);
  ShowHelpText(console, kGroupHelp, kTableMoreKeys);
  HelpFooter(console);
}

}  // namespace colsift
