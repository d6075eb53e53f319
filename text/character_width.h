#pragma once

namespace colsift {

// The display columns of one character, as the screen shows it and Start and Length count:
// two for East Asian wide and fullwidth characters, none for combining marks and other
// characters of no width (U+200B, U+FEFF), one for all else. Characters of ambiguous width
// (Greek, box drawing, the euro sign) take one, as on a Western terminal, and so do control
// characters, which the screen draws as a glyph of their own. The widths are utf8proc's.
int CharacterColumns(char32_t code_point);

}  // namespace colsift
