#include "preview/screen_cells.h"

#include <utf8proc.h>

#include "convert/ascii_text.h"
#include "convert/line_columns.h"
#include "convert/text_decoder.h"
#include "screen/cp437.h"

namespace colsift {

std::string ScreenCells(std::string_view line, CodePage page) {
  if (page == CodePage::kBytes || IsAscii(line)) return std::string(line);
  TextDecoder decoder(page);
  decoder.StartInsideReport();
  std::string text;
  decoder.Decode(line, text);
  decoder.Flush(text);
  std::string cells;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code_point);
    i += length > 0 ? static_cast<size_t>(length) : 1;
    const auto character = static_cast<char32_t>(code_point);
    const int columns = CharacterColumns(character);
    if (columns == 0) continue;
    const int glyph = character < 0x80 ? static_cast<int>(character) : Cp437FromGlyph(character);
    cells += glyph >= 0 ? static_cast<char>(glyph) : '?';
    if (columns == 2) cells += ' ';
  }
  return cells;
}

}  // namespace colsift
