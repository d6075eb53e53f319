/*
 * Takes a character's column count from utf8proc, except that ASCII, controls and out-of-range
 * values count as 1.
 */
#include "text/character_width.h"

#include <utf8proc.h>

namespace colsift {

int CharacterColumns(char32_t code_point) {
  if (code_point < 0x80 || code_point > 0x10FFFF) return 1;
  const utf8proc_property_t* property =
      utf8proc_get_property(static_cast<utf8proc_int32_t>(code_point));
  // Only U+0080 to U+009F can match here, as ASCII controls returned above.
  if (property->category == UTF8PROC_CATEGORY_CC) return 1;
  return static_cast<int>(property->charwidth);
}

}  // namespace colsift
