#pragma once

#include <string>

namespace colsift {

// Code page 437 glyphs the pages write.
inline const std::string kDot = "\xF9";            // separator of the legends
inline const std::string kUpDown = "\x18\x19";     // arrows up and down
inline const std::string kRightLeft = "\x1A\x1B";  // arrows right and left
inline const std::string kMarker = "\x10";         // the row marker, a right-pointing triangle

}  // namespace colsift
