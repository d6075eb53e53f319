/*
 * Turns a report line into screen cells, either byte by byte through CP437 or by decoding it and
 * laying out the text. An ASCII line takes the byte path whatever its code page.
 */
#include "preview/screen_cells.h"

#include "text/ascii_text.h"
#include "text/text_decoder.h"
#include "screen/cp437.h"
#include "screen/display_cells.h"

namespace colsift {

std::u32string ScreenCells(std::string_view line, CodePage page) {
  if (page == CodePage::kBytes || IsAscii(line)) {
    std::u32string cells;
    cells.reserve(line.size());
    for (const char c : line) {
      const auto byte = static_cast<uint8_t>(c);
      cells += byte == 0 ? U' ' : byte < 0x80 ? char32_t{byte} : Cp437Glyph(byte);
    }
    return cells;
  }
  TextDecoder decoder(page);
  decoder.StartInsideReport();
  std::string text;
  decoder.Decode(line, text);
  // Puts out what the decoder still holds of a character cut off at the line's end.
  decoder.Flush(text);
  return DisplayCells(text);
}

}  // namespace colsift
